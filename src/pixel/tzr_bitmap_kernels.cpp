// Per-target kernels of TBT. Each one gives exactly the bytes of its plain
// formula (written above it); tests/reference holds the scalar oracle.
#include "pixel/tzr_bitmap_kernels.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "pixel/tzr_bitmap_kernels.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"
#include "pixel/pixel_loop-inl.h"
#include "pixel/blend_math-inl.h"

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

void DrawAlphaRowsT(const PixelRows& rows) {
  BlendRows(rows, [](PixelVec s, PixelVec d) {
    const PixelVec a = AlphaOf(s);
    return AllZero(a) ? d : BlendSeparateShifts(s, d, a);
  });
}

// e = (a * o) >> 8, then DrawAlpha with e in place of a.
void DrawAlphaRangeRowsT(const PixelRows& rows, uint8_t opacity) {
  const PixelVec o = hn::Set(PixelTag(), opacity);
  BlendRows(rows, [&](PixelVec s, PixelVec d) {
    const PixelVec e = hn::ShiftRight<8>(hn::Mul(AlphaOf(s), o));
    return AllZero(e) ? d : BlendSeparateShifts(s, d, e);
  });
}

// a = 0 leaves the pixel alone; otherwise the sum blend (BlendSumShift).
void DrawAlphaMMXRowsT(const PixelRows& rows) {
  const PixelTag d32;
  BlendRows(rows, [&](PixelVec s, PixelVec d) {
    const PixelVec a = AlphaOf(s);
    if (AllZero(a)) return d;
    return hn::IfThenElse(a == hn::Zero(d32), d, BlendSumShift(s, d));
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
