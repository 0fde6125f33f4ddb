// The folder of the running program's file.
#pragma once

#include <string>

namespace tbt {

// With a trailing path separator; the current folder ("./") when unknown.
std::string ExecutableFolder();

}  // namespace tbt
