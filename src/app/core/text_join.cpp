/*
 * Concatenates texts, putting the separator before each item but the first.
 */
#include "app/core/text_join.h"

namespace tbt {

std::string Join(const std::vector<std::string>& Items, const std::string& Separator) {
  std::string joined;
  for (size_t i = 0; i < Items.size(); ++i) joined += (i > 0 ? Separator : "") + Items[i];
  return joined;
}

}  // namespace tbt
