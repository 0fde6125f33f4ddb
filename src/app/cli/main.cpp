// tbtbench: the benchmark's "Go" run without a window. Progress lines go to
// standard error as they come, the result table to standard output.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>
#include <string>

#include "app/bench/bench_core.h"
#include "pixel/simd_target.h"
#include "platform/counter.h"
#include "platform/errors.h"

namespace {

std::string JoinTargets() {
  std::string names;
  for (const std::string& t : tbt::AvailableTargets()) names += (names.empty() ? "" : ", ") + t;
  return names;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Times the library's blends on noise images and prints the result table."};
  app.set_version_flag("--version", std::string("tbtbench ") + TBT_VERSION);
  tbt::BenchOptions options;
  app.add_option("--seed", options.Seed, "Seed of the random generator: the same seed gives the same run");
  std::string isa;
  app.add_option("--isa", isa, "Instruction set of the vector kernels: one of " + JoinTargets())
      ->check([](const std::string& name) {
        for (const std::string& t : tbt::AvailableTargets())
          if (t == name) return std::string();
        return "not available here; choose one of " + JoinTargets();
      });
  CLI11_PARSE(app, argc, argv);

  if (!isa.empty()) tbt::SelectTarget(isa);
  try {
    tbt::MonotonicCounter counter;
    tbt::BenchCore core(counter, options);
    // The memo shows progress lines until the run clears it to render the
    // table: those stream to standard error, the table goes to standard out.
    bool progressDone = false;
    int progressLines = 0;
    core.MemoRes.OnAdd = [&](const std::string& line) {
      if (progressDone) return;
      std::cerr << line << std::endl;
      ++progressLines;
    };
    core.MemoRes.OnClear = [&] { progressDone = progressLines > 0; };
    std::cerr << "Instruction set: " << tbt::ActiveTarget() << std::endl;
    core.RunAll();
    for (const std::string& line : core.MemoRes.Lines()) std::cout << line << '\n';
    std::cout.flush();
    return 0;
  } catch (const std::exception& e) {
    std::cerr << e.what() << std::endl;
    return 1;
  }
}
