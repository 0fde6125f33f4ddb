// Google Benchmark's main with one more flag: --isa=NAME pins the vector
// kernels to one compiled instruction set (see tbtbench --help for names).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "pixel/simd_target.h"

int main(int argc, char** argv) {
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--isa=", 0) == 0) {
      if (!tbt::SelectTarget(arg.substr(6))) {
        std::fprintf(stderr, "Unknown instruction set: %s\n", arg.c_str() + 6);
        return 2;
      }
      continue;
    }
    rest.push_back(argv[i]);
  }
  int restCount = static_cast<int>(rest.size());
  benchmark::Initialize(&restCount, rest.data());
  if (benchmark::ReportUnrecognizedArguments(restCount, rest.data())) return 1;
  benchmark::AddCustomContext("instruction set", tbt::ActiveTarget());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
