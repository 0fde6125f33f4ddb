/*
 * XORs a stretch of source rows into the destination, through the dispatched vector kernel or a
 * plain byte loop. The kernel is compiled once per target, the entry points under HWY_ONCE a
 * single time.
 */
#include "pixel/streaming_loop.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "pixel/streaming_loop.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"
#include "pixel/pixel_loop-inl.h"

HWY_BEFORE_NAMESPACE();
namespace tbt::HWY_NAMESPACE {

void StreamingRowsT(const PixelRows& rows) {
  BlendRows(rows, [](PixelVec s, PixelVec d) { return hn::Xor(s, d); });
}

}  // namespace tbt::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace tbt {

HWY_EXPORT(StreamingRowsT);

void StreamingLoop(ConstPixelView src, PixelView dst, int32_t srcTop) {
  const int32_t pixels = dst.Width * dst.Height;
  const uint8_t* first = src.Bits + int64_t{srcTop} * src.LineSize;
  // With height 1 the zero strides have no effect: 256 x 256 becomes one row of 65536 pixels, so
  // the source rows must be gap-free too.
  HWY_DYNAMIC_DISPATCH(StreamingRowsT)(PixelRows{first, 0, dst.Bits, 0, pixels, 1});
}

void PlainStreamingLoop(ConstPixelView src, PixelView dst, int32_t srcTop) {
  // Distinct buffers: restrict lets the compiler vectorise without a
  // run-time overlap check.
  const uint8_t* __restrict s = src.Bits + int64_t{srcTop} * src.LineSize;
  uint8_t* __restrict d = dst.Bits;
  // Counted in 64 bits: 30000 x 20000 pixels already take 2400000000 bytes, more than int32_t
  // holds.
  const int64_t bytes = int64_t{dst.Width} * dst.Height * 4;
  for (int64_t i = 0; i < bytes; ++i) d[i] ^= s[i];
}

}  // namespace tbt
#endif
