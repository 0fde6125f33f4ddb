// One measured row of a run, as numbers, and its fill rate.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tbt {

// One measured row, as numbers.
struct RowResult {
  std::string Test;     // the test's title
  std::string Routine;  // the row's name
  int32_t Width = 0;    // of the destination each draw or frame covers
  int32_t Height = 0;
  int64_t Pixels = 0;  // pixels per draw; 0 where there is no fill rate
  int32_t Count = 0;   // nominal draws or frames
  double Seconds = 0;
  double Fps = 0;         // 0 when the time was too short to measure
  uint64_t Checksum = 0;  // of the destination after the timed loop
  // The streaming limit at the test's size in the same run, in destination
  // pixels per second; 0 where it was not measured.
  double LimitPixelsPerSecond = 0;
  std::vector<double> FrameSeconds = {};  // per frame, where a row times frames

  // The fill rate: destination pixels per second, Pixels x Fps. None for a
  // row without pixels per draw (the game scene): its frames are drawn in
  // many layers, so their area per second is no fill rate.
  std::optional<double> PixelsPerSecond() const;
};

// The fill rate as the tables show it, in binary units: empty for a row
// without one, "n/a" where the time was too short to give a rate.
std::string FillRateText(const RowResult& Row);

}  // namespace tbt
