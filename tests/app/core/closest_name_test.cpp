// "Did you mean": the name nearest a typo, only when it is near and alone.
#include "app/core/closest_name.h"

#include <gtest/gtest.h>

namespace tbt {
namespace {

TEST(ClosestName, SuggestsTheOneNearNameOnly) {
  const std::vector<std::string> options = {"--repeat", "--threads", "--seed", "--isa", "--only", "--input"};
  const std::vector<std::string> commands = {"history", "report"};
  const std::vector<std::string> tests = {"noise-256", "noise-512", "noise-1600", "game"};
  const std::vector<std::string> tied = {"cat", "car"};
  const struct {
    const char* typed;
    const std::vector<std::string>* names;
    std::optional<std::string> meant;
  } cases[] = {
      {"--repeats", &options, "--repeat"},  // a letter added
      {"--thread", &options, "--threads"},  // dropped
      {"--REPEAT", &options, "--repeat"},   // case aside
      {"histroy", &commands, "history"},    // neighbours swapped
      {"gmae", &tests, "game"},             // swapped in a short name
      {"reprot", &commands, "report"},
      {"--sede", &options, "--seed"},
      {"--repeat", &options, std::nullopt},  // already a name
      {"--colour", &options, std::nullopt},  // nothing near
      {"gmea", &tests, std::nullopt},        // two edits in a short name
      {"cab", &tied, std::nullopt},          // as near to two names
      {"", &commands, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(c.meant, ClosestName(c.typed, *c.names)) << c.typed;
}

}  // namespace
}  // namespace tbt
