// Per-target kernels of the drawing routines. Each gives exactly the bytes of its plain
// formula (written above it); tests/reference/draw_reference.h holds the
// scalar oracles.
#include "pixel/tzr_bitmap_draw_kernels.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "pixel/tzr_bitmap_draw_kernels.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"
#include "pixel/pixel_loop-inl.h"
#include "pixel/blend_math-inl.h"

HWY_BEFORE_NAMESPACE();
namespace tbt::HWY_NAMESPACE {

// Opaque copy: bytes in, bytes out. Four vectors per step, then single
// vectors; a ragged end is finished with one vector ending at the row's last
// byte (it rewrites a few bytes already copied, with the same values), or
// byte by byte when the row is shorter than one vector.
HWY_INLINE void CopyRow(const uint8_t* HWY_RESTRICT src, uint8_t* HWY_RESTRICT dst, size_t bytes) {
  const hn::ScalableTag<uint8_t> d;
  const size_t n = hn::Lanes(d);
  size_t x = 0;
  for (; x + 4 * n <= bytes; x += 4 * n) {
    const auto v0 = hn::LoadU(d, src + x), v1 = hn::LoadU(d, src + x + n);
    const auto v2 = hn::LoadU(d, src + x + 2 * n), v3 = hn::LoadU(d, src + x + 3 * n);
    hn::StoreU(v0, d, dst + x);
    hn::StoreU(v1, d, dst + x + n);
    hn::StoreU(v2, d, dst + x + 2 * n);
    hn::StoreU(v3, d, dst + x + 3 * n);
  }
  for (; x + n <= bytes; x += n) hn::StoreU(hn::LoadU(d, src + x), d, dst + x);
  if (x == bytes) return;
  if (bytes >= n) {
    hn::StoreU(hn::LoadU(d, src + bytes - n), d, dst + bytes - n);
  } else {
    for (; x < bytes; ++x) dst[x] = src[x];
  }
}

void CopyRowsT(const PixelRows& r) {
  const size_t bytes = static_cast<size_t>(r.width) * 4;
  for (int32_t y = 0; y < r.height; ++y) CopyRow(r.src + y * r.srcStride, r.dst + y * r.dstStride, bytes);
}

// a = 0 leaves the pixel alone; otherwise the sum blend (WithSumShiftBlend),
// with the alpha max((dA * 255) >> 8, a): a byte-wise maximum against the
// source pixel with all but its alpha byte cleared.
void DrawAlphaMaxRowsT(const PixelRows& rows) {
  const PixelTag d32;
  const hn::Repartition<uint8_t, PixelTag> d8;
  const PixelVec alphaByte = hn::Set(d32, 0xFF000000u);
  WithSumShiftBlend([&](const auto& blend) {
    BlendRows(rows, [&](PixelVec s, PixelVec d) {
      return WhereSourceAlpha(s, d, [&](PixelVec s, PixelVec d) {
        const auto blended = hn::BitCast(d8, blend(s, d));
        return hn::BitCast(d32, hn::Max(blended, hn::BitCast(d8, hn::And(s, alphaByte))));
      });
    });
  });
}

// op(gathered, out) returns the new output pixels. In the tail the indices
// past the row's end are 0, a pixel every row has.
template <class Op>
HWY_INLINE void GatherRow(const uint32_t* row, const int32_t* index, uint32_t* out, size_t count, const Op& op) {
  const PixelTag d;
  const hn::RebindToSigned<PixelTag> di;
  const size_t n = hn::Lanes(d);
  size_t j = 0;
  for (; j + n <= count; j += n)
    hn::StoreU(op(hn::GatherIndex(d, row, hn::LoadU(di, index + j)), hn::LoadU(d, out + j)), d, out + j);
  if (j == count) return;
  const RowTail<int32_t> indexTail(index + j, count - j);
  RowTail<uint32_t> outTail(out + j, count - j);
  outTail.Store(op(hn::GatherIndex(d, row, indexTail.Load(di)), outTail.Load(d)), d);
  outTail.CopyTo(out + j);
}

void GatherPixelsT(const uint32_t* row, const int32_t* index, uint32_t* out, size_t count) {
  GatherRow(row, index, out, count, [](PixelVec s, PixelVec) { return s; });
}

// A pixel whose low 24 bits equal the key's is left out.
void GatherPixelsKeyedT(const uint32_t* row, const int32_t* index, uint32_t* out, size_t count, uint32_t key) {
  const PixelTag d;
  const PixelVec rgb = hn::Set(d, 0x00FFFFFFu);
  const PixelVec k = hn::Set(d, key & 0x00FFFFFFu);
  GatherRow(row, index, out, count, [&](PixelVec s, PixelVec o) { return hn::IfThenElse(hn::Eq(hn::And(s, rgb), k), o, s); });
}

// Samples outside the source count as alpha 0: their lanes gather pixel 0
// and are then cleared. The separate-shift blend leaves alpha-0 pixels and
// the destination alpha alone; the alpha byte then becomes max(a, dA).
HWY_INLINE PixelVec BlendRotated(const uint32_t* src, PixelVec sw, PixelVec sh, hn::Vec<hn::Rebind<float, PixelTag>> sx,
                                 hn::Vec<hn::Rebind<float, PixelTag>> sy, PixelVec d) {
  const PixelTag du;
  const hn::RebindToSigned<PixelTag> di;
  const hn::Rebind<float, PixelTag> df;
  const auto limit = hn::Set(df, 2147483648.0f);
  const auto inRange = hn::And(hn::And(hn::Ge(sx, hn::Zero(df)), hn::Lt(sx, limit)), hn::And(hn::Ge(sy, hn::Zero(df)), hn::Lt(sy, limit)));
  const auto ix = hn::ConvertTo(di, hn::IfThenElseZero(inRange, sx));
  const auto iy = hn::ConvertTo(di, hn::IfThenElseZero(inRange, sy));
  const auto inside = hn::And(hn::RebindMask(du, inRange),
                              hn::RebindMask(du, hn::And(hn::Lt(ix, hn::BitCast(di, sw)), hn::Lt(iy, hn::BitCast(di, sh)))));
  const auto index = hn::IfThenElseZero(hn::RebindMask(di, inside), hn::Add(hn::Mul(iy, hn::BitCast(di, sw)), ix));
  const PixelVec s = hn::IfThenElseZero(inside, hn::GatherIndex(du, src, index));
  const PixelVec blended = BlendSeparateShifts(s, d, AlphaInLowBytes(s));
  return hn::IfVecThenElse(hn::Set(du, 0xFF000000u), hn::ShiftLeft<24>(hn::Max(AlphaOf(s), AlphaOf(d))), blended);
}

void BlendRotatedSpanT(const uint32_t* src, int32_t sw, int32_t sh, const float* sx, const float* sy, uint32_t* out,
                       size_t count) {
  const PixelTag d;
  const hn::Rebind<float, PixelTag> df;
  const size_t n = hn::Lanes(d);
  const PixelVec w = hn::Set(d, static_cast<uint32_t>(sw)), h = hn::Set(d, static_cast<uint32_t>(sh));
  size_t j = 0;
  for (; j + n <= count; j += n)
    hn::StoreU(BlendRotated(src, w, h, hn::LoadU(df, sx + j), hn::LoadU(df, sy + j), hn::LoadU(d, out + j)), d, out + j);
  if (j == count) return;
  // Lanes past the span sample (0, 0); CopyTo leaves their results behind.
  const RowTail<float> xTail(sx + j, count - j), yTail(sy + j, count - j);
  RowTail<uint32_t> outTail(out + j, count - j);
  outTail.Store(BlendRotated(src, w, h, xTail.Load(df), yTail.Load(df), outTail.Load(d)), d);
  outTail.CopyTo(out + j);
}

// One output pixel: byte-wise sum of the 4 x 4 block, shifted right by 4.
HWY_INLINE void Downsample4Pixel(const uint8_t* src, ptrdiff_t srcStride, uint8_t* out) {
  for (int c = 0; c < 4; ++c) {
    uint32_t sum = 0;
    for (int k = 0; k < 4; ++k)
      for (int m = 0; m < 4; ++m) sum += src[k * srcStride + m * 4 + c];
    out[c] = static_cast<uint8_t>(sum >> 4);
  }
}

// Every 128-bit block of a source row holds the four pixels of one output
// column. Per row, bytes are widened to 16 bits block by block (ZipLower
// takes pixels 0 and 1 of each block, ZipUpper pixels 2 and 3) and the four
// rows are summed; lower plus upper half then leaves two 64-bit lanes per
// block, pixels 0 + 2 and 1 + 3. Two such vectors A and B are finished
// together: ConcatEven + ConcatOdd adds the lanes of each block and puts
// A's blocks before B's, in output order. Sums stay below 2^12, so no lane
// saturates; shifted right by 4 they are packed back to bytes.
void Downsample4RowsT(const uint8_t* src, ptrdiff_t srcStride, uint8_t* dst, ptrdiff_t dstStride, int32_t outWidth,
                      int32_t outHeight) {
  const hn::ScalableTag<uint8_t> d8;
  const hn::RepartitionToWide<decltype(d8)> d16;
  const hn::Repartition<int16_t, decltype(d8)> di16;
  const hn::Repartition<uint64_t, decltype(d8)> d64;
  const hn::Rebind<uint8_t, decltype(d16)> dOut;  // half a vector of bytes
  const size_t n = hn::Lanes(d8);                 // source bytes per vector
  const size_t perStep = n / 8;                   // output pixels per step (two vectors)
  const auto zero = hn::Zero(d8);
  const size_t width = static_cast<size_t>(outWidth);
  for (int32_t j = 0; j < outHeight; ++j) {
    const uint8_t* block = src + 4 * j * srcStride;
    uint8_t* out = dst + j * dstStride;
    const auto columnSums = [&](size_t offset) {
      auto lo = hn::Zero(d16), hi = hn::Zero(d16);
      for (int k = 0; k < 4; ++k) {
        const auto v = hn::LoadU(d8, block + k * srcStride + offset);
        lo = hn::Add(lo, hn::ZipLower(d16, v, zero));
        hi = hn::Add(hi, hn::ZipUpper(d16, v, zero));
      }
      return hn::BitCast(d64, hn::Add(lo, hi));
    };
    size_t i = 0;
    if (perStep > 0) {
      for (; i + perStep <= width; i += perStep) {
        const auto a = columnSums(16 * i), b = columnSums(16 * i + n);
        const auto sums = hn::Add(hn::BitCast(d16, hn::ConcatEven(d64, b, a)),
                                  hn::BitCast(d16, hn::ConcatOdd(d64, b, a)));
        hn::StoreU(hn::DemoteTo(dOut, hn::BitCast(di16, hn::ShiftRight<4>(sums))), dOut, out + 4 * i);
      }
    }
    for (; i < width; ++i) Downsample4Pixel(block + 16 * i, srcStride, out + 4 * i);
  }
}

}  // namespace tbt::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace tbt::kernels {

HWY_EXPORT(CopyRowsT);
HWY_EXPORT(DrawAlphaMaxRowsT);
HWY_EXPORT(GatherPixelsT);
HWY_EXPORT(GatherPixelsKeyedT);
HWY_EXPORT(BlendRotatedSpanT);
HWY_EXPORT(Downsample4RowsT);

void CopyRows(const PixelRows& rows) { HWY_DYNAMIC_DISPATCH(CopyRowsT)(rows); }
void DrawAlphaMaxRows(const PixelRows& rows) { HWY_DYNAMIC_DISPATCH(DrawAlphaMaxRowsT)(rows); }
void GatherPixels(const uint32_t* row, const int32_t* index, uint32_t* out, size_t count) {
  HWY_DYNAMIC_DISPATCH(GatherPixelsT)(row, index, out, count);
}
void GatherPixelsKeyed(const uint32_t* row, const int32_t* index, uint32_t* out, size_t count, uint32_t key) {
  HWY_DYNAMIC_DISPATCH(GatherPixelsKeyedT)(row, index, out, count, key);
}
void BlendRotatedSpan(const uint32_t* src, int32_t sw, int32_t sh, const float* sx, const float* sy, uint32_t* out,
                      size_t count) {
  HWY_DYNAMIC_DISPATCH(BlendRotatedSpanT)(src, sw, sh, sx, sy, out, count);
}
void Downsample4Rows(const uint8_t* src, ptrdiff_t srcStride, uint8_t* dst, ptrdiff_t dstStride, int32_t outWidth,
                     int32_t outHeight) {
  HWY_DYNAMIC_DISPATCH(Downsample4RowsT)(src, srcStride, dst, dstStride, outWidth, outHeight);
}

}  // namespace tbt::kernels
#endif
