// The results written to standard output, every byte checked: a full disk
// or a closed pipe must not end in truncated results and status 0.
#pragma once

#include <string>

#include "platform/errors.h"

namespace tbt {

// Standard output's reader has gone (a closed pipe). The program ends
// quietly with a failure status, as one killed by SIGPIPE would.
class EOutputClosed : public Exception {
 public:
  EOutputClosed() : Exception("Standard output was closed") {}
};

// Writes Text whole to standard output. Raises EOutputClosed for a closed
// pipe, else Exception ("Cannot write the results to standard output.
// <reason>") for any other failure.
void WriteStandardOutput(const std::string& Text);

}  // namespace tbt
