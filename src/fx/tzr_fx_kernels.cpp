// Per-target kernels of TBTFX. Each one gives exactly the bytes of its plain
// formula (written above it); tests/reference holds the scalar oracle.
#include "fx/tzr_fx_kernels.h"

#include <climits>
#include <utility>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "fx/tzr_fx_kernels.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"
#include "pixel/pixel_loop-inl.h"

HWY_BEFORE_NAMESPACE();
namespace tbt::HWY_NAMESPACE {

using ByteTag = hn::Repartition<uint8_t, PixelTag>;
using ByteVec = hn::Vec<ByteTag>;
using IndexTag = hn::RebindToSigned<PixelTag>;
using IndexVec = hn::Vec<IndexTag>;

// byte = table[byte] for all four bytes. The table is held as sixteen
// 16-entry slices: the high nibble of a byte picks the slice by comparison,
// the low nibble the entry by a byte shuffle. The slices come as separate
// arguments (vectors may not form arrays on every target) and stay in
// registers across the pixels.
template <class... Slices>
HWY_INLINE void ApplyCurveSlices(uint8_t* pixels, size_t count, ByteVec first, Slices... rest) {
  const ByteTag d8;
  const ByteVec lowNibble = hn::Set(d8, 0x0F);
  MapRow(pixels, pixels, count, [&](PixelVec v) {
    const ByteVec bytes = hn::BitCast(d8, v);
    const ByteVec lo = hn::And(bytes, lowNibble);
    const ByteVec hi = hn::AndNot(lowNibble, bytes);
    ByteVec out = hn::TableLookupBytes(first, lo);
    uint8_t high = 0;
    ((high += 16, out = hn::IfThenElse(hn::Eq(hi, hn::Set(d8, high)), hn::TableLookupBytes(rest, lo), out)), ...);
    return hn::BitCast(PixelTag(), out);
  });
}

template <size_t... K>
HWY_INLINE void ApplyCurveTable(uint8_t* pixels, size_t count, const uint8_t* table, std::index_sequence<K...>) {
  const ByteTag d8;
  ApplyCurveSlices(pixels, count, hn::LoadDup128(d8, table + 16 * K)...);
}

void ApplyCurvePixelsT(uint8_t* pixels, size_t count, const uint8_t* table) {
#if HWY_TARGET == HWY_EMU128 || HWY_TARGET == HWY_SCALAR
  // The portable targets emulate every byte shuffle lane by lane; plain
  // lookups are hundreds of times faster there.
  for (size_t i = 0; i < 4 * count; ++i) pixels[i] = table[pixels[i]];
#else
  ApplyCurveTable(pixels, count, table, std::make_index_sequence<16>());
#endif
}

// R, G, B = (R + 4 * G + 3 * B) >> 3; alpha kept.
void GrayscalePixelsT(uint8_t* pixels, size_t count) {
  const PixelTag d;
  const PixelVec byte = hn::Set(d, 0xFFu), alpha = hn::Set(d, 0xFF000000u);
  MapRow(pixels, pixels, count, [&](PixelVec v) {
    const PixelVec r = hn::And(v, byte);
    const PixelVec g = hn::And(hn::ShiftRight<8>(v), byte);
    const PixelVec b = hn::And(hn::ShiftRight<16>(v), byte);
    const PixelVec grey =
        hn::ShiftRight<3>(hn::Add(hn::Add(r, hn::ShiftLeft<2>(g)), hn::Add(b, hn::ShiftLeft<1>(b))));
    return hn::Or(hn::And(v, alpha), hn::Or(grey, hn::Or(hn::ShiftLeft<8>(grey), hn::ShiftLeft<16>(grey))));
  });
}

// byte = (byte * m) >> 8 for all four bytes. Bytes 0 and 2 are multiplied at
// the bottom of their 16-bit lanes, bytes 1 and 3 after a shift down; every
// product fits 16 bits.
void ScaleBrightnessPixelsT(uint8_t* pixels, size_t count, uint8_t factor) {
  const hn::Repartition<uint16_t, PixelTag> d16;
  const auto m = hn::Set(d16, factor);
  const auto lowByte = hn::Set(d16, 0x00FF), highByte = hn::Set(d16, 0xFF00);
  MapRow(pixels, pixels, count, [&](PixelVec v) {
    const auto v16 = hn::BitCast(d16, v);
    const auto even = hn::ShiftRight<8>(hn::Mul(hn::And(v16, lowByte), m));
    const auto odd = hn::And(hn::Mul(hn::ShiftRight<8>(v16), m), highByte);
    return hn::BitCast(PixelTag(), hn::Or(even, odd));
  });
}

// d = (d + s) mod 256 (wrap) or min(d + s, 255), all four bytes.
void AddImageRowsT(const PixelRows& rows, bool wrap) {
  const ByteTag d8;
  const PixelTag d;
  if (wrap) {
    BlendRows(rows, [&](PixelVec s, PixelVec dst) { return hn::BitCast(d, hn::Add(hn::BitCast(d8, dst), hn::BitCast(d8, s))); });
  } else {
    BlendRows(rows, [&](PixelVec s, PixelVec dst) {
      return hn::BitCast(d, hn::SaturatedAdd(hn::BitCast(d8, dst), hn::BitCast(d8, s)));
    });
  }
}

// Light offsets are taken from the start of the current light row. Up to
// this stride (in pixels) |dy * stride + sx| <= 129 * stride fits the 32-bit
// indices of a gather; longer rows load lane by lane with full-width offsets.
constexpr ptrdiff_t kMaxGatherStride = INT32_MAX / 129;

HWY_INLINE PixelVec LoadLight(const uint32_t* row, ptrdiff_t stride, IndexVec dy, IndexVec x) {
  const PixelTag d;
  const IndexTag di;
  if (stride <= kMaxGatherStride)
    return hn::GatherIndex(d, row, hn::Add(hn::Mul(dy, hn::Set(di, static_cast<int32_t>(stride))), x));
  HWY_ALIGN int32_t dys[HWY_MAX_BYTES / 4], xs[HWY_MAX_BYTES / 4];
  HWY_ALIGN uint32_t pixels[HWY_MAX_BYTES / 4];
  hn::Store(dy, di, dys);
  hn::Store(x, di, xs);
  for (size_t i = 0; i < hn::Lanes(d); ++i) pixels[i] = row[dys[i] * stride + xs[i]];
  return hn::Load(d, pixels);
}

// dx, dy = bytes 0 and 1 of the bump pixel as signed bytes; the light is
// taken at (x + dx, y + dy) when 0 < x + dx < width and 0 < y + dy < height,
// else at (x, y); R, G, B = max(result, light) per byte; alpha kept.
void BumpLightRowsT(const kernels::BumpLightArea& a) {
  const PixelTag d;
  const IndexTag di;
  const ByteTag d8;
  const size_t n = hn::Lanes(d);
  const size_t width = static_cast<size_t>(a.width);
  const ptrdiff_t lightStride = a.lightStride / 4;
  const IndexVec zero = hn::Zero(di), lanes = hn::Iota(di, 0);
  const IndexVec w = hn::Set(di, a.width), h = hn::Set(di, a.height);
  const PixelVec rgb = hn::Set(d, 0x00FFFFFFu);
  for (int32_t y = a.top; y < a.bottom; ++y) {
    uint8_t* result = a.result + y * a.resultStride;
    const uint8_t* bump = a.bump + y * a.bumpStride;
    const auto* light = reinterpret_cast<const uint32_t*>(a.light + y * a.lightStride);
    const IndexVec yv = hn::Set(di, y);
    // Lanes from `last` on (past the row's end in the tail) stand on column
    // `last`, so every index they form stays inside the light buffer.
    const auto lit = [&](size_t x, size_t last, PixelVec res, PixelVec bumps) {
      const IndexVec b = hn::BitCast(di, bumps);
      const IndexVec xs = hn::Min(hn::Add(hn::Set(di, static_cast<int32_t>(x)), lanes), hn::Set(di, static_cast<int32_t>(last)));
      const IndexVec dx = hn::ShiftRight<24>(hn::ShiftLeft<24>(b));
      const IndexVec dy = hn::ShiftRight<24>(hn::ShiftLeft<16>(b));
      const IndexVec sx = hn::Add(xs, dx), sy = hn::Add(yv, dy);
      const auto inside = hn::And(hn::And(hn::Gt(sx, zero), hn::Lt(sx, w)), hn::And(hn::Gt(sy, zero), hn::Lt(sy, h)));
      const PixelVec l = LoadLight(light, lightStride, hn::IfThenElseZero(inside, dy), hn::IfThenElse(inside, sx, xs));
      const PixelVec brighter = hn::BitCast(d, hn::Max(hn::BitCast(d8, res), hn::BitCast(d8, l)));
      return hn::Or(hn::And(brighter, rgb), hn::AndNot(rgb, res));
    };
    auto* r32 = reinterpret_cast<uint32_t*>(result);
    const auto* b32 = reinterpret_cast<const uint32_t*>(bump);
    size_t x = 0;
    for (; x + n <= width; x += n) hn::StoreU(lit(x, width - 1, hn::LoadU(d, r32 + x), hn::LoadU(d, b32 + x)), d, r32 + x);
    if (x == width) continue;
    RowTail<uint32_t> rTail(r32 + x, width - x);
    const RowTail<uint32_t> bTail(b32 + x, width - x);
    rTail.Store(lit(x, width - 1, rTail.Load(d), bTail.Load(d)), d);
    rTail.CopyTo(r32 + x);
  }
}

// The neighbour index i = x + 1 or x + 2 of a pixel: beyond the last index
// it is reduced by that index, so last + 1 becomes 1 and last + 2 becomes 2.
// With fewer than three columns (or rows) that still lies outside; such an
// index is clamped to the last one so nothing outside is read: a single
// column gives dx = 0, two columns give h(0) - h(1) in column 0 and 0 in
// column 1 (likewise for rows and dy).
HWY_INLINE size_t Neighbour(size_t i, size_t last) {
  if (i <= last) return i;
  i -= last;
  return i <= last ? i : last;
}

// For each pixel (x, y), centred on (x + 1, y + 1):
//   dx = (h(x, y + 1) - h(x + 2, y + 1)) mod 256,
//   dy = (h(x + 1, y) - h(x + 1, y + 2)) mod 256,
// neighbour indices as above; map = (dx, dy, 0, alpha), or 0 where alpha = 0.
void BumpSlopesT(const uint8_t* heights, uint8_t* map, int32_t width, int32_t height) {
  const PixelTag d;
  const size_t n = hn::Lanes(d);
  const PixelVec low = hn::Set(d, 0xFFu), alphaMask = hn::Set(d, 0xFF000000u);
  const auto* h32 = reinterpret_cast<const uint32_t*>(heights);
  auto* m32 = reinterpret_cast<uint32_t*>(map);
  const size_t w = static_cast<size_t>(width), lastRow = static_cast<size_t>(height) - 1;
  // Columns before w - 2 reach both right neighbours without wrapping.
  const size_t plain = w > 2 ? w - 2 : 0;
  for (size_t y = 0; y <= lastRow; ++y) {
    const uint32_t* row = h32 + y * w;
    const uint32_t* row1 = h32 + Neighbour(y + 1, lastRow) * w;
    const uint32_t* row2 = h32 + Neighbour(y + 2, lastRow) * w;
    uint32_t* out = m32 + y * w;
    size_t x = 0;
    for (; x + n <= plain; x += n) {
      const PixelVec dx = hn::And(hn::Sub(hn::LoadU(d, row1 + x), hn::LoadU(d, row1 + x + 2)), low);
      const PixelVec dy = hn::And(hn::Sub(hn::LoadU(d, row + x + 1), hn::LoadU(d, row2 + x + 1)), low);
      const PixelVec alpha = hn::And(hn::LoadU(d, out + x), alphaMask);
      hn::StoreU(hn::IfThenZeroElse(hn::Eq(alpha, hn::Zero(d)), hn::Or(hn::Or(dx, hn::ShiftLeft<8>(dy)), alpha)), d, out + x);
    }
    // The rest of the row, the two wrapping columns included.
    for (; x < w; ++x) {
      const size_t x1 = Neighbour(x + 1, w - 1), x2 = Neighbour(x + 2, w - 1);
      const uint32_t dx = (row1[x] - row1[x2]) & 0xFFu, dy = (row[x1] - row2[x1]) & 0xFFu;
      const uint32_t alpha = out[x] & 0xFF000000u;
      out[x] = alpha == 0 ? 0 : (dx | dy << 8 | alpha);
    }
  }
}

}  // namespace tbt::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace tbt::kernels {

HWY_EXPORT(ApplyCurvePixelsT);
HWY_EXPORT(GrayscalePixelsT);
HWY_EXPORT(ScaleBrightnessPixelsT);
HWY_EXPORT(AddImageRowsT);
HWY_EXPORT(BumpLightRowsT);
HWY_EXPORT(BumpSlopesT);

void ApplyCurvePixels(uint8_t* pixels, size_t count, const uint8_t* table) {
  HWY_DYNAMIC_DISPATCH(ApplyCurvePixelsT)(pixels, count, table);
}
void GrayscalePixels(uint8_t* pixels, size_t count) { HWY_DYNAMIC_DISPATCH(GrayscalePixelsT)(pixels, count); }
void ScaleBrightnessPixels(uint8_t* pixels, size_t count, uint8_t factor) {
  HWY_DYNAMIC_DISPATCH(ScaleBrightnessPixelsT)(pixels, count, factor);
}
void AddImageRows(const PixelRows& rows, bool wrap) { HWY_DYNAMIC_DISPATCH(AddImageRowsT)(rows, wrap); }
void BumpLightRows(const BumpLightArea& area) { HWY_DYNAMIC_DISPATCH(BumpLightRowsT)(area); }
void BumpSlopes(const uint8_t* heights, uint8_t* map, int32_t width, int32_t height) {
  HWY_DYNAMIC_DISPATCH(BumpSlopesT)(heights, map, width, height);
}

}  // namespace tbt::kernels
#endif
