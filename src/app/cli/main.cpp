// tbtbench: the benchmark's "Go" run without a window. Progress lines go to
// standard error as they come, the result table to standard output.
#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/bench/bench_core.h"
#include "app/cli/interrupt.h"
#include "app/cli/speedup_table.h"
#include "pixel/simd_target.h"
#include "platform/counter.h"
#include "platform/random.h"
#include "platform/thread.h"

namespace {

std::string JoinTargets() {
  std::string names;
  for (const std::string& t : tbt::AvailableTargets()) names += (names.empty() ? "" : ", ") + t;
  return names;
}

// Streams the memo's progress lines to standard error until the run clears
// them to render the table.
void ShowProgressOnStderr(tbt::LineList& memo) {
  auto progressLines = std::make_shared<int>(0);
  auto progressDone = std::make_shared<bool>(false);
  memo.OnAdd = [=](const std::string& line) {
    if (*progressDone) return;
    std::cerr << line << std::endl;
    ++*progressLines;
  };
  memo.OnClear = [=] { *progressDone = *progressLines > 0; };
}

// Loads the sprite model and waits for its frames, showing the progress. A
// failure is reported and the run goes on: only the game scene needs it.
void LoadModel(tbt::BenchCore& core) {
  core.Model.OnProgress = [](tbt::TZRRotateModel&, int32_t, uint8_t percent) {
    std::cerr << "\rLoading the sprite model: " << int{percent} << "%" << (percent == 100 ? "\n" : "") << std::flush;
  };
  try {
    core.LoadSpriteModel();
    if (!core.WaitForModel()) std::cerr << "\nThe sprite model is incomplete." << std::endl;
  } catch (const std::exception& e) {
    std::cerr << e.what() << std::endl;
  }
}

}  // namespace

int main(int argc, char** argv) {
  tbt::InterruptWatch interrupt;  // first: before any other thread starts
  CLI::App app{"Times the library's blends on noise images and a game scene, and prints the result table."};
  app.set_version_flag("--version", std::string("tbtbench ") + TBT_VERSION);
  tbt::BenchOptions options;
  app.add_option("--seed", options.Seed, "Seed of the random generator: the same seed gives the same run");
  app.add_option("--assets", options.AssetFolder,
                 "Folder of the game scene's asset files (default: the current folder when it holds them, "
                 "else assets beside the program)");
  std::string exportFile;
  app.add_option("--export", exportFile,
                 "Render one 640x480 game-scene frame and write it to this file instead of running the tests: "
                 "an RGB PNG when the name ends in .png, else a 32-bit BMP");
  std::string isa;
  app.add_option("--isa", isa,
                 "Instruction set of the vector kernels: one of " + JoinTargets() +
                     ", or all: one run on each, then the speed-up of every row over scalar")
      ->check([](const std::string& name) {
        if (name == "all") return std::string();
        for (const std::string& t : tbt::AvailableTargets())
          if (t == name) return std::string();
        return "not available here; choose one of " + JoinTargets() + ", all";
      });
  CLI11_PARSE(app, argc, argv);

  std::vector<std::string> targets = {isa};
  if (isa == "all") targets = tbt::AvailableTargets();
  else if (isa.empty()) targets = {tbt::ActiveTarget()};

  int status = 0;
  try {
    tbt::InterruptibleCounter counter;
    tbt::BenchCore core(counter, options);
    LoadModel(core);
    if (!exportFile.empty()) {
      tbt::SelectTarget(targets.front());
      core.ExportFrame(exportFile);
      std::cerr << "Written " << exportFile << std::endl;
    } else {
      std::vector<tbt::TargetRun> runs;
      for (const std::string& target : targets) {
        tbt::SelectTarget(target);
        if (options.Seed) tbt::SetRandomSeed(*options.Seed);  // every target sees the same noise
        ShowProgressOnStderr(core.MemoRes);
        std::cerr << "Instruction set: " << tbt::ActiveTarget() << std::endl;
        core.RunAll();
        for (const std::string& line : core.MemoRes.Lines()) std::cout << line << '\n';
        runs.push_back({target, core.Results});
      }
      if (runs.size() > 1)
        for (const std::string& line : tbt::SpeedupTable(runs, "scalar")) std::cout << line << '\n';
      std::cout.flush();
    }
  } catch (const std::exception& e) {
    std::cerr << e.what() << std::endl;
    status = 1;
  }
  tbt::ShutdownThreads();  // a worker still rendering ends before the program
  return tbt::InterruptWatch::ExitStatus(status);
}
