// Runs a test body once per instruction set compiled into this build and
// supported by this processor, pinning the kernels to it; then restores the
// best target.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "pixel/simd_target.h"

namespace tbt {

template <class Body>
void ForEveryTarget(Body body) {
  const auto targets = AvailableTargets();
  ASSERT_FALSE(targets.empty());
  for (const std::string& target : targets) {
    ASSERT_TRUE(SelectTarget(target)) << target;
    ASSERT_EQ(target, ActiveTarget());
    SCOPED_TRACE("target " + target);
    body(target);
    if (::testing::Test::HasFatalFailure()) break;
  }
  ResetTarget();
}

}  // namespace tbt
