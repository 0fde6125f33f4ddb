// Tests on every instruction set compiled into this build and supported by
// this processor, each pinned through SelectTarget, the path `--isa` takes.
//
// TBT_PER_TARGET_SUITE(Suite) makes every TEST_P(Suite, Case) one test case
// per target, named "Suite.Case/avx2": a failure names its target and the
// other targets still run. Highway's helpers for this
// (hwy/tests/hwy_gtest.h: hwy::TestWithParamTarget and
// HWY_TARGET_INSTANTIATE_TEST_SUITE_P) pin through
// hwy::SetSupportedTargetsForTest directly and name the cases after Highway's
// targets ("AVX3", "EMU128"); ours take the names users choose and read
// ("avx512", "emu128") and prove that SelectTarget pins what it names.
//
// ForEveryTarget runs one body on each target in turn, for the few tests
// that compare the targets' results with each other.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "pixel/simd_target.h"

namespace tbt {

namespace testing {

class PerTargetTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SelectTarget(GetParam())) << GetParam() << " is not available";
    ASSERT_EQ(GetParam(), ActiveTarget());
  }
  void TearDown() override { ResetTarget(); }
};

inline std::string TargetCaseName(const ::testing::TestParamInfo<std::string>& info) { return info.param; }

}  // namespace testing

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

#define TBT_PER_TARGET_SUITE(suite)                                                                  \
  class suite : public ::tbt::testing::PerTargetTest {};                                             \
  INSTANTIATE_TEST_SUITE_P(, suite, ::testing::ValuesIn(::tbt::AvailableTargets()), \
                           ::tbt::testing::TargetCaseName)
