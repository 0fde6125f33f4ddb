// Another program run to its end, its output kept in files: the interleaved
// comparison of two builds runs each round as a child of each.
#pragma once

#include <string>
#include <vector>

namespace tbt {

// Runs Argv (Argv[0] is the program's path, not searched in PATH) with
// standard output and standard error written to the two files, and waits
// for it. Returns its exit status, or 128 + the signal's number when a
// signal ended it. Raises Exception when it cannot be started, and
// EInterrupted, once the child has been stopped, when a stop is requested
// while it runs.
int RunProgram(const std::vector<std::string>& Argv, const std::string& StdoutFile, const std::string& StderrFile);

}  // namespace tbt
