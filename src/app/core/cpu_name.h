// The processor name shown in the table's first row.
#pragma once

#include <functional>
#include <string>

namespace tbt {

// The processor name as the system stores it; empty when there is none.
std::string ReadCpuName();
// Removes leading and trailing blanks (codes 0 to 32) and turns every inner
// run of blanks into one space.
void SqueezeSpaces(std::string& S);
// The name as shown: squeezed, at most 54 characters, "unknow" when empty or
// when reading it fails. The reader is injectable for tests.
std::string GetCpuName(const std::function<std::string()>& reader = ReadCpuName);

}  // namespace tbt
