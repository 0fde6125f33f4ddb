// The numeric helpers: the next multiple by a truncated quotient.
#include "platform/numeric.h"

#include <gtest/gtest.h>

#include "platform/errors.h"

namespace tbt {
namespace {

TEST(NextMultiple, TheNextMultipleAboveByATruncatedQuotient) {
  const struct {
    int32_t a, b, result;
  } cases[] = {{31, 2, 32}, {32, 2, 34}, {0, 2, 2}, {7, 3, 9}, {-3, 2, 0}, {29, 1, 30}};
  for (const auto& c : cases) EXPECT_EQ(c.result, NextMultiple(c.a, c.b)) << c.a << ", " << c.b;
  EXPECT_THROW(NextMultiple(5, 0), EZeroDivide);
}

}  // namespace
}  // namespace tbt
