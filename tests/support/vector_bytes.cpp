/*
 * Reports how many bytes a vector holds on the instruction set Highway picks at run time, from a
 * function compiled once per target.
 */
#include "support/vector_bytes.h"

#undef HWY_TARGET_INCLUDE
// foreach_target.h includes this path again for each further target.
#define HWY_TARGET_INCLUDE "support/vector_bytes.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace tbt::testing::HWY_NAMESPACE {

size_t VectorBytesT() { return hwy::HWY_NAMESPACE::Lanes(hwy::HWY_NAMESPACE::ScalableTag<uint8_t>()); }

}  // namespace tbt::testing::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace tbt::testing {

HWY_EXPORT(VectorBytesT);

size_t ActiveVectorBytes() { return HWY_DYNAMIC_DISPATCH(VectorBytesT)(); }

}  // namespace tbt::testing
#endif
