// The running program's file and its folder.
#pragma once

#include <string>

namespace tbt {

// The program's own file, to run it again as a child; empty when unknown.
std::string ExecutableFile();

// With a trailing path separator; the current folder ("./") when unknown.
std::string ExecutableFolder();

}  // namespace tbt
