// Rounding as the library's formulas use it: Round sends halves to the even
// neighbour, Trunc cuts toward zero. "Extended precision" is long double,
// 80-bit on x86-64 Linux.
#pragma once

#include <cmath>
#include <cstdint>

#include "platform/errors.h"

namespace tbt {

using Extended = long double;

inline int64_t Round(Extended x) { return static_cast<int64_t>(std::nearbyint(x)); }
inline int64_t Trunc(Extended x) { return static_cast<int64_t>(std::trunc(x)); }

// Trunc(a / b) * b + b, the quotient in floating point: for a >= 0 and b > 0
// the smallest multiple of b above a. b = 0 raises "Floating point division
// by zero"; a result beyond 32 bits wraps.
inline int32_t NextMultiple(int32_t a, int32_t b) {
  if (b == 0) throw EZeroDivide();
  return static_cast<int32_t>(Trunc(Extended(a) / b) * b + b);
}

}  // namespace tbt
