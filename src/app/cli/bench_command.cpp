#include "app/cli/bench_command.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <optional>
#include <vector>

#include "app/cli/interleaved_builds.h"
#include "app/cli/progress_line.h"
#include "app/cli/result_outputs.h"
#include "app/cli/run_context.h"
#include "app/cli/run_plan.h"
#include "app/core/asset_folder.h"
#include "app/core/number_text.h"
#include "app/core/printable_text.h"
#include "app/core/run_label.h"
#include "app/formats/result_json.h"
#include "app/results/compare.h"
#include "app/results/trust_warnings.h"
#include "pixel/simd_target.h"
#include "platform/file_io.h"
#include "platform/interruption.h"
#include "platform/machine_facts.h"

namespace tbt {
namespace {

// Loads the sprite model and waits for its frames, showing the progress. A
// failure is reported and the run goes on: only the game scene needs it.
void LoadModel(BenchCore& core, ProgressLine& progress) {
  try {
    core.LoadSpriteModel([&progress](TZRRotateModel&, int32_t, uint8_t percent) {
      progress.Show("Loading the sprite model: " + std::to_string(percent) + "%");
    });
    const bool complete = core.WaitForModel();
    progress.Clear();
    ThrowIfInterrupted();  // the wait ended because of the signal: say only that
    if (!complete) std::cerr << "The sprite model is incomplete." << std::endl;
  } catch (const EInterrupted&) {
    progress.Clear();
    throw;
  } catch (const std::exception& e) {
    progress.Clear();
    std::cerr << e.what() << std::endl;
  }
}

std::vector<std::string> Targets(const std::string& isa) {
  if (isa == "all") return AvailableTargets();
  return {isa.empty() ? ActiveTarget() : isa};
}

// The noise tests among the chosen ones: the tests whose blits have a plain
// C++ version.
TestSet NoiseTests(TestSet tests) { return tests.reset(kGameTest); }

// What is measured: the chosen instruction sets, and with all of them the
// plain C++ blits as their baseline.
std::vector<std::string> RowSets(const std::string& isa, TestSet tests) {
  std::vector<std::string> sets = Targets(isa);
  if (isa == "all" && NoiseTests(tests).any()) sets.push_back(kPlainCppRows);
  return sets;
}

// Shows where the plan is: each row set named once as it starts, and on
// the progress line the run and every step of the core's run.
class PlanProgress final : public RunObserver {
 public:
  PlanProgress(ProgressLine& line, int32_t repeat) : line_(line), firstRun_(repeat > 0 ? 0 : 1) {}

  // Before each run of the plan; run 0 is the warm-up.
  void RunStarting(const std::string& target, int32_t threads, int32_t run, int32_t runs) {
    // Named once, in the first round (the rounds interleave the sets).
    if (run == firstRun_ && (target != target_ || threads != threads_)) {
      line_.Clear();
      std::cerr << (target == kPlainCppRows ? "Baseline: " : "Instruction set: ") << RunLabel(target, threads)
                << std::endl;
    }
    target_ = target, threads_ = threads, run_ = run, runs_ = runs;
  }
  void PhaseStarting(const std::string& test, const std::string& phase) override {
    line_.Show(PhaseText(target_, run_, runs_, test, phase));
  }

 private:
  ProgressLine& line_;
  const int32_t firstRun_;
  std::string target_;
  int32_t threads_ = 0, run_ = 0, runs_ = 0;
};

// One run of the plan: the chosen tests on a row set at a thread count. The
// plain C++ rows are the noise tests' blits only. The plain run's table
// stays as the window shows it; repeated runs also measure the streaming
// limit of each noise test.
RunSettings SettingsOfRun(const CliOptions& o, const std::string& set, int32_t threads) {
  const bool plain = set == kPlainCppRows;
  return {.Tests = plain ? NoiseTests(o.Tests) : o.Tests,
          .Threads = threads,
          .Blits = plain ? BlitCode::PlainCpp : BlitCode::Kernels,
          .MeasureLimit = o.Repeat > 0};
}

ResultSet Measure(const CliOptions& o, BenchCore& core, uint64_t seed, ProgressLine& progress) {
  ResultSet results;
  results.Context = GatherContext(core.AssetFolder(), seed, o.Repeat);
  std::vector<double> mhz;
  const auto sampleClock = [&mhz] {
    if (const std::optional<double> m = ProcessorMhz()) mhz.push_back(*m);
  };
  PlanProgress planProgress(progress, o.Repeat);
  // The time-stamp counter's rate over the runs, where it is invariant.
  const auto tscStart = HasInvariantTsc() ? TimeStampCounter() : std::nullopt;
  const auto clockStart = std::chrono::steady_clock::now();
  results.Runs = RunPlanned(
      {RowSets(o.Isa, o.Tests), o.Repeat, seed, o.Threads},
      [&](const std::string& set, int32_t threads) {
        core.RunAll(SettingsOfRun(o, set, threads), &planProgress);
        return SingleRun{core.Results(), {core.CpuName(), core.TotalSeconds()}};
      },
      [&](const std::string& set, int32_t threads, int32_t run, int32_t runs) {
        sampleClock();
        planProgress.RunStarting(set, threads, run, runs);
      });
  sampleClock();
  if (const auto tscEnd = tscStart ? TimeStampCounter() : std::nullopt) {
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - clockStart;
    if (seconds.count() > 0) results.Context.TscHz = static_cast<double>(*tscEnd - *tscStart) / seconds.count();
  }
  results.Context.PinnedCpu = o.Pin;
  progress.Clear();
  for (const std::vector<std::string>& found :
       {LoadWarnings(results.Context.LoadAverage, results.Context.Cores), ClockWarnings(mhz),
        RowWarnings(results.Runs, o.Verbose ? SpreadDetail::EveryRow : SpreadDetail::Grouped)})
    results.Warnings.insert(results.Warnings.end(), found.begin(), found.end());
  return results;
}

// A build measured with --against, as the comparison names it: its path
// (or "this build"), version and commit.
std::string BuildName(const std::string& name, const ResultSet& result) {
  const RunContext& c = result.Context;
  return EscapedText(name) + " (" + c.Tool + " " + c.Version + (c.GitCommit ? ", " + c.GitCommit->substr(0, 12) : "") +
         ")";
}

// Every compared result against the first, the baseline, and this result
// last; the warnings about what makes them differ, and the rows without
// their like, join the result's warnings.
ComparisonSet CompareAll(const ResultSet& results, const std::string& resultsName,
                         const std::vector<ResultSet>& compared, const std::vector<std::string>& comparedNames,
                         const CliOptions& o, std::vector<std::string>& warnings) {
  ComparisonSet set;
  set.GatePercent = o.FailAbove;
  const auto label = [](const std::string& name, const ResultSet& r) {
    return ResultLabel{name, r.Context.Processor, r.Context.Date};
  };
  const std::string& baseline = comparedNames.front();
  for (size_t i = 0; i < compared.size(); ++i)
    set.Results.push_back(
        label(o.Against.empty() ? ResultFileName(comparedNames[i]) : BuildName(o.Against, compared[i]), compared[i]));
  set.Results.push_back(label(o.Against.empty() ? resultsName : BuildName(resultsName, results), results));
  const auto add = [&](const ResultSet& now, const std::string& nowName) {
    set.Pairs.push_back(Compare(now, compared.front(), baseline, o.CrossMatch));
    // Warnings about another saved result name it: "here" is not this run.
    const std::string whose = &now == &results ? "" : EscapedText(nowName) + ": ";
    for (const std::string& warning : ComparabilityWarnings(now, compared.front(), baseline, o.CrossMatch))
      warnings.push_back(whose + warning);
    for (const std::string& warning : UnmatchedWarnings(set.Pairs.back(), nowName)) warnings.push_back(warning);
  };
  for (size_t i = 1; i < compared.size(); ++i) add(compared[i], comparedNames[i]);
  add(results, resultsName);
  if (o.FailAbove) Gate(set.Pairs.back(), *o.FailAbove);
  return set;
}

// The gate's exit status, its findings named on standard error: a row
// slower beyond the threshold and the spread fails the gate, and so does a
// row that could not be judged, since a gate that compared nothing (a
// baseline of other instruction sets, renamed rows) must not pass as clean.
int GateStatus(const Comparison& gated, double percent, const std::string& baseline) {
  const std::vector<RowComparison> slower = SlowerBeyond(gated, percent);
  for (const RowComparison& row : slower)
    std::cerr << "Slower than " << baseline << " by more than " << percent
              << "%, beyond the repeats' scatter: " << RunLabel(row.Target, row.Threads) << ", " << row.Test << ", "
              << row.Routine << " (" << PercentText(1 / *row.Ratio - 1) << " more time)" << std::endl;
  size_t unjudged = 0, limitMoved = 0;
  for (const RowComparison& row : gated.Rows) {
    const GateVerdict verdict = Judge(row, percent);
    unjudged += verdict == GateVerdict::NotCompared;
    if (verdict != GateVerdict::LimitMoved) continue;
    ++limitMoved;
    std::cerr << "Not judged: " << RunLabel(row.Target, row.Threads) << ", " << row.Test << ", " << row.Routine
              << " took " << PercentText(1 / *row.Ratio - 1) << " more time, but the streaming limit fell by "
              << PercentText(1 - *row.LimitRatio) << ": the machine got slower, which hides what the code did"
              << std::endl;
  }
  if (unjudged > 0)
    std::cerr << "The gate could not judge " << unjudged << " of " << gated.Rows.size()
              << " rows: " << (unjudged == gated.Rows.size() ? "nothing" : "not everything") << " was compared with "
              << baseline << " (a row needs a measured rate on both sides, and a like unless --cross-match is given)"
              << std::endl;
  if (!slower.empty()) return kSlowerExitStatus;
  return unjudged + limitMoved > 0 ? kNotComparedExitStatus : 0;
}

// The gate judges a row by its repeats: a saved result with too few is
// refused before anything is measured, naming what it needs.
void CheckGateRepeats(const ResultSet& saved, const std::string& name) {
  size_t fewest = SIZE_MAX;
  for (const TargetResults& run : saved.Runs)
    for (const RowSeries& row : run.Rows) fewest = std::min(fewest, std::max<size_t>(row.Seconds.size(), 1));
  if (fewest < static_cast<size_t>(kGateMinRepeats))
    throw EUsage("--fail-above: " + EscapedText(name) + " holds " + std::to_string(fewest) + " timed run" +
                 (fewest == 1 ? "" : "s") + " of a row, and the gate needs at least " +
                 std::to_string(kGateMinRepeats) + " on each side: save it again with --repeat " +
                 std::to_string(kGateMinRepeats) + " or more");
}

}  // namespace

int RunBenchCommand(const CliOptions& o, Counter& Clock) {
  // Where the results go, and the saved results they are compared with, are
  // checked before anything is measured, so that a long run does not end in
  // a refusal.
  if (!o.ExportFile.empty()) CheckWritable(o.ExportFile);
  const ResultOutputs outputs = o.ExportFile.empty() ? PlanOutputs(o) : ResultOutputs();
  std::vector<ResultSet> compared;
  for (const std::string& file : o.Compare) compared.push_back(ReadResultsFile(file));
  std::vector<std::string> comparedNames = o.Compare;
  if (o.FailAbove && !compared.empty()) CheckGateRepeats(compared.front(), o.Compare.front());
  if (!o.Against.empty()) CheckOtherBuild(o.Against);
  ProgressLine progress(std::cerr, StderrProgressStyle(o.Progress));
  ResultSet results;
  if (!o.Against.empty()) {
    const std::string assets = FindAssetFolder(o.Bench.AssetFolder);
    InterleavedResults both = RunInterleaved(o, o.Bench.Seed.value_or(SeedFromClock()), assets, progress);
    results = std::move(both.This);
    compared.push_back(std::move(both.Other));
    comparedNames.push_back(o.Against);
  } else if (!o.Input.empty()) {
    results = ReadResultsFile(o.Input);
    if (o.FailAbove) CheckGateRepeats(results, o.Input);
    MarkSavedWarnings(results);
  } else {
    if (o.Pin) PinToProcessor(*o.Pin);  // before any thread starts, so that all stay there
    BenchOptions bench = o.Bench;
    // The same work as the baseline's unless a seed is given; else a seed
    // from the clock, so that the result can name it.
    if (!bench.Seed && !compared.empty()) bench.Seed = compared.front().Context.Seed;
    if (!bench.Seed) bench.Seed = SeedFromClock();
    const bool drawsTheScene = !o.ExportFile.empty() || o.Tests[kGameTest];
    // Said once, before anything runs: the model's loading and the scene
    // would each fail on the first file they miss.
    if (drawsTheScene)
      if (const std::string problem = AssetFolderProblem(o.Bench.AssetFolder); !problem.empty())
        throw Exception(problem);
    BenchCore core(Clock, bench);
    if (drawsTheScene) LoadModel(core, progress);
    if (!o.ExportFile.empty()) {
      SelectTarget(Targets(o.Isa).front());
      core.ExportFrame(o.ExportFile);
      std::cerr << "Written " << o.ExportFile << std::endl;
      return 0;
    }
    results = Measure(o, core, *bench.Seed, progress);
  }

  const std::string resultsName = !o.Against.empty() ? kThisBuildName
                                  : o.Input.empty()  ? "this run"
                                                     : ResultFileName(o.Input);
  std::optional<ComparisonSet> comparison;
  if (!compared.empty()) comparison = CompareAll(results, resultsName, compared, comparedNames, o, results.Warnings);
  WriteOutputs(outputs, {results, compared, comparison ? &*comparison : nullptr});
  return comparison && o.FailAbove ? GateStatus(comparison->Gated(), *o.FailAbove, comparedNames.front()) : 0;
}

}  // namespace tbt
