/*
 * Throws fatal errors and words the message for a failed load.
 */
#include "core/fatal.h"

void fatal(std::string_view message) { throw FatalError(std::string(message)); }

std::string could_not_load(std::string_view path, std::string_view reason) {
  std::string quoted = "\"";
  for (char c : path) {
    // The path a"b comes out as "a\"b".
    if (c == '\\' || c == '"') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  return "Could not load '" + quoted + "': " + std::string(reason);
}
