// Row walking shared by the pixel kernels: whole vectors of 32-bit pixels,
// then the row's tail through a small stack copy so that no load or store
// ever leaves the buffers. Include inside a per-target namespace.
#if defined(TBT_PIXEL_LOOP_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef TBT_PIXEL_LOOP_INL_H_
#undef TBT_PIXEL_LOOP_INL_H_
#else
#define TBT_PIXEL_LOOP_INL_H_
#endif

#include <cstring>

#include "hwy/highway.h"
#include "pixel/clip.h"
#include "pixel/hwy_compat-inl.h"

HWY_BEFORE_NAMESPACE();
namespace tbt::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using PixelTag = hn::ScalableTag<uint32_t>;
using PixelVec = hn::Vec<PixelTag>;

// The last elements of a row, fewer than one vector, copied to the stack
// with zeros after them: whole-vector loads and stores there never leave the
// row's buffer, and CopyTo writes back only the row's own elements.
template <typename T>
class RowTail {
 public:
  // Zeros only, for an output that is not read.
  explicit RowTail(size_t count) : count_(count) {}
  RowTail(const T* row, size_t count) : count_(count) { std::memcpy(lanes_, row, count * sizeof(T)); }

  template <class D>
  hn::Vec<D> Load(D d) const {
    return hn::Load(d, lanes_);
  }
  template <class D>
  void Store(hn::Vec<D> v, D d) {
    hn::Store(v, d, lanes_);
  }
  void CopyTo(T* row) const { std::memcpy(row, lanes_, count_ * sizeof(T)); }

 private:
  HWY_ALIGN T lanes_[HWY_MAX_BYTES / sizeof(T)] = {};
  size_t count_;
};

// op(src, dst) returns the new destination pixels.
template <class Op>
HWY_INLINE void BlendRow(const uint8_t* src, uint8_t* dst, size_t width, const Op& op) {
  const PixelTag d;
  const size_t n = hn::Lanes(d);
  auto* s32 = reinterpret_cast<const uint32_t*>(src);
  auto* d32 = reinterpret_cast<uint32_t*>(dst);
  size_t x = 0;
  for (; x + 2 * n <= width; x += 2 * n) {
    const PixelVec s0 = hn::LoadU(d, s32 + x), s1 = hn::LoadU(d, s32 + x + n);
    const PixelVec d0 = hn::LoadU(d, d32 + x), d1 = hn::LoadU(d, d32 + x + n);
    hn::StoreU(op(s0, d0), d, d32 + x);
    hn::StoreU(op(s1, d1), d, d32 + x + n);
  }
  for (; x + n <= width; x += n) hn::StoreU(op(hn::LoadU(d, s32 + x), hn::LoadU(d, d32 + x)), d, d32 + x);
  if (x == width) return;
  const RowTail<uint32_t> sTail(s32 + x, width - x);
  RowTail<uint32_t> dTail(d32 + x, width - x);
  dTail.Store(op(sTail.Load(d), dTail.Load(d)), d);
  dTail.CopyTo(d32 + x);
}

// op(in) returns the output pixels; out may not be read.
template <class Op>
HWY_INLINE void MapRow(const uint8_t* in, uint8_t* out, size_t width, const Op& op) {
  const PixelTag d;
  const size_t n = hn::Lanes(d);
  auto* i32 = reinterpret_cast<const uint32_t*>(in);
  auto* o32 = reinterpret_cast<uint32_t*>(out);
  size_t x = 0;
  for (; x + n <= width; x += n) hn::StoreU(op(hn::LoadU(d, i32 + x)), d, o32 + x);
  if (x == width) return;
  RowTail<uint32_t> tail(i32 + x, width - x);
  tail.Store(op(tail.Load(d)), d);
  tail.CopyTo(o32 + x);
}

// row(src, dst, width) for each row of a blit. Rows that follow one another
// without a gap in both buffers (a blit as wide as both images) go as one
// long row: no per-row tail or loop restart.
template <class Row>
HWY_INLINE void ForEachRow(const PixelRows& r, const Row& row) {
  const ptrdiff_t rowBytes = static_cast<ptrdiff_t>(r.width) * 4;
  if (r.height > 1 && r.srcStride == rowBytes && r.dstStride == rowBytes) {
    row(r.src, r.dst, static_cast<size_t>(r.width) * static_cast<size_t>(r.height));
    return;
  }
  for (int32_t y = 0; y < r.height; ++y) row(r.src + y * r.srcStride, r.dst + y * r.dstStride, static_cast<size_t>(r.width));
}

// The row is inlined by force: left to itself the compiler keeps it a
// function of its own, which reaches the blend's constants through the
// closure on every vector, and the blends are slower (bench/,
// BM_DrawAlphaMMX/256/256 and BM_SpriteDrawAlphaMMX/64 on AVX2; the figures
// are in the README).
template <class Op>
HWY_INLINE void BlendRows(const PixelRows& r, const Op& op) {
  ForEachRow(r, [&](const uint8_t* src, uint8_t* dst, size_t width)
                    __attribute__((always_inline)) { BlendRow(src, dst, width, op); });
}

// Copies the source pixels for which show(src) is true and leaves the rest.
// With AVX-512's masked loads and stores the destination is never read.
template <class Show>
HWY_INLINE void CopyRowsWhere(const PixelRows& r, const Show& show) {
#if TBT_AVX512_TARGET
  ForEachRow(r, [&](const uint8_t* src, uint8_t* dst, size_t width) {
    const PixelTag d;
    const size_t n = hn::Lanes(d);
    auto* s32 = reinterpret_cast<const uint32_t*>(src);
    auto* d32 = reinterpret_cast<uint32_t*>(dst);
    size_t x = 0;
    // Whole vectors to show are stored plainly: masked stores cost more.
    const auto store = [&](PixelVec s, size_t at) {
      const auto m = show(s);
      if (hn::AllTrue(d, m)) {
        hn::StoreU(s, d, d32 + at);
      } else {
        hn::BlendedStore(s, m, d, d32 + at);
      }
    };
    for (; x + 2 * n <= width; x += 2 * n) {
      const PixelVec s0 = hn::LoadU(d, s32 + x), s1 = hn::LoadU(d, s32 + x + n);
      store(s0, x);
      store(s1, x + n);
    }
    for (; x + n <= width; x += n) store(hn::LoadU(d, s32 + x), x);
    if (x == width) return;
    const auto inRow = hn::FirstN(d, width - x);
    const PixelVec s = hn::MaskedLoad(inRow, d, s32 + x);
    hn::BlendedStore(s, hn::And(inRow, show(s)), d, d32 + x);
  });
#else
  BlendRows(r, [&](PixelVec s, PixelVec d) { return hn::IfThenElse(show(s), s, d); });
#endif
}

}  // namespace tbt::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif  // TBT_PIXEL_LOOP_INL_H_
