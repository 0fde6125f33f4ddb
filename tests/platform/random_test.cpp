#include "platform/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace tbt {
namespace {

TEST(Random, SeededSequencesRepeatAndStayInRange) {
  SetRandomSeed(42);
  std::vector<int32_t> first(1000);
  RandomFill(255, std::span<int32_t>(first));
  SetRandomSeed(42);
  std::vector<int32_t> second;
  for (int i = 0; i < 1000; ++i) second.push_back(Random(255));
  EXPECT_EQ(first, second);  // batches and single draws take the same sequence

  // A batch cycling through several ranges draws as single draws in turn.
  const int32_t ranges[] = {255, 300, 200};
  SetRandomSeed(9);
  std::vector<int32_t> cycled(3001);
  RandomFill(ranges, std::span<int32_t>(cycled));
  SetRandomSeed(9);
  for (size_t i = 0; i < cycled.size(); ++i) ASSERT_EQ(Random(ranges[i % 3]), cycled[i]) << "draw " << i;

  std::vector<int> histogram(10);
  for (int i = 0; i < 100000; ++i) {
    const int32_t v = Random(10);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 10);
    ++histogram[static_cast<size_t>(v)];
  }
  for (const int h : histogram) EXPECT_NEAR(10000, h, 600);
  EXPECT_EQ(0, Random(0));
}

// Two threads drawing at once take disjoint parts of one sequence: together
// they draw exactly the numbers a single thread would have drawn.
TEST(Random, TwoThreadsShareOneSequenceWithoutLosingDraws) {
  SetRandomSeed(7);
  std::vector<int32_t> single(20000);
  RandomFill(1 << 30, std::span<int32_t>(single));
  SetRandomSeed(7);
  std::vector<int32_t> a(10000), b(10000);
  std::thread t([&] {
    for (auto& v : a) v = Random(1 << 30);
  });
  for (auto& v : b) v = Random(1 << 30);
  t.join();
  std::vector<int32_t> both(a);
  both.insert(both.end(), b.begin(), b.end());
  std::sort(both.begin(), both.end());
  std::sort(single.begin(), single.end());
  EXPECT_EQ(single, both);
}

}  // namespace
}  // namespace tbt
