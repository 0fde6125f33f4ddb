#include "app/core/number_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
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
    text += "." + std::string(fraction, static_cast<size_t>(digits)) +
            std::string(static_cast<size_t>(places - digits), '0');
  }
  // No "-0.00": a value that rounds to zero is written without a sign.
  return (k < 0 && units != 0 ? "-" : "") + text;
}

std::string PercentText(double Fraction, int32_t Decimals) { return FormatNum(100 * Fraction, Decimals) + "%"; }

namespace {

// Each unit and the rate above which it is used.
struct UnitStep {
  RateUnit Unit;
  double Above;
};
constexpr UnitStep kRateUnits[] = {
    {{"pix/s", 1}, 0},
    {{"Kpix/s", 0x1p10}, 1126},
    {{"Mpix/s", 0x1p20}, 1126000},
    {{"Gpix/s", 0x1p30}, 0x1p30},
    {{"Tpix/s", 0x1p40}, 0x1p40},
    {{"Ppix/s", 0x1p50}, 0x1p50},
    {{"Epix/s", 0x1p60}, 0x1p60},
};

}  // namespace

RateUnit RateUnitOf(double Rate) {
  size_t i = 0;
  while (i + 1 < std::size(kRateUnits) && Rate > kRateUnits[i + 1].Above) ++i;
  return kRateUnits[i].Unit;
}

std::string PixRateText(int64_t Rate) {
  const double size = RateUnitOf(static_cast<double>(Rate)).Size;
  if (size >= 0x1p30) return FormatNum(static_cast<double>(Rate) / 0x1p30, 3) + " Gpix/s";
  if (size == 0x1p20) return FormatNum(static_cast<double>(Rate) / 0x1p20, 3) + " Mpix/s";
  if (size == 0x1p10) return std::to_string(Rate / 1024) + " Kpix/s";
  return std::to_string(Rate) + " pix/s";
}

int64_t FillRate(int64_t Pixels, double Fps) {
  const Extended fill = Truncated(static_cast<Extended>(Pixels) * Fps);
  if (fill >= static_cast<Extended>(std::numeric_limits<int64_t>::max())) return std::numeric_limits<int64_t>::max();
  return Trunc(fill);
}

}  // namespace tbt
