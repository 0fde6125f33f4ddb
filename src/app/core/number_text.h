// Measurements as text: fixed decimals and pixel rates with a unit.
#pragma once

#include <cstdint>
#include <string>

namespace tbt {

// Value rounded to four decimals (halves to even), then written with exactly
// Decimals digits after "." (halves away from zero at the last digit).
std::string FormatNum(double Value, int32_t Decimals);

// A fraction as a percentage with Decimals digits after ".": 0.125 is "12.5%".
std::string PercentText(double Fraction, int32_t Decimals = 1);

// The unit a rate in pixels per second is shown in, by one rule for every
// table and chart: pix/s up to 1126, Kpix/s (2^10) up to 1126000, Mpix/s
// (2^20) up to 2^30, Gpix/s (2^30) above; a chart's axis goes on with
// Tpix/s, Ppix/s and Epix/s above each further 2^10.
struct RateUnit {
  const char* Name;
  double Size;  // pixels per second in one unit
};
RateUnit RateUnitOf(double Rate);

// A rate in pixels per second with its unit (pix/s, Kpix/s, Mpix/s, Gpix/s).
// The rate is 64-bit so that rates of 2^31 pixels per second and more, which
// the vector blends reach, keep their value.
std::string PixRateText(int64_t Rate);

// What the binary units of PixRateText mean, for the notes under tables and
// charts.
inline constexpr const char* kBinaryUnitsNote = "1 Gpix = 2^30 pixels, 1 Mpix = 2^20, 1 Kpix = 2^10";

// Pixels x fps, truncated toward zero; saturated instead of overflowing:
// the fill rate in whole pixels per second that its text shows.
int64_t FillRate(int64_t Pixels, double Fps);

// What the table shows for a rate that cannot be computed (a measured time
// of zero seconds).
inline constexpr const char* kNoRateText = "n/a";

}  // namespace tbt
