// What tbtbench does with its options: export a frame, or measure (or read
// saved results), then write, compare and chart them.
#pragma once

#include "app/cli/options.h"
#include "platform/counter.h"

namespace tbt {

// The exit status when a row got slower than --fail-above allows.
inline constexpr int kSlowerExitStatus = 3;
// The exit status when --fail-above could not judge a row of the result:
// no like in the baseline, or a rate not measured.
inline constexpr int kNotComparedExitStatus = 4;

// Returns the exit status; errors are raised to the caller. Every run is
// timed with Clock.
int RunBenchCommand(const CliOptions& Options, Counter& Clock);

}  // namespace tbt
