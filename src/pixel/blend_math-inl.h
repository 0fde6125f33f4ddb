// The per-pixel blend formulas shared by the blending kernels, on whole
// vectors of 32-bit pixels (R, G, B, A bytes). Include inside a per-target
// compilation, after pixel_loop-inl.h.
#if defined(TBT_BLEND_MATH_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef TBT_BLEND_MATH_INL_H_
#undef TBT_BLEND_MATH_INL_H_
#else
#define TBT_BLEND_MATH_INL_H_
#endif

#include "hwy/highway.h"
#include "pixel/hwy_compat-inl.h"
#include "pixel/pixel_loop-inl.h"

HWY_BEFORE_NAMESPACE();
namespace tbt::HWY_NAMESPACE {

// The source pixels' alpha, 0..255 in each 32-bit lane.
HWY_INLINE PixelVec AlphaOf(PixelVec s) { return hn::ShiftRight<24>(s); }

// True when every weight is 0: the blends then leave the destination as it
// is, and the whole vector's work can be skipped (transparent sprite areas).
HWY_INLINE bool AllZero(PixelVec w) {
  const PixelTag d;
  return hn::AllTrue(d, w == hn::Zero(d));
}

// With w the weight in each lane's low byte: w = 0 leaves the pixel alone;
// otherwise R, G and B become ((s * w) >> 8) + ((d * (255 - w)) >> 8), each
// product shifted on its own, and the destination alpha stays.
// Even bytes (R, B) and odd bytes (G, A) are worked in separate 16-bit
// lanes; MulHigh of a byte moved to the top of its lane by w gives
// (byte * w) >> 8 without widening.
HWY_INLINE PixelVec BlendSeparateShifts(PixelVec s, PixelVec d, PixelVec w32) {
  const PixelTag d32;
  const hn::Repartition<uint16_t, PixelTag> d16;
  const auto w = hn::BitCast(d16, hn::Or(w32, hn::ShiftLeft<16>(w32)));
  const auto wInv = hn::Xor(w, hn::Set(d16, 0x00FF));
  const auto hiByte = hn::Set(d16, 0xFF00);
  const auto s16 = hn::BitCast(d16, s), dst16 = hn::BitCast(d16, d);
  const auto even = hn::Add(hn::MulHigh(hn::ShiftLeft<8>(s16), w), hn::MulHigh(hn::ShiftLeft<8>(dst16), wInv));
  const auto odd = hn::Add(hn::MulHigh(hn::And(s16, hiByte), w), hn::MulHigh(hn::And(dst16, hiByte), wInv));
  const PixelVec rgb = hn::BitCast(d32, hn::Or(even, hn::ShiftLeft<8>(odd)));
  // One select keeps the destination's alpha byte and every pixel with w = 0.
  const PixelVec keep = hn::Or(hn::VecFromMask(d32, w32 == hn::Zero(d32)), hn::Set(d32, 0xFF000000u));
  return hn::IfVecThenElse(keep, d, rgb);
}

// With a the source alpha: R, G and B become (s * a + d * (255 - a)) >> 8,
// one shift of the sum, and the alpha (dA * 255) >> 8 (weights a, a, a, 0
// for the source and 255 - a, 255 - a, 255 - a, 255 for the destination).
// Computed as one pairwise multiply-add per 16-bit lane of interleaved
// (s - 128, d - 128) bytes with (w, 255 - w) weights, plus 128 * 255: the
// same sum, which never leaves int16 before the bias is added.
HWY_INLINE PixelVec BlendSumShift(PixelVec s, PixelVec d) {
  const PixelTag d32;
  const hn::Repartition<uint8_t, PixelTag> du8;
  const hn::Repartition<int8_t, PixelTag> di8;
  const hn::Repartition<uint16_t, PixelTag> du16;
  const hn::Repartition<int16_t, PixelTag> di16;
  // Each pixel's alpha twice per colour byte, nothing for its alpha byte,
  // for the pixels of the lower and the upper half of every block.
  HWY_ALIGN static constexpr uint8_t kLowerWeights[16] = {3, 3, 3, 3, 3, 3, 0x80, 0x80,
                                                          7, 7, 7, 7, 7, 7, 0x80, 0x80};
  HWY_ALIGN static constexpr uint8_t kUpperWeights[16] = {11, 11, 11, 11, 11, 11, 0x80, 0x80,
                                                          15, 15, 15, 15, 15, 15, 0x80, 0x80};
  HWY_ALIGN static constexpr uint8_t kComplement[16] = {0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF,
                                                        0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF};
  const auto s8 = hn::BitCast(du8, s);
  const auto bias = hn::Set(du8, 0x80);
  const auto sx = hn::Xor(s8, bias), dx = hn::Xor(hn::BitCast(du8, d), bias);
  const auto complement = hn::LoadDup128(du8, kComplement);
  const auto wLower = hn::Xor(hn::TableLookupBytesOr0(s8, hn::LoadDup128(du8, kLowerWeights)), complement);
  const auto wUpper = hn::Xor(hn::TableLookupBytesOr0(s8, hn::LoadDup128(du8, kUpperWeights)), complement);
  const auto vLower = hn::BitCast(di8, hn::InterleaveLower(du8, sx, dx));
  const auto vUpper = hn::BitCast(di8, hn::InterleaveUpper(du8, sx, dx));
  const auto offset = hn::Set(du16, 128 * 255);
  const auto sumLower = hn::Add(hn::BitCast(du16, MulAddBytePairs(di16, wLower, vLower)), offset);
  const auto sumUpper = hn::Add(hn::BitCast(du16, MulAddBytePairs(di16, wUpper, vUpper)), offset);
  return hn::BitCast(d32, PackBlocksU16(du8, hn::ShiftRight<8>(sumLower), hn::ShiftRight<8>(sumUpper)));
}

}  // namespace tbt::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif  // TBT_BLEND_MATH_INL_H_
