// Fatal errors: asset and start-up failures and broken invariants stop the game
// with one message on stderr and a failure exit status. They are thrown as
// FatalError so that everything on the way out is released in order; main()
// catches it, prints the message and returns 1.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

struct FatalError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] void fatal(std::string_view message);

// "Could not load '\"path\"': reason" -- the path written as a quoted string,
// backslashes and double quotes escaped.
std::string could_not_load(std::string_view path, std::string_view reason);
