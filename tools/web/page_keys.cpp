// Writes the game's table of key bindings (src/core/key_bindings.h) on stdout
// as the script the web page reads its keys from (keys.js), so that the page
// and the game answer the same keys. Part of the browser build: built with
// Emscripten for node and run there (cmake/web.cmake).
#include <cstdio>

#include "core/key_bindings.h"

int main() {
  std::printf("// The game's keys, written at build time from its own table: each key (its\n"
              "// KeyboardEvent.key, with or without Alt) and what it does. \"game\": the game\n"
              "// reads it; \"browserKeeps\": the browser answers it itself.\n"
              "window.GLIMMERWELL_KEYS = [\n");
  for (const KeyBinding& binding : KEY_BINDINGS) {
    std::printf("  {key: \"%s\", alt: %s, command: \"%s\", game: %s, browserKeeps: %s, sdlKey: %d},\n",
                binding.page_key, binding.with_alt ? "true" : "false",
                command_name(binding.command), reaches_game(binding.command) ? "true" : "false",
                binding.browser_keeps ? "true" : "false", binding.key);
  }
  std::printf("];\n");
  return 0;
}
