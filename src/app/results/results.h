// A benchmark result as it is kept, written, read, compared and stored:
// where it was measured, and the rows of each instruction set's runs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/core/asset_folder.h"
#include "app/core/engine_table.h"
#include "app/results/run_stats.h"
#include "platform/machine_facts.h"

namespace tbt {

struct RunContext {
  std::string Tool = "tbtbench";
  std::string Version;
  std::string BuildType;
  std::string Compiler;
  // The commit of the checkout the tool was built from; none for a build
  // from a source archive.
  std::optional<std::string> GitCommit;
  std::vector<std::string> InstructionSets;  // compiled and supported here, best first
  // The machine's name; empty in results saved before it was recorded.
  std::string Host;
  std::string Processor;
  int32_t Cores = 0;
  std::vector<CacheSize> Caches;
  std::string OperatingSystem;
  std::string Date;  // UTC, ISO 8601
  uint64_t Seed = 0;
  std::vector<AssetChecksum> Assets;
  int32_t Repeat = 0;                 // timed runs after a warm-up; 0 for one run without
  std::optional<double> LoadAverage;  // over the minute before the runs
  std::optional<int32_t> PinnedCpu;   // the one processor the runs were held to
  // The invariant time-stamp counter's ticks per second over the runs; none
  // where the processor has no invariant counter.
  std::optional<double> TscHz;
};

// The name of the run of the plain per-pixel C++ blits, measured beside the
// instruction sets as their baseline; it has no instruction set of its own.
inline constexpr const char* kPlainCppRows = "plain C++";

// The runs on one instruction set (or of the plain C++ blits) and thread
// count.
struct TargetResults {
  std::string Target;
  std::vector<RowSeries> Rows;
  // What the engine's table of a plain run shows beside its rows; none for
  // repeated runs and results read from a file.
  std::optional<PlainRunFacts> Plain;
  int32_t Threads = 1;
};

struct ResultSet {
  RunContext Context;
  std::vector<TargetResults> Runs;
  std::vector<std::string> Warnings;  // about the machine or the spread of the rows
};

}  // namespace tbt
