// Whether two file names given on the command line name one file.
#pragma once

#include <string>

namespace tbt {

// True when both names reach one existing file (the same device and inode,
// so that links and other spellings are caught), or when neither exists yet
// and their normalised absolute paths are equal.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace tbt
