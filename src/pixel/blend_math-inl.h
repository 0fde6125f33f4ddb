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
#include "pixel/avx512_masks-inl.h"
#include "pixel/hwy_compat-inl.h"
#include "pixel/pixel_loop-inl.h"

HWY_BEFORE_NAMESPACE();
namespace tbt::HWY_NAMESPACE {

// The source pixels' alpha, 0..255 in each 32-bit lane.
HWY_INLINE PixelVec AlphaOf(PixelVec s) { return hn::ShiftRight<24>(s); }

// op(s, d) for the pixels whose source alpha is not 0; the others keep d,
// and a vector without any such pixel is skipped whole (transparent areas).
template <class Op>
HWY_INLINE PixelVec WhereSourceAlpha(PixelVec s, PixelVec d, const Op& op) {
  const PixelTag d32;
  const PixelVec alpha = hn::Set(d32, 0xFF000000u);
  if (NoLaneHasBits(s, alpha)) return d;
  return MergeWhereLaneHasBits(s, alpha, d, hn::Zero(d32), op(s, d));
}

// Each pixel's alpha in the low byte of both its 16-bit halves, the high
// bytes 0: the weights of BlendSeparateShifts, in one byte shuffle. Per
// 128-bit block (pixels 0 to 3, bytes R G B A; "-" is 0x80, which gives 0):
//   byte      0  1  2  3 |  4  5  6  7 |  8  9 10 11 | 12 13 14 15
//   source   R0 G0 B0 A0 | R1 G1 B1 A1 | R2 G2 B2 A2 | R3 G3 B3 A3
//   kTable    3  -  3  - |  7  -  7  - | 11  - 11  - | 15  - 15  -
//   result   A0  0 A0  0 | A1  0 A1  0 | A2  0 A2  0 | A3  0 A3  0
HWY_INLINE PixelVec AlphaInLowBytes(PixelVec s) {
  const hn::Repartition<uint8_t, PixelTag> du8;
  HWY_ALIGN static constexpr uint8_t kTable[16] = {3,  0x80, 3,  0x80, 7,  0x80, 7,  0x80,
                                                   11, 0x80, 11, 0x80, 15, 0x80, 15, 0x80};
  return hn::BitCast(PixelTag(), hn::TableLookupBytesOr0(hn::BitCast(du8, s), hn::LoadDup128(du8, kTable)));
}

// e = (a * o) >> 8 in the low byte of both 16-bit halves of each pixel, for
// the opacity o in every 16-bit lane: a moved to the high byte, then the
// high half of the product with o. The shuffle, per 128-bit block:
//   byte      0  1  2  3 |  4  5  6  7 |  8  9 10 11 | 12 13 14 15
//   source   R0 G0 B0 A0 | R1 G1 B1 A1 | R2 G2 B2 A2 | R3 G3 B3 A3
//   kTable    -  3  -  3 |  -  7  -  7 |  - 11  - 11 |  - 15  - 15
//   result    0 A0  0 A0 |  0 A1  0 A1 |  0 A2  0 A2 |  0 A3  0 A3
HWY_INLINE PixelVec ScaledAlphaInLowBytes(PixelVec s, hn::Vec<hn::Repartition<uint16_t, PixelTag>> o) {
  const hn::Repartition<uint8_t, PixelTag> du8;
  const hn::Repartition<uint16_t, PixelTag> du16;
  HWY_ALIGN static constexpr uint8_t kTable[16] = {0x80, 3,  0x80, 3,  0x80, 7,  0x80, 7,
                                                   0x80, 11, 0x80, 11, 0x80, 15, 0x80, 15};
  const auto high = hn::BitCast(du16, hn::TableLookupBytesOr0(hn::BitCast(du8, s), hn::LoadDup128(du8, kTable)));
  return hn::BitCast(PixelTag(), hn::MulHigh(high, o));
}

// With w the weight in the low byte of each 16-bit lane (both halves of a
// pixel alike): w = 0 leaves the pixel alone; otherwise R, G and B become
// ((s * w) >> 8) + ((d * (255 - w)) >> 8), each product shifted on its own,
// and the destination alpha stays.
// Even bytes (R, B) and odd bytes (G, A) are worked in separate 16-bit
// lanes; MulHigh of a byte moved to the top of its lane by w gives
// (byte * w) >> 8 without widening. A vector of weights 0 is skipped whole
// (transparent sprite areas).
// AVX-512 takes the low bytes of one vector and the high bytes of another in
// one ternary-logic instruction, which makes another form one operation
// shorter: per image, (even * w) >> 8 clean in the low byte of a lane beside
// odd * w whole, whose high byte is (odd * w) >> 8; one add of the two
// images' vectors then sums each byte without a carry (a sum is at most 254).
// That form is faster there, and with two instructions for the merge, as on
// AVX2 and SSE4, it is slower than the form below (bench/,
// BM_DrawAlpha/256/256; the figures are in the README).
HWY_INLINE PixelVec BlendSeparateShifts(PixelVec s, PixelVec d, PixelVec weights) {
  const PixelTag d32;
  const PixelVec all = hn::Set(d32, ~0u);
  if (NoLaneHasBits(weights, all)) return d;
  const hn::Repartition<uint16_t, PixelTag> d16;
  const auto w = hn::BitCast(d16, weights);
  const auto wInv = hn::Xor(w, hn::Set(d16, 0x00FF));
  const auto hiByte = hn::Set(d16, 0xFF00);
  const auto s16 = hn::BitCast(d16, s), dst16 = hn::BitCast(d16, d);
#if TBT_AVX512_TARGET
  const auto products = [&](decltype(s16) v, decltype(w) weight) {
    return hn::OrAnd(hn::MulHigh(hn::ShiftLeft<8>(v), weight), hn::Mul(hn::ShiftRight<8>(v), weight), hiByte);
  };
  const PixelVec rgb = hn::BitCast(d32, hn::Add(products(s16, w), products(dst16, wInv)));
#else
  const auto even = hn::Add(hn::MulHigh(hn::ShiftLeft<8>(s16), w), hn::MulHigh(hn::ShiftLeft<8>(dst16), wInv));
  const auto odd = hn::Add(hn::MulHigh(hn::And(s16, hiByte), w), hn::MulHigh(hn::And(dst16, hiByte), wInv));
  const PixelVec rgb = hn::BitCast(d32, hn::Or(even, hn::ShiftLeft<8>(odd)));
#endif
  return MergeWhereLaneHasBits(weights, all, d, hn::Set(d32, 0xFF000000u), rgb);
}

// With a the source alpha: R, G and B become (s * a + d * (255 - a)) >> 8,
// one shift of the sum, and the alpha (dA * 255) >> 8 (weights a, a, a, 0
// for the source and 255 - a, 255 - a, 255 - a, 255 for the destination).
// Computed as one pairwise multiply-add per 16-bit lane of interleaved
// (s - 128, d - 128) bytes with (w, 255 - w) weights: the sum less
// 128 * 255, which stays within int16. As 128 * 255 = 127 * 256 + 128, the
// result is ((that + 128) >> 8) + 127: a rounding fixed-point multiply by
// 128 gives the first term in [-127, 127], which packs to a signed byte, and
// one byte add the second.
// use(blend) receives the blend as a callable blend(s, d). Its constants are
// built here, once per kernel call, and the callable refers to them: built
// inside the blend, the compiler rebuilt them in the row loop, a broadcast or
// shuffle per vector on the busiest port. (They are locals rather than a
// struct's members because SVE vectors have no size.)
template <class Use>
HWY_INLINE void WithSumShiftBlend(const Use& use) {
  const hn::Repartition<uint8_t, PixelTag> du8;
  const hn::Repartition<int8_t, PixelTag> di8;
  const hn::Repartition<int16_t, PixelTag> di16;
  // The weights for the (s, d) byte pairs that InterleaveLower and
  // InterleaveUpper make of the pixels in the lower (0, 1) and the upper
  // (2, 3) half of every 128-bit block. The shuffle puts the pixel's alpha
  // under each byte of its colour pairs and 0 under its alpha pair ("-" is
  // 0x80, which gives 0); kComplement then turns every d weight a into
  // 255 - a, so the alpha pair gets (0, 255):
  //   byte            0   1   2   3   4   5   6   7 |   8   9  10  11  12  13  14  15
  //   lower pairs   sR0 dR0 sG0 dG0 sB0 dB0 sA0 dA0 | sR1 dR1 sG1 dG1 sB1 dB1 sA1 dA1
  //   kLowerWeights   3   3   3   3   3   3   -   - |   7   7   7   7   7   7   -   -
  //   upper pairs   sR2 dR2 sG2 dG2 sB2 dB2 sA2 dA2 | sR3 dR3 sG3 dG3 sB3 dB3 sA3 dA3
  //   kUpperWeights  11  11  11  11  11  11   -   - |  15  15  15  15  15  15   -   -
  //   kComplement     0  FF   0  FF   0  FF   0  FF |   0  FF   0  FF   0  FF   0  FF
  //   lower weights  A0 ~A0  A0 ~A0  A0 ~A0   0  FF |  A1 ~A1  A1 ~A1  A1 ~A1   0  FF
  //   upper weights  A2 ~A2  A2 ~A2  A2 ~A2   0  FF |  A3 ~A3  A3 ~A3  A3 ~A3   0  FF
  // (~A is 255 - A.)
  HWY_ALIGN static constexpr uint8_t kLowerWeights[16] = {3, 3, 3, 3, 3, 3, 0x80, 0x80,
                                                          7, 7, 7, 7, 7, 7, 0x80, 0x80};
  HWY_ALIGN static constexpr uint8_t kUpperWeights[16] = {11, 11, 11, 11, 11, 11, 0x80, 0x80,
                                                          15, 15, 15, 15, 15, 15, 0x80, 0x80};
  HWY_ALIGN static constexpr uint8_t kComplement[16] = {0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF,
                                                        0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF};
  const auto lowerWeights = hn::LoadDup128(du8, kLowerWeights);
  const auto upperWeights = hn::LoadDup128(du8, kUpperWeights);
  const auto complement = hn::LoadDup128(du8, kComplement);
  const auto bias = hn::Set(du8, 0x80);
  const auto half = hn::Set(di16, 128);
  const auto offset = hn::Set(du8, 127);
  use([&](PixelVec s, PixelVec d) {
    const auto s8 = hn::BitCast(du8, s);
    const auto sx = hn::Xor(s8, bias), dx = hn::Xor(hn::BitCast(du8, d), bias);
    const auto wLower = hn::Xor(hn::TableLookupBytesOr0(s8, lowerWeights), complement);
    const auto wUpper = hn::Xor(hn::TableLookupBytesOr0(s8, upperWeights), complement);
    const auto vLower = hn::BitCast(di8, hn::InterleaveLower(du8, sx, dx));
    const auto vUpper = hn::BitCast(di8, hn::InterleaveUpper(du8, sx, dx));
    const auto lower = hn::MulFixedPoint15(MulAddBytePairs(di16, wLower, vLower), half);
    const auto upper = hn::MulFixedPoint15(MulAddBytePairs(di16, wUpper, vUpper), half);
    return hn::BitCast(PixelTag(), hn::Add(hn::BitCast(du8, PackBlocksI16(di8, lower, upper)), offset));
  });
}

}  // namespace tbt::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif  // TBT_BLEND_MATH_INL_H_
