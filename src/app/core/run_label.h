// How every table, warning, chart and page names a run: its instruction set
// (or the plain C++ rows), and its thread count.
#pragma once

#include <cstdint>
#include <string>

namespace tbt {

// "1 thread", "2 threads".
std::string ThreadCountText(int32_t Threads);

// Whether a run's label names a thread count of 1 too.
enum class ThreadCount { WhereNotOne, Always };

// "avx2" and "avx2, 2 threads"; with ThreadCount::Always "avx2, 1 thread".
// The engine's table names its processor the same way ("CPU: ..., 2 threads").
std::string RunLabel(const std::string& Name, int32_t Threads, ThreadCount Shown = ThreadCount::WhereNotOne);

}  // namespace tbt
