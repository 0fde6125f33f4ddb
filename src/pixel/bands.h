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
  // A band below this many pixels costs more to hand to another thread than
  // it saves; a draw too small for two such bands runs on the calling
  // thread. Set where two threads start to beat one in bench/'s
  // BM_BandSplitThreshold (DrawAlphaMMX split into bands at small sizes).
  static constexpr int64_t kMinBandPixels = 16384;

  // Threads < 1 means every core. MinBandPixels below 1 counts as 1 (tests
  // use 1 to split even tiny images into bands of one row).
  explicit BandRunner(int32_t Threads, int64_t MinBandPixels = kMinBandPixels);
  ~BandRunner();
  BandRunner(const BandRunner&) = delete;
  BandRunner& operator=(const BandRunner&) = delete;

  int32_t Threads() const { return threads_; }
  // The number of cores the scheduler sees.
  static int32_t AllThreads();

  // Splits rows 0..Height - 1 of a Width x Height area into bands and calls
  // Draw once per band, on up to Threads() threads, returning when all are
  // done. The first exception a band throws is rethrown here.
  void Run(int32_t Width, int32_t Height, const std::function<void(Band)>& Draw) const;
  // Run over Dest's rows, handing each band as a view with its Top row.
  void Run(PixelView Dest, const std::function<void(PixelView Band, int32_t Top)>& Draw) const;

  // The bands Run uses for an area of this size.
  int32_t BandCount(int32_t Width, int32_t Height) const;

 private:
  struct Arena;
  int32_t threads_;
  int64_t minBandPixels_;
  std::unique_ptr<Arena> arena_;
};

}  // namespace tbt
