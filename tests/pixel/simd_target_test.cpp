// Pinning the kernels to one instruction set, as --isa does.
#include "pixel/simd_target.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tbt {
namespace {

// ActiveTarget asks the dispatch which copy it runs. Asking Highway what the
// processor supports once made the dispatch choose again with another table
// layout, and every pin ran the best target instead.
TEST(SimdTarget, APinHoldsWhileTheAvailableTargetsAreListed) {
  const auto targets = AvailableTargets();
  ASSERT_FALSE(targets.empty());
  for (const std::string& target : targets) {
    ASSERT_TRUE(SelectTarget(target)) << target;
    EXPECT_EQ(std::vector<std::string>{target}, AvailableTargets());  // under a pin, only the pinned one
    EXPECT_EQ(target, ActiveTarget());
  }
  EXPECT_FALSE(SelectTarget("no-such-set"));
  EXPECT_EQ(targets.back(), ActiveTarget());  // an unknown name leaves the pin
  ResetTarget();
  EXPECT_EQ(targets.front(), ActiveTarget());
}

}  // namespace
}  // namespace tbt
