// What tbtbench does with its options: export a frame, or measure (or read
// saved results), then write, compare and chart them.
#pragma once

#include "app/cli/options.h"
#include "platform/counter.h"

namespace tbt {

// The exit status when a row got slower than --fail-above allows.
inline constexpr int kSlowerExitStatus = 3;

// Returns the exit status; errors are raised to the caller. Every run is
// timed with Clock.
int RunBenchCommand(const CliOptions& Options, Counter& Clock);

}  // namespace tbt
