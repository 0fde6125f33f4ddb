// "Did you mean": what to say after the command line held arguments that no
// option or command takes.
#pragma once

#include <CLI/CLI.hpp>

#include <string>

namespace tbt {

// One line per unexpected argument of App's last parse that is near the
// name of an option of the command it was given to (or of the program), or,
// before any command, near a command's name: "Did you mean --repeat?".
// Empty when none is near.
std::string SuggestionsAfterParse(const CLI::App& App);

}  // namespace tbt
