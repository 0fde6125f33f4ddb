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

void StreamingLoop(const TBT& src, TBT& dst) {
  const int32_t pixels = src.Width * src.Height;
  HWY_DYNAMIC_DISPATCH(StreamingRowsT)(PixelRows{src.Bits, 0, dst.Bits, 0, pixels, 1});
}

void PlainStreamingLoop(const TBT& src, TBT& dst) {
  // Distinct buffers: restrict lets the compiler vectorise without a
  // run-time overlap check.
  const uint8_t* __restrict s = src.Bits;
  uint8_t* __restrict d = dst.Bits;
  const int64_t bytes = src.ByteCount();
  for (int64_t i = 0; i < bytes; ++i) d[i] ^= s[i];
}

}  // namespace tbt
#endif
