// Each helper of pixel/hwy_compat-inl.h and pixel/avx512_masks-inl.h on its
// own, on every instruction set compiled into this build, against the
// scalar statement of what it computes, on random lanes.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "pixel/hwy_compat_test.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"
#include "pixel/avx512_masks-inl.h"
#include "pixel/hwy_compat-inl.h"

// One vector of each helper's inputs in, its result out, on the target
// being compiled.
HWY_BEFORE_NAMESPACE();
namespace tbt::HWY_NAMESPACE {
namespace {

void MulAddBytePairsT(const uint8_t* w, const int8_t* v, int16_t* out) {
  const hn::ScalableTag<int16_t> di16;
  const hn::Repartition<uint8_t, decltype(di16)> du8;
  const hn::Repartition<int8_t, decltype(di16)> di8;
  hn::StoreU(MulAddBytePairs(di16, hn::LoadU(du8, w), hn::LoadU(di8, v)), di16, out);
}

void PackBlocksI16T(const int16_t* lo, const int16_t* hi, int8_t* out) {
  const hn::ScalableTag<int8_t> di8;
  const hn::Repartition<int16_t, decltype(di8)> di16;
  hn::StoreU(PackBlocksI16(di8, hn::LoadU(di16, lo), hn::LoadU(di16, hi)), di8, out);
}

bool NoLaneHasBitsT(const uint32_t* v, const uint32_t* bits) {
  const hn::ScalableTag<uint32_t> d;
  return NoLaneHasBits(hn::LoadU(d, v), hn::LoadU(d, bits));
}

void MergeWhereLaneHasBitsT(const uint32_t* v, const uint32_t* bits, const uint32_t* dst, const uint32_t* keep,
                            const uint32_t* value, uint32_t* out) {
  const hn::ScalableTag<uint32_t> d;
  hn::StoreU(MergeWhereLaneHasBits(hn::LoadU(d, v), hn::LoadU(d, bits), hn::LoadU(d, dst), hn::LoadU(d, keep),
                                   hn::LoadU(d, value)),
             d, out);
}

}  // namespace
}  // namespace tbt::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include <algorithm>

#include "support/every_target.h"
#include "support/vector_bytes.h"

namespace tbt {
namespace {

HWY_EXPORT(MulAddBytePairsT);
HWY_EXPORT(PackBlocksI16T);
HWY_EXPORT(NoLaneHasBitsT);
HWY_EXPORT(MergeWhereLaneHasBitsT);

constexpr int kRounds = 2000;
// Room for the widest vector of any target (SVE's 2048 bits); HWY_MAX_BYTES
// here is that of the last target compiled, not of the widest.
constexpr size_t kMaxBytes = 256;

TBT_PER_TARGET_SUITE(HwyCompat);

// Bytes w of 0..255 and v of -64..63: every pair sum fits int16, where the
// x86 instruction and the portable form agree.
TEST_P(HwyCompat, MulAddBytePairsSumsEachLanesTwoProducts) {
  const size_t bytes = testing::ActiveVectorBytes();
  ASSERT_LE(bytes, kMaxBytes);
  std::mt19937 rng(1);
  uint8_t w[kMaxBytes];
  int8_t v[kMaxBytes];
  int16_t out[kMaxBytes / 2];
  for (int round = 0; round < kRounds; ++round) {
    for (size_t i = 0; i < bytes; ++i) {
      w[i] = static_cast<uint8_t>(round == 0 ? 255 : rng());  // the largest products first
      v[i] = static_cast<int8_t>(round == 0 ? -64 : static_cast<int>(rng() % 128) - 64);
    }
    HWY_DYNAMIC_DISPATCH(MulAddBytePairsT)(w, v, out);
    for (size_t i = 0; i < bytes / 2; ++i)
      ASSERT_EQ(w[2 * i] * v[2 * i] + w[2 * i + 1] * v[2 * i + 1], out[i]) << "lane " << i << ", round " << round;
  }
}

// Per 128-bit block, lo's eight lanes then hi's, each clamped to -128..127.
TEST_P(HwyCompat, PackBlocksI16SaturatesBlockByBlock) {
  const size_t bytes = testing::ActiveVectorBytes();
  ASSERT_LE(bytes, kMaxBytes);
  std::mt19937 rng(2);
  int16_t lo[kMaxBytes / 2], hi[kMaxBytes / 2];
  int8_t out[kMaxBytes];
  for (int round = 0; round < kRounds; ++round) {
    for (size_t i = 0; i < bytes / 2; ++i) {
      // Half within a byte's range, half anywhere in int16.
      lo[i] = static_cast<int16_t>(rng() % 2 ? static_cast<int>(rng() % 256) - 128 : static_cast<int>(rng()));
      hi[i] = static_cast<int16_t>(rng() % 2 ? static_cast<int>(rng() % 256) - 128 : static_cast<int>(rng()));
    }
    HWY_DYNAMIC_DISPATCH(PackBlocksI16T)(lo, hi, out);
    for (size_t i = 0; i < bytes; ++i) {
      const size_t block = i / 16, k = i % 16;
      const int16_t in = k < 8 ? lo[block * 8 + k] : hi[block * 8 + k - 8];
      ASSERT_EQ(std::clamp<int>(in, -128, 127), out[i]) << "byte " << i << ", round " << round;
    }
  }
}

// Lanes that share no bit with bits, and now and then one lane that does,
// at every position.
TEST_P(HwyCompat, LaneBitTestsFindAndMergeTheLanesWithBits) {
  const size_t lanes = testing::ActiveVectorBytes() / 4;
  ASSERT_GT(lanes, 0u);
  ASSERT_LE(lanes * 4, kMaxBytes);
  std::mt19937 rng(3);
  uint32_t v[kMaxBytes / 4], bits[kMaxBytes / 4], d[kMaxBytes / 4], keep[kMaxBytes / 4], value[kMaxBytes / 4],
      out[kMaxBytes / 4];
  for (int round = 0; round < kRounds; ++round) {
    for (size_t i = 0; i < lanes; ++i) {
      bits[i] = round % 3 == 0 ? 0xFF000000u : static_cast<uint32_t>(rng());
      v[i] = static_cast<uint32_t>(rng()) & ~bits[i];
      d[i] = static_cast<uint32_t>(rng());
      keep[i] = round % 2 ? 0xFF000000u : static_cast<uint32_t>(rng());
      value[i] = static_cast<uint32_t>(rng());
    }
    if (round % 2) {
      const size_t at = rng() % lanes;
      v[at] |= bits[at] & (1u << (rng() % 32));
    }
    bool none = true;
    for (size_t i = 0; i < lanes; ++i) none = none && (v[i] & bits[i]) == 0;
    ASSERT_EQ(none, HWY_DYNAMIC_DISPATCH(NoLaneHasBitsT)(v, bits)) << "round " << round;
    HWY_DYNAMIC_DISPATCH(MergeWhereLaneHasBitsT)(v, bits, d, keep, value, out);
    for (size_t i = 0; i < lanes; ++i) {
      const uint32_t want = (v[i] & bits[i]) == 0 ? d[i] : (d[i] & keep[i]) | (value[i] & ~keep[i]);
      ASSERT_EQ(want, out[i]) << "lane " << i << ", round " << round;
    }
  }
}

}  // namespace
}  // namespace tbt
#endif  // HWY_ONCE
