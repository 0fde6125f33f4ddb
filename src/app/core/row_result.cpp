/*
 * Derives a row's fill rate from its pixels per draw and frames per second, as a number or as
 * text.
 */
#include "app/core/row_result.h"

#include "app/core/number_text.h"

namespace tbt {

std::optional<double> RowResult::PixelsPerSecond() const {
  if (Pixels == 0) return std::nullopt;
  return static_cast<double>(Pixels) * Fps;
}

std::string FillRateText(const RowResult& Row) {
  if (Row.Pixels == 0) return "";
  return Row.Seconds > 0 ? PixRateText(FillRate(Row.Pixels, Row.Fps)) : kNoRateText;
}

}  // namespace tbt
