// The rank test against values worked out by hand and against itself.
#include "app/results/rank_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace tbt {
namespace {

std::vector<double> Range(double from, int count) {
  std::vector<double> values;
  for (int i = 0; i < count; ++i) values.push_back(from + i);
  return values;
}

TEST(RankTest, ExactPValuesOfSmallSamples) {
  const struct {
    std::vector<double> later, earlier;
    double p;
  } cases[] = {
      // Every later value above every earlier one: one ordering of C(10, 5).
      {Range(10, 5), Range(1, 5), 1.0 / 252},
      // One pair out of order: U = 1, two orderings have U <= 1.
      {{4.5, 6, 7, 8, 9}, Range(1, 5), 2.0 / 252},
      // Every later value below: every ordering is at least as extreme.
      {Range(1, 5), Range(10, 5), 1.0},
      // Three against three, separated: 1 / C(6, 3).
      {Range(10, 3), Range(1, 3), 1.0 / 20},
      // One against one.
      {{2}, {1}, 0.5},
  };
  for (const auto& c : cases) EXPECT_NEAR(c.p, RankTestPValue(c.later, c.earlier), 1e-12) << c.later.front();
}

TEST(RankTest, NoEvidenceWithoutValuesOrWithEqualOnes) {
  EXPECT_EQ(1, RankTestPValue({}, {1, 2}));
  EXPECT_EQ(1, RankTestPValue({1, 2}, {}));
  EXPECT_GE(RankTestPValue({3, 3, 3, 3, 3}, {3, 3, 3, 3, 3}), 0.5);
}

TEST(RankTest, TheApproximationOfLargeSamplesMeetsTheExactValue) {
  // 50 x 50 pairs is the largest exact case, 51 x 50 the smallest
  // approximated one: shifted samples of the same noise give close p-values.
  std::mt19937 random(5);
  std::uniform_real_distribution<double> noise(1, 2);
  std::vector<double> a, b;
  for (int i = 0; i < 51; ++i) a.push_back(noise(random) + 0.15);
  for (int i = 0; i < 50; ++i) b.push_back(noise(random));
  const double approximated = RankTestPValue(a, b);
  const double exact = RankTestPValue({a.begin(), a.end() - 1}, b);
  EXPECT_LT(approximated, 0.5);
  EXPECT_NEAR(exact, approximated, 0.5 * exact + 0.002);
}

}  // namespace
}  // namespace tbt
