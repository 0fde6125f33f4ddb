/*
 * Builds run labels, adding the thread count after a comma unless it is one and may be left out.
 */
#include "app/core/run_label.h"

namespace tbt {

std::string ThreadCountText(int32_t Threads) {
  return std::to_string(Threads) + (Threads == 1 ? " thread" : " threads");
}

std::string RunLabel(const std::string& Name, int32_t Threads, ThreadCount Shown) {
  if (Threads == 1 && Shown == ThreadCount::WhereNotOne) return Name;
  return Name + ", " + ThreadCountText(Threads);
}

}  // namespace tbt
