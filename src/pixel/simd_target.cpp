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

// Pinning goes through Highway's production switch, DisableTargets: it
// removes targets from what SupportedTargets reports and makes the next
// dispatch choose again. DisableTargets(0) lifts the pin.
bool SelectTarget(const std::string& name) {
  // Search among everything compiled and supported, not only the pinned one.
  const int64_t pinned = Available();
  hwy::DisableTargets(0);
  for (int64_t t = Available(); t != 0; t &= t - 1) {
    if (NameOf(t & -t) == name) {
      hwy::DisableTargets(~(t & -t));
      return true;
    }
  }
  if (pinned != Available()) hwy::DisableTargets(~pinned);  // restore the pin
  return false;
}

void ResetTarget() { hwy::DisableTargets(0); }

}  // namespace tbt
