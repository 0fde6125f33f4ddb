#include "pixel/simd_target.h"

#include <cctype>
#include <cstdint>

#include "hwy/highway.h"
#include "hwy/targets.h"

namespace tbt {
namespace {

std::string NameOf(int64_t target) {
  switch (target) {
#if HWY_ARCH_X86
    case HWY_SSSE3: return "ssse3";
    case HWY_SSE4: return "sse4";
    case HWY_AVX2: return "avx2";
    case HWY_AVX3: return "avx512";
    case HWY_AVX3_DL: return "avx512dl";
#endif
    case HWY_EMU128: return "scalar";
    case HWY_SCALAR: return "scalar1";
    default: {
      std::string name = hwy::TargetName(target);
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return name;
    }
  }
}

// Lower bits are better targets in Highway's numbering.
int64_t Available() { return hwy::SupportedTargets() & HWY_TARGETS; }

}  // namespace

std::vector<std::string> AvailableTargets() {
  std::vector<std::string> names;
  for (int64_t t = Available(); t != 0; t &= t - 1) names.push_back(NameOf(t & -t));
  return names;
}

std::string ActiveTarget() {
  const int64_t t = Available();
  return t ? NameOf(t & -t) : "none";
}

bool SelectTarget(const std::string& name) {
  // Search among everything compiled and supported, not only the pinned one.
  const int64_t all = hwy::SupportedTargets() & HWY_TARGETS;  // may be pinned
  hwy::SetSupportedTargetsForTest(0);
  for (int64_t t = Available(); t != 0; t &= t - 1) {
    if (NameOf(t & -t) == name) {
      hwy::SetSupportedTargetsForTest(t & -t);
      return true;
    }
  }
  if (all != Available()) hwy::SetSupportedTargetsForTest(all);  // restore the pin
  return false;
}

void ResetTarget() { hwy::SetSupportedTargetsForTest(0); }

}  // namespace tbt
