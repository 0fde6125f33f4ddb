// Lane tests of v & bits built on AVX-512's masks, with the form every other
// target tests cheapest. Include inside a per-target compilation (after
// hwy/highway.h).
#if defined(TBT_AVX512_MASKS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef TBT_AVX512_MASKS_INL_H_
#undef TBT_AVX512_MASKS_INL_H_
#else
#define TBT_AVX512_MASKS_INL_H_
#endif

#include "hwy/highway.h"
#include "pixel/hwy_compat-inl.h"

HWY_BEFORE_NAMESPACE();
namespace tbt::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Both below test the lanes of v & bits in the form each target tests
// cheapest: AVX-512 for lanes where it is not 0, in one instruction
// (vptestmd) whose mask one masked ternary-logic instruction then uses;
// AVX2, which compares only for equality, for lanes where it is 0. Inlined
// together, they share that one test.

// Whether v & bits is 0 in every lane: a vector its callers may leave alone
// whole (the transparent areas of sprites). Both forms are Highway
// operations already: an upgrade leaves this as it is.
template <class V>
HWY_INLINE bool NoLaneHasBits(V v, V bits) {
  const hn::DFromV<V> dv;
#if TBT_AVX512_TARGET
  return hn::AllFalse(dv, hn::TestBit(v, bits));
#else
  return hn::AllTrue(dv, hn::Eq(hn::And(v, bits), hn::Zero(dv)));
#endif
}

// Per 32-bit lane: d where v & bits is 0; elsewhere the bits of d selected
// by keep and those of value for the rest. Other than AVX-512, the lane
// mask and keep make one byte mask, take, for d ^ ((d ^ value) & take).
// Highway has no operation that hands a mask to the ternary-logic
// instruction: hn::IfThenElse(hn::TestBit(v, bits), hn::IfVecThenElse(keep,
// d, value), d) is the same in Highway's terms, in two instructions.
template <class V>
HWY_INLINE V MergeWhereLaneHasBits(V v, V bits, V d, V keep, V value) {
  const hn::DFromV<V> dv;
#if TBT_AVX512_TARGET
  // Truth table of (d, keep, value) -> keep ? d : value.
  return V{_mm512_mask_ternarylogic_epi32(d.raw, hn::TestBit(v, bits).raw, keep.raw, value.raw, 0xE2)};
#else
  const V take = hn::AndNot(hn::VecFromMask(dv, hn::Eq(hn::And(v, bits), hn::Zero(dv))), hn::Not(keep));
  return hn::Xor(d, hn::And(hn::Xor(d, value), take));
#endif
}

}  // namespace tbt::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif  // TBT_AVX512_MASKS_INL_H_
