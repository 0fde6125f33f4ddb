// Measurements as text: fixed decimals and pixel rates with a unit.
#pragma once

#include <cstdint>
#include <string>

namespace tbt {

// Value rounded to four decimals (halves to even), then written with exactly
// Decimals digits after "." (halves away from zero at the last digit).
std::string FormatNum(double Value, int32_t Decimals);

// A rate in pixels per second with its unit (pix/s, Kpix/s, Mpix/s, Gpix/s).
// The rate is 64-bit so that rates of 2^31 pixels per second and more, which
// the vector blends reach, keep their value.
std::string PixRateText(int64_t Rate);

// What the binary units of PixRateText mean, for the notes under tables and
// charts.
inline constexpr const char* kBinaryUnitsNote = "1 Gpix = 2^30 pixels, 1 Mpix = 2^20, 1 Kpix = 2^10";

// Pixels x fps, truncated toward zero; saturated instead of overflowing.
int64_t FillRate(int64_t Pixels, double Fps);

// What the table shows for a rate that cannot be computed (a measured time
// of zero seconds).
inline constexpr const char* kNoRateText = "n/a";

}  // namespace tbt
