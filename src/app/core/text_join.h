// Texts joined into one.
#pragma once

#include <string>
#include <vector>

namespace tbt {

// The items in order with Separator between each two; empty for none.
std::string Join(const std::vector<std::string>& Items, const std::string& Separator);

}  // namespace tbt
