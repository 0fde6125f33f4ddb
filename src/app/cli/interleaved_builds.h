// This build and another build of tbtbench measured in alternating rounds on
// the same machine. Each round runs one child process of each build (a
// warm-up and one timed run) with the same seed, tests, instruction sets,
// thread counts and asset files; the order alternates from round to round,
// so that a phase of the host (a busy neighbour, a clock that moved) falls
// on both builds instead of on one.
#pragma once

#include <cstdint>
#include <string>

#include "app/cli/options.h"
#include "app/cli/progress_line.h"
#include "app/results/results.h"

namespace tbt {

struct InterleavedResults {
  ResultSet This;   // this build's rounds, joined as the repeats of one run
  ResultSet Other;  // the other build's
};

// The name the outputs give this build's side of the comparison.
inline constexpr const char* kThisBuildName = "this build";

// Raises Exception, before anything is measured, when Program cannot be run
// or does not answer --version as tbtbench does.
void CheckOtherBuild(const std::string& Program);

// Measures Options.Repeat rounds of this build and Options.Against from
// Seed, the assets in AssetFolder. Raises Exception, naming the build and
// what it said, when a child fails.
InterleavedResults RunInterleaved(const CliOptions& Options, uint64_t Seed, const std::string& AssetFolder,
                                  ProgressLine& Progress);

}  // namespace tbt
