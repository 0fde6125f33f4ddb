// Rounding as the library's formulas use it: Round sends halves to the even
// neighbour, Trunc cuts toward zero. "Extended precision" is x87's format
// (64-bit significand, every operation rounded once to nearest even): long
// double on x86-64, and X87Extended (MPFR) where long double is another
// format, such as aarch64's 113-bit one.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <numbers>

#define TBT_NATIVE_X87_EXTENDED (LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384 && LDBL_MIN_EXP == -16381)
#if !TBT_NATIVE_X87_EXTENDED
#include "x87_extended.h"
#endif

#include "errors.h"

namespace tbt {

#if TBT_NATIVE_X87_EXTENDED
using Extended = long double;

// The operations of <cmath> that the library uses, named as X87Extended's.
inline Extended Truncated(Extended x) { return std::trunc(x); }
inline Extended NearestEven(Extended x) { return std::nearbyint(x); }  // the default rounding mode
inline Extended Remainder(Extended x, Extended y) { return std::fmod(x, y); }
inline Extended Sin(Extended x) { return std::sin(x); }
inline Extended Cos(Extended x) { return std::cos(x); }
inline Extended Abs(Extended x) { return std::fabs(x); }
inline bool IsFinite(Extended x) { return std::isfinite(x); }
inline Extended ExtendedPi() { return std::numbers::pi_v<long double>; }
// A whole value to a 64-bit integer as the processor converts it: NaN and
// values out of range give the "integer indefinite" INT64_MIN. Written out,
// because the C++ conversion is undefined there.
inline int64_t ToInt64(Extended whole) {
  constexpr Extended kLimit = 9223372036854775808.0L;  // 2^63
  return whole >= -kLimit && whole < kLimit ? static_cast<int64_t>(whole) : INT64_MIN;
}
inline int64_t Round(Extended x) { return ToInt64(std::nearbyint(x)); }
inline int64_t Trunc(Extended x) { return ToInt64(std::trunc(x)); }
#else
using Extended = X87Extended;
inline Extended ExtendedPi() { return X87Extended::Pi(); }
#endif

// Trunc(a / b) * b + b, the quotient in floating point: for a >= 0 and b > 0
// the smallest multiple of b above a. b = 0 raises "Floating point division
// by zero"; a result beyond 32 bits wraps.
inline int32_t NextMultiple(int32_t a, int32_t b) {
  if (b == 0) throw EZeroDivide();
  return static_cast<int32_t>(Trunc(Extended(a) / b) * b + b);
}

}  // namespace tbt
