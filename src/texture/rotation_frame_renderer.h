// Renders the rotation frames of a sprite. The canvases are prepared once:
// the colour map (and the bump map) enlarged four times without its black
// pixels and centred in a square canvas of 4e x 4e, e being the frame side.
// Each frame is then that canvas turned about its centre and reduced 4 x 4
// to 1; with a bump map, also an offset map at frame size whose offsets fade
// with the coverage of the turned and reduced bump canvas.
#pragma once

#include <cstdint>

#include "pixel/tzr_bitmap.h"
#include "texture/tzr_tzrexture.h"

namespace tbt {

class RotationFrameRenderer {
 public:
  // Prepares the canvases from Sprite, which is not used afterwards. The
  // frame side e is the larger side of the colour map, made even; a bump map
  // of another size than the colour map is first scaled to it.
  explicit RotationFrameRenderer(const TZRTexture& Sprite);

  // Angle of frame f of Count: f * 2pi / Count in extended precision.
  static double FrameAngle(int32_t f, int32_t Count);

  int32_t FrameSide() const { return side_; }
  bool HasBump() const { return hasBump_; }

  // Frame at Angle: an e x e colour map and, with a bump map, an e x e offset
  // map with Frame's HasBump set. Frame's parameters stay as they are.
  void Render(double Angle, TZRTexture& Frame);
  // The stages of Render in their order, public so that they can be timed
  // apart: the colour canvas turned onto the work canvas, the work canvas
  // reduced into Frame's colour map, and the bump pass (which reuses the
  // work canvas).
  void RotateColour(double Angle);
  void ReduceColour(TZRTexture& Frame);
  void RenderBump(double Angle, TZRTexture& Frame);

  // The prepared canvases: colour and bump at 4e x 4e, and the bump map at
  // its own scale centred in e x e.
  const TBT& ColourCanvas() const { return colour_; }
  const TBT& BumpCanvas() const { return bump_; }
  const TBT& SmallBump() const { return smallBump_; }

 private:
  void PrepareSquare();
  void PrepareCentred(int32_t w, int32_t h);

  TBT colour_;       // the colour map at four times its size, in 4e x 4e
  TBT bump_;         // the same for the bump map
  TBT work_;         // 4e x 4e: each frame is turned onto it, then reduced
  TBT smallBump_;    // the bump map at its own scale, centred in e x e
  TBT bumpCover_;    // the turned bump canvas reduced to e x e: its alpha
  TBT offsets_;      // e x e: the turned small bump made an offset map
  int32_t side_ = 0;
  bool hasBump_ = false;
  int8_t brightness_ = 0, contrast_ = 0, noise_ = 0;
};

// Fades the offsets of Offsets (bytes 0 and 1, signed) by the coverage of
// Heights, pixel by pixel: where either alpha is 0 the pixel becomes 0;
// where both are 255 it stays; otherwise each offset becomes
// Trunc(offset * m), m = min(both alphas) / 255 as a double, the product in
// extended precision. Pixels of Offsets that Heights does not have count as
// uncovered.
void MaskOffsets(const TBT& Heights, TBT& Offsets);

}  // namespace tbt
