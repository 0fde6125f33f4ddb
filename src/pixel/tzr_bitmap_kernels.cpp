// Per-target kernels of TBT. Each one gives exactly the bytes of its plain
// formula (written above it); tests/reference holds the scalar oracle.
#include "pixel/tzr_bitmap_kernels.h"

#include <algorithm>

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

// Per 128-bit block:
//   byte      0  1  2  3 |  4  5  6  7 |  8  9 10 11 | 12 13 14 15
//   in       R0 G0 B0 A0 | R1 G1 B1 A1 | R2 G2 B2 A2 | R3 G3 B3 A3
//   kSwap     2  1  0  3 |  6  5  4  7 | 10  9  8 11 | 14 13 12 15
//   out      B0 G0 R0 A0 | B1 G1 R1 A1 | B2 G2 R2 A2 | B3 G3 R3 A3
void SwapRedBlueT(const uint8_t* in, uint8_t* out, size_t count) {
  const hn::Repartition<uint8_t, PixelTag> d8;
  HWY_ALIGN static constexpr uint8_t kSwap[16] = {2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15};
  const auto table = hn::LoadDup128(d8, kSwap);
  MapRow(in, out, count, [&](PixelVec v) {
    return hn::BitCast(PixelTag(), hn::TableLookupBytes(hn::BitCast(d8, v), table));
  });
}

// Per 128-bit block, four pixels from the twelve bytes of three input words:
// lane 4b + m takes word 3b + min(m, 2) (TableLookupLanes), then the block's
// bytes B, G, R become R, G, B, 0 (TableLookupBytes). A = 0 for pure red,
// 255 otherwise. The byte shuffle ("-" is 0x80, which gives 0):
//   byte      0  1  2  3 |  4  5  6  7 |  8  9 10 11 | 12 13 14 15
//   placed   B0 G0 R0 B1 | G1 R1 B2 G2 | R2 B3 G3 R3 | (word 2 again)
//   kToRgb0   2  1  0  - |  5  4  3  - |  8  7  6  - | 11 10  9  -
//   rgb      R0 G0 B0  0 | R1 G1 B1  0 | R2 G2 B2  0 | R3 G3 B3  0
HWY_INLINE PixelVec PixelsFromBgr24Words(PixelVec words) {
  const PixelTag d;
  const hn::RebindToSigned<PixelTag> di;
  const hn::Repartition<uint8_t, PixelTag> d8;
  HWY_ALIGN static constexpr uint8_t kToRgb0[16] = {2, 1, 0, 0x80, 5, 4, 3, 0x80, 8, 7, 6, 0x80, 11, 10, 9, 0x80};
  const auto lane = hn::Iota(di, 0);
  const auto word = hn::Add(hn::Mul(hn::ShiftRight<2>(lane), hn::Set(di, 3)), hn::Min(hn::And(lane, hn::Set(di, 3)), hn::Set(di, 2)));
  const auto placed = hn::TableLookupLanes(words, hn::IndicesFromVec(d, word));
  const PixelVec rgb = hn::BitCast(d, hn::TableLookupBytesOr0(hn::BitCast(d8, placed), hn::LoadDup128(d8, kToRgb0)));
  return hn::Or(rgb, hn::IfThenZeroElse(hn::Eq(rgb, hn::Set(d, 0x000000FFu)), hn::Set(d, 0xFF000000u)));
}

// A vector of n pixels reads 4n bytes of which it uses 3n: whole vectors run
// while those 4n bytes lie inside the row, the rest goes through stack copies.
void PixelsFromBgr24T(const uint8_t* in, uint8_t* out, size_t count) {
  const PixelTag d;
  const hn::Repartition<uint8_t, PixelTag> d8;
  const size_t n = hn::Lanes(d);
  auto* out32 = reinterpret_cast<uint32_t*>(out);
  size_t x = 0;
  for (; 3 * x + 4 * n <= 3 * count; x += n)
    hn::StoreU(PixelsFromBgr24Words(hn::BitCast(d, hn::LoadU(d8, in + 3 * x))), d, out32 + x);
  for (; x < count; x += n) {
    const size_t pixels = std::min(n, count - x);
    RowTail<uint8_t> inTail(in + 3 * x, 3 * pixels);
    RowTail<uint32_t> outTail(pixels);
    outTail.Store(PixelsFromBgr24Words(hn::BitCast(d, inTail.Load(d8))), d);
    outTail.CopyTo(out32 + x);
  }
}

// A source pixel whose low 24 bits differ from the key's is copied whole,
// alpha included; the others leave the destination as it is.
void DrawTransparentRowsT(const PixelRows& rows, uint32_t key) {
  const PixelTag d;
  const PixelVec rgb = hn::Set(d, 0x00FFFFFFu);
  const PixelVec k = hn::Set(d, key & 0x00FFFFFFu);
  CopyRowsWhere(rows, [&](PixelVec s) { return hn::Ne(hn::And(s, rgb), k); });
}

void DrawAlphaRowsT(const PixelRows& rows) {
  BlendRows(rows, [](PixelVec s, PixelVec d) { return BlendSeparateShifts(s, d, AlphaInLowBytes(s)); });
}

// e = (a * o) >> 8, then DrawAlpha with e in place of a.
void DrawAlphaRangeRowsT(const PixelRows& rows, uint8_t opacity) {
  const auto o = hn::Set(hn::Repartition<uint16_t, PixelTag>(), opacity);
  BlendRows(rows, [&](PixelVec s, PixelVec d) { return BlendSeparateShifts(s, d, ScaledAlphaInLowBytes(s, o)); });
}

// a = 0 leaves the pixel alone; otherwise the sum blend (WithSumShiftBlend).
void DrawAlphaMMXRowsT(const PixelRows& rows) {
  WithSumShiftBlend([&](const auto& blend) {
    BlendRows(rows, [&](PixelVec s, PixelVec d) { return WhereSourceAlpha(s, d, blend); });
  });
}

}  // namespace tbt::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace tbt::kernels {

HWY_EXPORT(FillPixelsT);
HWY_EXPORT(SwapRedBlueT);
HWY_EXPORT(PixelsFromBgr24T);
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
void PixelsFromBgr24(const uint8_t* in, uint8_t* out, size_t count) {
  HWY_DYNAMIC_DISPATCH(PixelsFromBgr24T)(in, out, count);
}
void DrawTransparentRows(const PixelRows& rows, uint32_t key) { HWY_DYNAMIC_DISPATCH(DrawTransparentRowsT)(rows, key); }
void DrawAlphaRows(const PixelRows& rows) { HWY_DYNAMIC_DISPATCH(DrawAlphaRowsT)(rows); }
void DrawAlphaMMXRows(const PixelRows& rows) { HWY_DYNAMIC_DISPATCH(DrawAlphaMMXRowsT)(rows); }
void DrawAlphaRangeRows(const PixelRows& rows, uint8_t opacity) {
  HWY_DYNAMIC_DISPATCH(DrawAlphaRangeRowsT)(rows, opacity);
}

}  // namespace tbt::kernels
#endif
