/*
 * Matches each argument the parse left over against known names: long options of the program and
 * the given commands when it starts with "--", else command names.
 */
#include "app/cli/option_suggestion.h"

#include <vector>

#include "app/core/closest_name.h"

namespace tbt {
namespace {

// CLI11 returns long names without their dashes; these are put back so that names compare in the
// form typed.
void AddOptionNames(const CLI::App& app, std::vector<std::string>& names) {
  for (const CLI::Option* option : app.get_options())
    for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
}

}  // namespace

std::string SuggestionsAfterParse(const CLI::App& App) {
  std::vector<std::string> options, commands;
  AddOptionNames(App, options);
  const std::vector<CLI::App*> given = App.get_subcommands();
  for (const CLI::App* command : given) AddOptionNames(*command, options);
  // Given a filter, CLI11 goes through every declared subcommand; without one, as above, it
  // returns those parsed.
  for (const CLI::App* command : App.get_subcommands([](const CLI::App*) { return true; }))
    commands.push_back(command->get_name());
  std::string lines;
  for (const std::string& argument : App.remaining(true)) {
    const bool isOption = argument.rfind("--", 0) == 0;
    // "--repeats=5" names its option before the sign.
    const std::string typed = isOption ? argument.substr(0, argument.find('=')) : argument;
    // Stays empty for a plain word after a command, which therefore gets no line.
    std::optional<std::string> meant;
    if (isOption) meant = ClosestName(typed, options);
    else if (given.empty()) meant = ClosestName(typed, commands);
    if (meant) lines += "Did you mean " + *meant + " (not " + typed + ")?\n";
  }
  return lines;
}

}  // namespace tbt
