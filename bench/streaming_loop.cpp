#include "streaming_loop.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "streaming_loop.cpp"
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
namespace tbt::bench {

HWY_EXPORT(StreamingRowsT);

void StreamingLoop(const TBT& src, TBT& dst, int32_t srcTop) {
  // The whole buffer as one row: no per-row overhead in the limit.
  const int32_t pixels = dst.Width * dst.Height;
  const uint8_t* first = src.Bits + int64_t{srcTop} * src.LineSize;
  HWY_DYNAMIC_DISPATCH(StreamingRowsT)(PixelRows{first, 0, dst.Bits, 0, pixels, 1});
}

}  // namespace tbt::bench
#endif
