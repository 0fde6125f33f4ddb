// Angles in steps of 1/1024 turn for the rotated drawing: a quarter-turn
// sine table, sine and cosine by step, and radians to steps.
#pragma once

#include <array>
#include <cstdint>

namespace tbt {

// Entry i holds sin(i * pi / 512) for i = 0..255 (the angle formed in
// extended precision, the sine rounded to single precision). Built before
// main, ahead of every other static initialiser, and read-only afterwards;
// there is no entry for 256.
extern const std::array<float, 256> SineTable;

// K = 512 / pi as the nearest single (0x4322F983).
inline constexpr float kStepsPerRadian = 162.9746551513672f;

// Round(K * x): the product in extended precision, halves to even. The
// result is reduced modulo 2^32 into a signed 32-bit value, which keeps the
// angle (1024 divides 2^32) for any finite x; NaN and infinities give 0.
int32_t RadToSteps(float x);
// Sine of s steps (1024 per turn) from the table, mirrored as 255 - (i and
// 255) in the second and fourth quarters: SinSteps(256) = T[255] = 0.9999812.
float SinSteps(int32_t s);
// SinSteps(s + 256), the sum wrapping around modulo 2^32.
float CosSteps(int32_t s);

}  // namespace tbt
