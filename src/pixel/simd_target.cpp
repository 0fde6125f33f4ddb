#include "pixel/simd_target.h"

#include <cctype>
#include <cstdint>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "pixel/simd_target.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"
#include "hwy/targets.h"

HWY_BEFORE_NAMESPACE();
namespace tbt::HWY_NAMESPACE {

// The target this copy was compiled for: dispatched like every kernel, it
// tells which copy the kernels run now.
int64_t CompiledTargetT() { return HWY_TARGET; }

}  // namespace tbt::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace tbt {
namespace {

HWY_EXPORT(CompiledTargetT);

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
// hwy::SupportedTargets() (Highway 1.0.3) also resets the dispatch's choice,
// and that choice does not honour a pin made through DisableTargets: after
// it, a pinned avx2 or ssse3 ran the AVX-512 kernels. The choice is
// therefore made again here, from the targets it returns.
int64_t Available() {
  const int64_t supported = hwy::SupportedTargets();
  hwy::GetChosenTarget().Update(supported);
  return supported & HWY_TARGETS;
}

}  // namespace

std::vector<std::string> AvailableTargets() {
  std::vector<std::string> names;
  for (int64_t t = Available(); t != 0; t &= t - 1) names.push_back(NameOf(t & -t));
  return names;
}

// Asked of the dispatch itself, so the name is what the kernels run.
std::string ActiveTarget() { return NameOf(HWY_DYNAMIC_DISPATCH(CompiledTargetT)()); }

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
#endif  // HWY_ONCE
