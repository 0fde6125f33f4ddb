// The name a user most likely meant: for "did you mean" after a typo in an
// option, a command or a test name.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tbt {

// The one of Names nearest to Typed, case aside, counting a letter added,
// dropped, changed or two neighbours swapped as one edit: when it is one
// edit away (two for names of five letters or more) and no other name is
// as near. None when nothing is that near, or Typed is one of Names.
std::optional<std::string> ClosestName(const std::string& Typed, const std::vector<std::string>& Names);

}  // namespace tbt
