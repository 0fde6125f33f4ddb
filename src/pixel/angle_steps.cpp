#include "pixel/angle_steps.h"

#include <cmath>

#include "platform/numeric.h"

namespace tbt {

namespace {

std::array<float, 256> BuildSineTable() {
  std::array<float, 256> table{};
  // pi in extended precision; i * pi / 512 and its sine in extended, then
  // rounded once to single.
  const Extended pi = ExtendedPi();
  for (int i = 0; i < 256; ++i) table[i] = static_cast<float>(Sin(static_cast<Extended>(i) * pi / 512));
  return table;
}

}  // namespace

// Priority 101 runs before every initialiser without a priority, so code
// that draws from a static initialiser elsewhere still finds the table.
__attribute__((init_priority(101))) const std::array<float, 256> SineTable = BuildSineTable();

int32_t RadToSteps(float x) {
  const Extended product = static_cast<Extended>(kStepsPerRadian) * static_cast<Extended>(x);
  if (!IsFinite(product)) return 0;
  // Halves to even (the default rounding mode). The rounded value is an
  // integer held exactly; reducing it modulo 2^32 is exact as well.
  const Extended rounded = Remainder(NearestEven(product), Extended(4294967296.0));
  return static_cast<int32_t>(static_cast<uint32_t>(Trunc(rounded)));
}

float SinSteps(int32_t s) {
  bool negative = s < 0;
  // |s| in unsigned arithmetic, so that INT32_MIN has a magnitude too.
  const uint32_t a = negative ? 0u - static_cast<uint32_t>(s) : static_cast<uint32_t>(s);
  const uint32_t q = a >> 8;
  uint32_t i = a & 1023;
  if (q & 2) {
    i &= 511;
    negative = !negative;
  }
  if (q & 1) i = 255 - (i & 255);
  const float t = SineTable[i];
  return negative ? -t : t;
}

float CosSteps(int32_t s) { return SinSteps(static_cast<int32_t>(static_cast<uint32_t>(s) + 256u)); }

}  // namespace tbt
