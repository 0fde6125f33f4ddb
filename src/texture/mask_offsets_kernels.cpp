// Per-target kernel of MaskOffsets, byte for byte the double formula; the
// exhaustive test in tests/texture proves the integer form below.
#include "texture/mask_offsets_kernels.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "texture/mask_offsets_kernels.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"
#include "pixel/pixel_loop-inl.h"
#include "pixel/blend_math-inl.h"

HWY_BEFORE_NAMESPACE();
namespace tbt::HWY_NAMESPACE {

using OffsetTag = hn::RebindToSigned<PixelTag>;
using OffsetVec = hn::Vec<OffsetTag>;

// Trunc(v * fl(k / 255)) for a signed byte v and k in 0..255, fl the nearest
// double, the product exact. With |v| k = 255 q + r: for r > 0 the exact
// product lies at least 1/255 from an integer, far beyond fl's error, so the
// magnitude is q; for r = 0 it is q, less 1 where fl(k / 255) < k / 255.
// k / 255 repeats k's eight bits in binary, so the first bit rounded away
// is bit (b + 2) mod 8 of k, b its bit length: 0 (rounded down) for every
// k < 32, and for larger k where bit 0 (b = 6), 1 (b = 7) or 2 (b = 8) is 0.
// Hence |result| = max(|v| k - low(k), 0) / 255, low(k) = 1 when rounded
// down, and x / 255 = (x * 0x8081) >> 23 for x below 2^16.
HWY_INLINE OffsetVec ScaleOffset(OffsetVec v, OffsetVec k, OffsetVec low) {
  const OffsetTag d;
  const OffsetVec product = hn::Max(hn::Sub(hn::Mul(hn::Abs(v), k), low), hn::Zero(d));
  const OffsetVec q = hn::ShiftRight<23>(hn::Mul(product, hn::Set(d, 0x8081)));
  return hn::IfThenElse(hn::Lt(v, hn::Zero(d)), hn::Neg(q), q);
}

void MaskOffsetsRowT(const uint8_t* heights, uint8_t* offsets, size_t count) {
  const OffsetTag d;
  BlendRow(heights, offsets, count, [&](PixelVec f, PixelVec g) {
    const OffsetVec gi = hn::BitCast(d, g);
    const OffsetVec k = hn::BitCast(d, hn::Min(AlphaOf(f), AlphaOf(g)));
    // The bit of k that decides low(k): 4, 2 or 1 by k's top set bit of the
    // three, none below 32.
    const OffsetVec top = hn::ShiftRight<5>(k);
    const OffsetVec bit = hn::IfThenElse(hn::Gt(top, hn::Set(d, 3)), hn::Set(d, 4),
                                         hn::IfThenElse(hn::Gt(top, hn::Set(d, 1)), hn::Set(d, 2), top));
    const OffsetVec low = hn::IfThenElseZero(hn::Eq(hn::And(k, bit), hn::Zero(d)), hn::Set(d, 1));
    const OffsetVec x = ScaleOffset(hn::ShiftRight<24>(hn::ShiftLeft<24>(gi)), k, low);
    const OffsetVec y = ScaleOffset(hn::ShiftRight<24>(hn::ShiftLeft<16>(gi)), k, low);
    const OffsetVec byte = hn::Set(d, 0xFF);
    const OffsetVec masked = hn::Or(hn::And(gi, hn::Set(d, static_cast<int32_t>(0xFFFF0000u))),
                                    hn::Or(hn::And(x, byte), hn::ShiftLeft<8>(hn::And(y, byte))));
    return hn::BitCast(PixelTag(), hn::IfThenZeroElse(hn::Eq(k, hn::Zero(d)), masked));
  });
}

}  // namespace tbt::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace tbt::kernels {

HWY_EXPORT(MaskOffsetsRowT);

void MaskOffsetsRow(const uint8_t* heights, uint8_t* offsets, size_t count) {
  HWY_DYNAMIC_DISPATCH(MaskOffsetsRowT)(heights, offsets, count);
}

}  // namespace tbt::kernels
#endif
