#include "app/core/number_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/numeric.h"

namespace tbt {

std::string FormatNum(double Value, int32_t Decimals) {
  const int places = Decimals < 0 ? 0 : Decimals;
  const Extended scaled = static_cast<Extended>(Value) * 10000;
  if (!(Abs(scaled) < Extended(0x1p62))) {
    // Beyond the 64-bit range, or not a number: printed as it is.
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*f", places, Value);
    return buf;
  }
  const int64_t k = Round(scaled);  // an exact count of ten-thousandths
  // |k| in units of the last written digit, halves away from zero; places
  // beyond four only append zeros.
  const int digits = places < 4 ? places : 4;
  uint64_t units = static_cast<uint64_t>(std::llabs(k));
  uint64_t divisor = 1;
  for (int i = digits; i < 4; ++i) divisor *= 10;
  units = units / divisor + (2 * (units % divisor) >= divisor ? 1 : 0);
  uint64_t scale = 1;
  for (int i = 0; i < digits; ++i) scale *= 10;

  std::string text = std::to_string(units / scale);
  if (places > 0) {
    char fraction[24];
    std::snprintf(fraction, sizeof fraction, "%0*llu", digits, static_cast<unsigned long long>(units % scale));
    text += "." + std::string(fraction, static_cast<size_t>(digits)) + std::string(static_cast<size_t>(places - digits), '0');
  }
  // No "-0.00": a value that rounds to zero is written without a sign.
  return (k < 0 && units != 0 ? "-" : "") + text;
}

std::string PixRateText(int64_t Rate) {
  if (Rate > 1073741824) return FormatNum(static_cast<double>(Rate) / 1073741824.0, 3) + " Gpix/s";
  if (Rate > 1126000) return FormatNum(static_cast<double>(Rate) / 1048576.0, 3) + " Mpix/s";
  if (Rate > 1126) return std::to_string(Rate / 1024) + " Kpix/s";
  return std::to_string(Rate) + " pix/s";
}

int64_t FillRate(int64_t Pixels, double Fps) {
  const Extended fill = Truncated(static_cast<Extended>(Pixels) * Fps);
  if (fill >= static_cast<Extended>(std::numeric_limits<int64_t>::max())) return std::numeric_limits<int64_t>::max();
  return Trunc(fill);
}

}  // namespace tbt
