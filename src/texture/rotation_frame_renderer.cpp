#include "texture/rotation_frame_renderer.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "fx/tzr_fx.h"
#include "platform/errors.h"
#include "platform/numeric.h"
#include "texture/mask_offsets_kernels.h"

namespace tbt {
namespace {

// The enlarging stretch skips pure black, so black pixels of the sprite end
// up transparent.
constexpr uint32_t kBlackKey = 0;
// The canvases are 4e wide, e made even first: 4 (e + 1) must fit 32 bits.
constexpr int32_t kMaxSide = INT32_MAX / 4 - 1;
// The offset canvas starts as flat mid-grey, fully transparent.
constexpr uint32_t kFlatHeight = 0x00808080;

// Source drawn at its whole size onto Dest without its black pixels, scaled
// to Dest's size.
void StretchKeyed(const TBT& Source, TBT& Dest) {
  Source.DrawStretched(Dest, 0, 0, Dest.Width, Dest.Height, kBlackKey);
}

// Source turned by Angle about its point (Dest's centre), placed on Dest's
// centre.
void RotateAboutCentre(const TBT& Source, TBT& Dest, double Angle) {
  const int32_t cx = Dest.Width / 2, cy = Dest.Height / 2;
  Source.DrawRotated(Dest, cx, cy, cx, cy, Angle);
}

}  // namespace

RotationFrameRenderer::RotationFrameRenderer(const TZRTexture& Sprite)
    : hasBump_(Sprite.HasBump),
      brightness_(Sprite.BumpBrightness),
      contrast_(Sprite.BumpContrast),
      noise_(Sprite.BumpNoise) {
  colour_.Assign(Sprite.ColorMap());
  const int32_t w = colour_.Width, h = colour_.Height;
  if (hasBump_) {
    const TBT& source = Sprite.BumpMap();
    if (source.Width == w && source.Height == h) {
      bump_.Assign(source);
    } else {
      // Scaled to the colour map's size, so that each frame's offset map and
      // the coverage that masks it (and the frame's two maps) match in size
      // and nothing is read beyond either.
      bump_.SetSize(w, h);
      source.DrawStretched(bump_, 0, 0, w, h, TBT::kNoKey);
    }
  }
  side_ = std::max(w, h);
  if (side_ > kMaxSide) throw Exception("Sprite too large to rotate (" + std::to_string(side_) + ")");
  // A 0 x 0 sprite takes the square way: every canvas stays empty and every
  // frame is 0 x 0.
  const bool evenSquare = w == h && side_ % 2 == 0;
  if (side_ % 2 != 0) side_ = NextMultiple(side_, 2);
  work_.SetSize(4 * side_, 4 * side_);
  if (evenSquare) PrepareSquare();
  else PrepareCentred(w, h);
  offsets_.SetSize(smallBump_.Width, smallBump_.Height);
}

// An even square: the canvases are the sprite's maps enlarged four times.
void RotationFrameRenderer::PrepareSquare() {
  StretchKeyed(colour_, work_);
  colour_.Assign(work_);
  if (!hasBump_) return;
  smallBump_.Assign(bump_);
  work_.Fill(0);
  StretchKeyed(bump_, work_);
  bump_.Assign(work_);
}

// Any other sprite: the enlarged maps are centred in the square canvas.
void RotationFrameRenderer::PrepareCentred(int32_t w, int32_t h) {
  TBT stretched;
  stretched.SetSize(4 * w, 4 * h);
  StretchKeyed(colour_, stretched);
  // Whole numbers: 2 (e - w) and 2 (e - h).
  const auto x0 = static_cast<int32_t>(Round((work_.Width - stretched.Width) / Extended{2}));
  const auto y0 = static_cast<int32_t>(Round((work_.Height - stretched.Height) / Extended{2}));
  stretched.DrawAlphaMax(work_, x0, y0);
  colour_.Assign(work_);
  if (!hasBump_) return;
  smallBump_.Assign(bump_);
  work_.Fill(0);
  // Onto the stretched colour pixels, not cleared: where the bump map is
  // black the colour map's coverage shows through.
  StretchKeyed(bump_, stretched);
  stretched.DrawAlphaMax(work_, x0, y0);
  bump_.Assign(work_);
  // The small bump is centred at frame scale: x0 / 4 and y0 / 4, halves to
  // even.
  TBT centred;
  centred.SetSize(side_, side_);
  smallBump_.DrawAlphaMax(centred, static_cast<int32_t>(Round(x0 / Extended{4})),
                          static_cast<int32_t>(Round(y0 / Extended{4})));
  smallBump_.Assign(centred);
}

double RotationFrameRenderer::FrameAngle(int32_t f, int32_t Count) {
  return static_cast<double>(Extended(f) * (2 * ExtendedPi()) / Count);
}

void RotationFrameRenderer::Render(double Angle, TZRTexture& Frame) {
  RotateColour(Angle);
  ReduceColour(Frame);
  if (hasBump_) RenderBump(Angle, Frame);
}

void RotationFrameRenderer::RotateColour(double Angle) {
  work_.Fill(0);
  RotateAboutCentre(colour_, work_, Angle);
}

void RotationFrameRenderer::ReduceColour(TZRTexture& Frame) { Frame.ColorMap().Downsample4(work_); }

void RotationFrameRenderer::RenderBump(double Angle, TZRTexture& Frame) {
  work_.Fill(0);
  RotateAboutCentre(bump_, work_, Angle);
  // Only the alpha of the reduced canvas is used, so it needs no grey.
  bumpCover_.Downsample4(work_);
  offsets_.Fill(kFlatHeight);
  RotateAboutCentre(smallBump_, offsets_, Angle);
  TBTFX::Grayscale(offsets_);
  TBTFX::MakeBumpMap(offsets_, brightness_, contrast_, noise_);
  MaskOffsets(bumpCover_, offsets_);
  Frame.BumpMap().Assign(offsets_);
  Frame.HasBump = true;
}

void MaskOffsets(const TBT& Heights, TBT& Offsets) {
  if (!Offsets.Bits) return;
  const size_t width = static_cast<size_t>(Offsets.Width);
  for (int32_t y = 0; y < Offsets.Height; ++y) {
    uint8_t* g = Offsets.Bits + static_cast<ptrdiff_t>(y) * Offsets.LineSize;
    const size_t covered = y < Heights.Height ? std::min(width, static_cast<size_t>(Heights.Width)) : 0;
    if (covered > 0) kernels::MaskOffsetsRow(Heights.Bits + static_cast<ptrdiff_t>(y) * Heights.LineSize, g, covered);
    std::memset(g + 4 * covered, 0, 4 * (width - covered));
  }
}

}  // namespace tbt
