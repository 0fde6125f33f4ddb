// Per-target kernels of TBT. Each one gives exactly the bytes of its plain
// formula (written above it); tests/reference holds the scalar oracle.
#include "pixel/tzr_bitmap_kernels.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "pixel/tzr_bitmap_kernels.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"
#include "pixel/pixel_loop-inl.h"

HWY_BEFORE_NAMESPACE();
namespace tbt::HWY_NAMESPACE {

void FillPixelsT(uint8_t* pixels, size_t count, uint32_t value) {
  const PixelTag d;
  const PixelVec v = hn::Set(d, value);
  MapRow(pixels, pixels, count, [&](PixelVec) { return v; });
}

void SwapRedBlueT(const uint8_t* in, uint8_t* out, size_t count) {
  const hn::Repartition<uint8_t, PixelTag> d8;
  HWY_ALIGN static constexpr uint8_t kSwap[16] = {2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15};
  const auto table = hn::LoadDup128(d8, kSwap);
  MapRow(in, out, count, [&](PixelVec v) {
    return hn::BitCast(PixelTag(), hn::TableLookupBytes(hn::BitCast(d8, v), table));
  });
}

// A source pixel whose low 24 bits differ from the key's is copied whole,
// alpha included; the others leave the destination as it is.
void DrawTransparentRowsT(const PixelRows& rows, uint32_t key) {
  const PixelTag d;
  const PixelVec rgb = hn::Set(d, 0x00FFFFFFu);
  const PixelVec k = hn::Set(d, key & 0x00FFFFFFu);
  BlendRows(rows, [&](PixelVec s, PixelVec dst) { return hn::IfThenElse(hn::And(s, rgb) == k, dst, s); });
}

// The weight's low byte per pixel: w = 0 leaves the pixel alone; otherwise
// for R, G and B: ((s * w) >> 8) + ((d * (255 - w)) >> 8), each product
// shifted on its own; the destination alpha stays.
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

void DrawAlphaRowsT(const PixelRows& rows) {
  BlendRows(rows, [](PixelVec s, PixelVec d) { return BlendSeparateShifts(s, d, hn::ShiftRight<24>(s)); });
}

// e = (a * o) >> 8, then DrawAlpha with e in place of a.
void DrawAlphaRangeRowsT(const PixelRows& rows, uint8_t opacity) {
  const PixelVec o = hn::Set(PixelTag(), opacity);
  BlendRows(rows, [&](PixelVec s, PixelVec d) {
    return BlendSeparateShifts(s, d, hn::ShiftRight<8>(hn::Mul(hn::ShiftRight<24>(s), o)));
  });
}

// a = 0 leaves the pixel alone; otherwise R, G, B become
// (s * a + d * (255 - a)) >> 8 (one shift of the sum) and the alpha
// (dA * 255) >> 8. The sum never exceeds 16 bits, so it is formed modulo
// 2^16 as (d << 8) - d + (s - d) * w with one multiply per lane.
void DrawAlphaMMXRowsT(const PixelRows& rows) {
  const PixelTag d32;
  const hn::Repartition<uint16_t, PixelTag> d16;
  const auto lowByte = hn::Set(d16, 0x00FF), hiByte = hn::Set(d16, 0xFF00);
  BlendRows(rows, [&](PixelVec s, PixelVec d) {
    const PixelVec a = hn::ShiftRight<24>(s);
    const auto wEven = hn::BitCast(d16, hn::Or(a, hn::ShiftLeft<16>(a)));  // R and B
    const auto wOdd = hn::BitCast(d16, a);                                  // G; 0 for A
    const auto s16 = hn::BitCast(d16, s), dst16 = hn::BitCast(d16, d);
    const auto sE = hn::And(s16, lowByte), dE = hn::And(dst16, lowByte);
    const auto sO = hn::ShiftRight<8>(s16), dO = hn::ShiftRight<8>(dst16);
    const auto sumE = hn::Add(hn::Sub(hn::ShiftLeft<8>(dE), dE), hn::Mul(hn::Sub(sE, dE), wEven));
    const auto sumO = hn::Add(hn::Sub(hn::And(dst16, hiByte), dO), hn::Mul(hn::Sub(sO, dO), wOdd));
    const PixelVec blended = hn::BitCast(d32, hn::Or(hn::ShiftRight<8>(sumE), hn::And(sumO, hiByte)));
    return hn::IfThenElse(a == hn::Zero(d32), d, blended);
  });
}

}  // namespace tbt::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace tbt::kernels {

HWY_EXPORT(FillPixelsT);
HWY_EXPORT(SwapRedBlueT);
HWY_EXPORT(DrawTransparentRowsT);
HWY_EXPORT(DrawAlphaRowsT);
HWY_EXPORT(DrawAlphaMMXRowsT);
HWY_EXPORT(DrawAlphaRangeRowsT);

void FillPixels(uint8_t* pixels, size_t count, uint32_t value) {
  HWY_DYNAMIC_DISPATCH(FillPixelsT)(pixels, count, value);
}
void SwapRedBlue(const uint8_t* in, uint8_t* out, size_t count) {
  HWY_DYNAMIC_DISPATCH(SwapRedBlueT)(in, out, count);
}
void DrawTransparentRows(const PixelRows& rows, uint32_t key) { HWY_DYNAMIC_DISPATCH(DrawTransparentRowsT)(rows, key); }
void DrawAlphaRows(const PixelRows& rows) { HWY_DYNAMIC_DISPATCH(DrawAlphaRowsT)(rows); }
void DrawAlphaMMXRows(const PixelRows& rows) { HWY_DYNAMIC_DISPATCH(DrawAlphaMMXRowsT)(rows); }
void DrawAlphaRangeRows(const PixelRows& rows, uint8_t opacity) {
  HWY_DYNAMIC_DISPATCH(DrawAlphaRangeRowsT)(rows, opacity);
}

}  // namespace tbt::kernels
#endif
