// Operations that Highway 1.0.3 lacks, bridged here once per target so that
// an upgrade touches only this file; each names the operation of a newer
// Highway that replaces it. x86 targets use the instruction itself; the
// portable target composes it from operations Highway has. The lane tests
// built on AVX-512's masks are in avx512_masks-inl.h.
// Include inside a per-target compilation (after hwy/highway.h).

// Whether the target being compiled has AVX-512's masks and ternary logic.
// Evaluated where it is used, so one definition serves every target.
#ifndef TBT_AVX512_TARGET
#define TBT_AVX512_TARGET (HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL)
#endif

#if defined(TBT_HWY_COMPAT_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef TBT_HWY_COMPAT_INL_H_
#undef TBT_HWY_COMPAT_INL_H_
#else
#define TBT_HWY_COMPAT_INL_H_
#endif

#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace tbt::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if TBT_AVX512_TARGET
#define TBT_X86_OP(name) _mm512_##name
#elif HWY_TARGET == HWY_AVX2
#define TBT_X86_OP(name) _mm256_##name
#elif HWY_TARGET == HWY_SSSE3 || HWY_TARGET == HWY_SSE4
#define TBT_X86_OP(name) _mm_##name
#endif

// Per 16-bit lane: w.lo * v.lo + w.hi * v.hi, the w bytes unsigned and the
// v bytes signed (x86 pmaddubsw). Callers keep the sum within int16: the
// instruction would saturate, the portable form would wrap.
// Newer Highway: hn::SatWidenMulPairwiseAdd(di16, w, v), which saturates on
// every target.
template <class DI16, class VU8, class VI8>
HWY_INLINE hn::Vec<DI16> MulAddBytePairs(DI16 di16, VU8 w, VI8 v) {
#ifdef TBT_X86_OP
  (void)di16;
  return hn::Vec<DI16>{TBT_X86_OP(maddubs_epi16)(w.raw, v.raw)};
#else
  const hn::RebindToUnsigned<DI16> du16;
  const auto w16 = hn::BitCast(di16, w), v16 = hn::BitCast(di16, v);
  const auto wLo = hn::BitCast(di16, hn::And(hn::BitCast(du16, w16), hn::Set(du16, 0x00FF)));
  const auto wHi = hn::BitCast(di16, hn::ShiftRight<8>(hn::BitCast(du16, w16)));
  const auto vLo = hn::ShiftRight<8>(hn::ShiftLeft<8>(v16));  // sign-extends the low byte
  const auto vHi = hn::ShiftRight<8>(v16);
  return hn::Add(hn::Mul(wLo, vLo), hn::Mul(wHi, vHi));
#endif
}

// Per 128-bit block: the eight 16-bit lanes of lo, then those of hi, each
// narrowed to a byte with signed saturation (x86 packsswb).
// Newer Highway: hn::ReorderDemote2To(di8, lo, hi) from int16 to int8, which
// is this instruction on x86; elsewhere it may order the lanes across
// blocks, so check the order before replacing this on vectors wider than one
// block.
template <class DI8, class VI16>
HWY_INLINE hn::Vec<DI8> PackBlocksI16(DI8 di8, VI16 lo, VI16 hi) {
#ifdef TBT_X86_OP
  (void)di8;
  return hn::Vec<DI8>{TBT_X86_OP(packs_epi16)(lo.raw, hi.raw)};
#else
  const hn::Repartition<int16_t, DI8> di16;
  const auto clamp = [&](VI16 v) { return hn::BitCast(di8, hn::Min(hn::Max(v, hn::Set(di16, -128)), hn::Set(di16, 127))); };
  const auto loBytes = clamp(lo), hiBytes = clamp(hi);
  if constexpr (hn::MaxLanes(DI8()) <= 16) {
    // One block per vector: its even bytes are the lanes' low bytes.
    return hn::ConcatEven(di8, hiBytes, loBytes);
  } else {
    // Each block's even bytes into its lower half, then the lower halves of
    // lo's and hi's blocks side by side.
    const hn::Repartition<uint8_t, DI8> du8;
    const hn::Repartition<uint64_t, DI8> du64;
    HWY_ALIGN static constexpr uint8_t kEvenBytes[16] = {0,    2,    4,    6,    8,    10,   12,   14,
                                                         0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80};
    const auto evens = hn::LoadDup128(du8, kEvenBytes);
    const auto half = [&](hn::Vec<DI8> v) { return hn::BitCast(du64, hn::TableLookupBytesOr0(hn::BitCast(du8, v), evens)); };
    return hn::BitCast(di8, hn::InterleaveLower(du64, half(loBytes), half(hiBytes)));
  }
#endif
}

#undef TBT_X86_OP

}  // namespace tbt::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif  // TBT_HWY_COMPAT_INL_H_
