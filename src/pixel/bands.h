// Band-parallel drawing: the rows of a destination split into horizontal
// bands, each drawn on its own thread. A band is a view of its rows
// (BandOf), so a blit placed at (X, Y - Top) on it is clipped to the band
// and every pixel of the band receives exactly the operations, in exactly
// the order, that the whole image would give it. The result is byte-identical
// for every thread count and every split. A view cannot be resized, loaded
// or freed, so a band cannot lose its image's pixels.
//
// Band-safe, because each destination row depends only on its own row of
// the source: Draw, DrawTransparent, DrawAlpha, DrawAlphaMMX, DrawAlphaRange,
// DrawAlphaMax, TBTFX::AddImage, and the per-pixel effects Fill, Clear,
// TBTFX::ApplyCurve, Grayscale and ScaleBrightness; TBTFX::ApplyBumpLight
// through its row-range form, since it reads the light from other rows.
// Not band-safe, so run them on the whole image: DrawStretched and
// DrawRotated (their stepping and bounding box follow the clipped area),
// TBTFX::AddNoise (it draws random numbers in pixel order) and MakeBumpMap
// (it reads neighbouring rows it also writes).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "../platform/one_call_at_a_time.h"
#include "pixel_view.h"

namespace tbt {

// Rows Top..Bottom - 1 of an image.
struct Band {
  int32_t Top = 0;
  int32_t Bottom = 0;
  int32_t Height() const { return Bottom - Top; }
};

// A band's rows of an image as a view of their own: same width and row
// stride, row 0 is the band's Top row.
PixelView BandOf(PixelView Image, Band Rows);

class BandRunner {
 public:
  // Threads < 1 means every core. MinBandPixels below 1 counts as 1 (tests
  // use 1 to split even tiny images into bands of one row); kMeasured sets
  // it from this machine's fork-join cost (BandSplitPixels).
  static constexpr int64_t kMeasured = 0;
  explicit BandRunner(int32_t Threads, int64_t MinBandPixels = kMeasured);
  ~BandRunner();
  BandRunner(const BandRunner&) = delete;
  BandRunner& operator=(const BandRunner&) = delete;

  int32_t Threads() const { return threads_; }
  // The number of cores the process may run on.
  static int32_t AllThreads();
  // The smallest band worth handing to another thread of a team of Threads:
  // a band whose blend takes a few times the team's fork-join cost, which is
  // measured once per team size, at first use (some tens of microseconds),
  // and kept from 2^13 to 2^19 pixels whatever a busy machine measures.
  static int64_t BandSplitPixels(int32_t Threads);

  // Cuts rows 0..Height - 1 of a Width x Height area into BandCount bands
  // and calls Draw on pieces of one or more neighbouring bands, each row in
  // one piece, on up to Threads() threads, returning when all are done.
  // Every piece runs even when one throws; the exception of the throwing
  // piece with the lowest rows (of the earliest pass) is rethrown here, so
  // which one does not depend on timing. One caller at a time, and not from
  // a piece: such a call raises Exception and leaves the run in progress
  // as it was.
  void Run(int32_t Width, int32_t Height, const std::function<void(Band)>& Draw);
  // The same for work of PixelCost blends per pixel (the threshold's unit),
  // so that heavier work is split into more bands, with each piece told
  // which member of the team draws it, 0 to Threads() - 1: a member draws
  // one piece at a time, so it may keep scratch of its own.
  void Run(int32_t Width, int32_t Height, int64_t PixelCost, const std::function<void(Band, int32_t Member)>& Draw);
  // The same with two passes in one parallel region: Then runs on a band
  // once every band of First is done, so it may read First's other bands.
  // A thread takes the bands of Then near those it drew in First.
  void Run(int32_t Width, int32_t Height, int64_t PixelCost, const std::function<void(Band)>& First,
           const std::function<void(Band)>& Then);
  // Run over Dest's rows, handing each band as a view with its Top row.
  void Run(PixelView Dest, const std::function<void(PixelView Band, int32_t Top)>& Draw);

  // The bands Run cuts an area of this size and work per pixel into: the
  // most pieces it draws.
  int32_t BandCount(int32_t Width, int32_t Height, int64_t PixelCost = 1) const;

 private:
  struct Team;
  using Pass = std::function<void(Band, int32_t Member)>;
  void RunPasses(int32_t Width, int32_t Height, int64_t PixelCost, std::span<const Pass* const> Passes);

  int32_t threads_;
  // Measured before the team starts, whose fresh workers would share the
  // cores with the measurement's.
  int64_t minBandPixels_;
  std::unique_ptr<Team> team_;
  OneCallAtATime caller_;
};

}  // namespace tbt
