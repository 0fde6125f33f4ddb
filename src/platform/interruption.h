// A request to stop, made once by whoever watches for Ctrl-C and SIGTERM
// (the command line's signal watcher), and polled by long work - the timed
// loops, and loops over input of untrusted size such as inflating a file -
// so that it ends within a fraction of a second.
#pragma once

#include "platform/errors.h"

namespace tbt {

// Raised by ThrowIfInterrupted once a stop has been requested.
class EInterrupted : public Exception {
 public:
  EInterrupted() : Exception("Interrupted") {}
};

// Records the signal that asks to stop; the first one counts.
void RequestInterruption(int Signal);
// The signal that asked to stop, 0 before one did.
int InterruptionSignal();
// Raises EInterrupted once a stop has been requested.
void ThrowIfInterrupted();

// Says that the work whose outcome the exit status reports is done (a run
// committed to the results database): a stop requested from now on no
// longer changes that status.
void MarkWorkDone();
bool WorkDone();

}  // namespace tbt
