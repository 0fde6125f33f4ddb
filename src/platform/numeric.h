// Rounding as the library's formulas use it: Round sends halves to the even
// neighbour, Trunc cuts toward zero. "Extended precision" is long double,
// 80-bit on x86-64 Linux.
#pragma once

#include <cmath>
#include <cstdint>

namespace tbt {

using Extended = long double;

inline int64_t Round(Extended x) { return static_cast<int64_t>(std::nearbyint(x)); }
inline int64_t Trunc(Extended x) { return static_cast<int64_t>(std::trunc(x)); }

}  // namespace tbt
