// The context a result is measured in: this build, this machine, this run.
#pragma once

#include <cstdint>
#include <string>

#include "app/results/results.h"

namespace tbt {

// The build of this program and the machine as they are now, for a run
// from the given seed, with its assets in AssetFolder.
RunContext GatherContext(const std::string& AssetFolder, uint64_t Seed, int32_t Repeat);

// A seed for a run that was given none: from the clock, and small enough to
// be typed back in with --seed.
uint64_t SeedFromClock();

}  // namespace tbt
