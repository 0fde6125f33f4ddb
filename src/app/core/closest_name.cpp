/*
 * Suggests a known name for a mistyped one by comparing edit distances. ClosestName keeps the
 * nearest name within a small limit and gives none when two different names are equally near.
 */
#include "app/core/closest_name.h"

#include <algorithm>

#include "app/core/ascii_case.h"

namespace tbt {
namespace {

// The optimal string alignment distance: insertions, deletions,
// substitutions and swaps of neighbours, each one edit.
size_t EditDistance(const std::string& a, const std::string& b) {
  // d[i][j] is the distance between the first i characters of a and the first j of b.
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i)
    for (size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      // A swap of neighbours costs one edit, so "teh" is 1 from "the" and not 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[a.size()][b.size()];
}

}  // namespace

std::optional<std::string> ClosestName(const std::string& Typed, const std::vector<std::string>& Names) {
  const std::string typed = AsciiLower(Typed);
  // Past the dashes of an option, its letters are what was typed.
  const size_t letters = typed.size() - std::min(typed.find_first_not_of('-'), typed.size());
  const size_t allowed = letters >= 5 ? 2 : 1;
  std::optional<std::string> best;
  // One past the limit, so a name further away can neither win nor tie.
  size_t bestDistance = allowed + 1;
  bool tied = false;
  for (const std::string& name : Names) {
    // Compared with case, so a name that differs only in case has distance 0 and is suggested.
    if (name == Typed) return std::nullopt;
    const size_t distance = EditDistance(typed, AsciiLower(name));
    if (distance < bestDistance) {
      best = name;
      bestDistance = distance;
      tied = false;
    } else if (distance == bestDistance && best != name) {
      tied = true;
    }
  }
  if (tied) return std::nullopt;
  return best;
}

}  // namespace tbt
