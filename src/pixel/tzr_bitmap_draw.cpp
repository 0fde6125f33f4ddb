// TBT: opaque copy, blend keeping the larger alpha, stretched and
// rotated drawing, 4 x 4 reduction.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "pixel/angle_steps.h"
#include "pixel/clip.h"
#include "pixel/tzr_bitmap.h"
#include "pixel/tzr_bitmap_draw_kernels.h"
#include "platform/numeric.h"

namespace tbt {

void TBT::Draw(PixelView Dest, int32_t X, int32_t Y) const {
  const auto rows = ClipRows(*this, Dest, X, Y);
  if (!rows) return;
  // Dest's first pixel inside this buffer: drawn onto itself, whole or a
  // band of it (std::less orders pointers into different buffers too).
  const std::less<> before;
  if (before(Dest.Bits, Bits) || !before(Dest.Bits, Bits + ByteCount())) {
    kernels::CopyRows(*rows);
    return;
  }
  // Onto itself: as if drawn from a copy taken before. Rows are walked away
  // from the direction of the move, each one moved as a whole.
  const size_t bytes = static_cast<size_t>(rows->width) * 4;
  const bool upward = rows->dst > rows->src;
  for (int32_t i = 0; i < rows->height; ++i) {
    const int32_t r = upward ? rows->height - 1 - i : i;
    std::memmove(rows->dst + r * rows->dstStride, rows->src + r * rows->srcStride, bytes);
  }
}

void TBT::DrawAlphaMax(PixelView Dest, int32_t X, int32_t Y) const {
  if (const auto rows = ClipRows(*this, Dest, X, Y)) kernels::DrawAlphaMaxRows(*rows);
}

namespace {

// One axis of a stretched draw: a source of `size` pixels scaled to `target`
// pixels, of which the clipping rule leaves `visible` pixels from offset
// `skipped` (the -X of a rectangle hanging over the left edge) on.
struct StretchAxis {
  int64_t src0 = 0;     // first source pixel
  int64_t visible = 0;  // destination pixels drawn
  int64_t span = 0;     // source pixels they cover
  bool reducing = false;
};

StretchAxis Stretch(int64_t size, int64_t target, int64_t skipped, int64_t visible) {
  StretchAxis a;
  a.reducing = size > target;
  a.visible = visible;
  // sw / W in floating point first, then times the pixel count, truncated.
  const Extended ratio = static_cast<Extended>(size) / static_cast<Extended>(target);
  a.src0 = Trunc(ratio * static_cast<Extended>(skipped));
  a.span = Trunc(ratio * static_cast<Extended>(visible));
  // The placement leaves skipped + visible <= target, so src0 < size and
  // src0 + span <= size hold already, for destinations narrower than W - 1
  // too: the clamps guarantee that no read leaves the source and never
  // change a value, which debug builds check.
  [[maybe_unused]] const StretchAxis unclamped = a;
  a.src0 = std::clamp<int64_t>(a.src0, 0, size - 1);
  a.span = std::clamp<int64_t>(a.span, 0, size - a.src0);
  assert(a.src0 == unclamped.src0 && a.span == unclamped.span);
  return a;
}

// The source index for each visible pixel, advanced by integer additions and
// comparisons only. Enlarging: index src0 + floor(j * span / visible);
// reducing: src0 + ceil(j * span / visible). The reducing
// scheme keeps acc >= 0, adds `visible` (taking the next source pixel) until
// acc >= span, writes, then subtracts span; Stepper keeps acc - span
// instead, which gives the same sequence of indices.
class Stepper {
 public:
  explicit Stepper(const StretchAxis& a) : span_(a.span), visible_(a.visible), reducing_(a.reducing), index_(a.src0) {}
  int64_t Index() const { return index_; }
  // Moves to the next visible pixel.
  void Next() {
    if (reducing_) {
      acc_ -= span_;  // the previous pixel has been written
      while (acc_ < 0) {
        acc_ += visible_;
        ++index_;
      }
    } else {
      acc_ += span_;
      while (acc_ >= visible_) {
        acc_ -= visible_;
        ++index_;
      }
    }
  }

 private:
  int64_t span_, visible_;
  bool reducing_;
  int64_t index_;
  int64_t acc_ = 0;
};

}  // namespace

void TBT::DrawStretched(TBT& Dest, int32_t X, int32_t Y, int32_t W, int32_t H, uint32_t Key) const {
  if (W < 1 || H < 1 || Width < 1 || Height < 1) return;
  // The W x H target rectangle follows the shared clipping rule: the
  // same early exits, left and top clipping (srcX = -X when X < 0) and
  // visible size min(X + W, dw) - max(X, 0).
  const auto area = ClipBlit(W, H, Dest.Width, Dest.Height, X, Y);
  if (!area) return;
  const StretchAxis cols = Stretch(Width, W, area->srcX, area->width);
  const StretchAxis rows = Stretch(Height, H, area->srcY, area->height);

  // The columns' source indices are the same for every row: worked out once
  // per chunk of columns (on the stack, drawing never allocates), then each
  // row gathers its pixels through them.
  constexpr int64_t kChunk = 512;
  int32_t index[kChunk];
  Stepper col(cols);
  for (int64_t j0 = 0; j0 < cols.visible; j0 += kChunk) {
    const int64_t count = std::min(kChunk, cols.visible - j0);
    for (int64_t j = 0; j < count; ++j, col.Next()) index[j] = static_cast<int32_t>(col.Index());
    Stepper row(rows);
    for (int64_t i = 0; i < rows.visible; ++i, row.Next()) {
      const auto* src = reinterpret_cast<const uint32_t*>(Bits + row.Index() * LineSize);
      auto* dst = reinterpret_cast<uint32_t*>(Dest.Bits + (area->dstY + i) * Dest.LineSize) + area->dstX + j0;
      if (Key == kNoKey) kernels::GatherPixels(src, index, dst, static_cast<size_t>(count));
      else kernels::GatherPixelsKeyed(src, index, dst, static_cast<size_t>(count), Key);
    }
  }
}

namespace {

int64_t ClampInto(int64_t v, int64_t size) { return v < 0 ? 0 : (v >= size ? size - 1 : v); }

// Round of a single to the nearest integer, halves to even, without a
// library call: below 2^22 in magnitude, adding 1.5 x 2^23 leaves no
// fraction bits, so the addition itself rounds (and 1.5 x 2^23 is even, so
// ties keep their parity). Larger values have at most one fraction bit.
inline float RoundSingle(float v) {
  constexpr float kMagic = 12582912.0f;  // 1.5 x 2^23
  if (std::fabs(v) < 4194304.0f) return (v + kMagic) - kMagic;
  return std::nearbyint(v);
}

float ToSingle(double v) {
  if (v > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
  if (v < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(v);
}

}  // namespace

void TBT::DrawRotated(TBT& Dest, int32_t X, int32_t Y, int32_t CX, int32_t CY, double Angle) const {
  const int64_t sw = Width, sh = Height, dw = Dest.Width, dh = Dest.Height;
  if (sw < 1 || sh < 1 || dw < 1 || dh < 1 || !std::isfinite(Angle)) return;
  // The kernel indexes source pixels with 32-bit lanes.
  if (sw * sh > std::numeric_limits<int32_t>::max()) return;

  // Where source pixel (0, 0) lands when the source, turned about (CX, CY)
  // by the exact angle, has that centre at (X, Y).
  const Extended theta = Angle, sinT = Sin(theta), cosT = Cos(theta);
  const Extended cx = CX, cy = CY;
  const int64_t x0 = X + Round(cy * sinT - cx * cosT);
  const int64_t y0 = Y + Round(-cx * sinT - cy * cosT);

  // The walk uses the angle table at the nearest whole step: for the angle
  // (along the source's rows) and a quarter turn further (down its columns).
  const int32_t t = RadToSteps(ToSingle(Angle));
  const int32_t t2 = static_cast<int32_t>(static_cast<uint32_t>(t) + 256u);
  const float c = CosSteps(t), s = SinSteps(t), c2 = CosSteps(t2), s2 = SinSteps(t2);
  const Extended ce = c, se = s;

  // The other three corners: the ends of the first row and of the first
  // column, and the far corner, reached from the rounded end of that column.
  const int64_t p1x = Round(x0 + sw * ce), p1y = Round(y0 + sw * se);
  const int64_t p2x = Round(x0 + sh * static_cast<Extended>(c2)), p2y = Round(y0 + sh * static_cast<Extended>(s2));
  const int64_t p3x = Round(p2x + sw * ce), p3y = Round(p2y + sw * se);

  // The corners' bounding box, clamped into the destination; its last
  // column is not visited, so a box one column wide draws nothing.
  const int64_t minX = ClampInto(std::min({x0, p1x, p2x, p3x}), dw);
  const int64_t maxX = ClampInto(std::max({x0, p1x, p2x, p3x}), dw);
  const int64_t minY = ClampInto(std::min({y0, p1y, p2y, p3y}), dh);
  const int64_t maxY = ClampInto(std::max({y0, p1y, p2y, p3y}), dh);
  if (minX >= maxX) return;

  // Each destination pixel of the box turned back into source coordinates:
  // the row start in extended precision, the steps in single precision.
  const Extended du = static_cast<Extended>(minX - x0);
  // The coordinates advance by one single-precision addition per pixel, kept
  // scalar so that each sum is rounded in turn (a vector prefix sum would
  // round differently); the rounded ones go through a stack buffer to the
  // vector kernel that tests, gathers and blends.
  constexpr int64_t kSpan = 256;
  float sx[kSpan], sy[kSpan];
  const auto* src = reinterpret_cast<const uint32_t*>(Bits);
  for (int64_t yy = minY; yy <= maxY; ++yy) {
    const Extended dv = static_cast<Extended>(yy - y0);
    float u = static_cast<float>(du * ce + dv * se);
    float v = static_cast<float>(dv * ce - du * se);
    auto* row = reinterpret_cast<uint32_t*>(Dest.Bits + yy * Dest.LineSize);
    for (int64_t x0span = minX; x0span < maxX; x0span += kSpan) {
      const int64_t count = std::min(kSpan, maxX - x0span);
      for (int64_t j = 0; j < count; ++j) {
        sx[j] = RoundSingle(u);
        sy[j] = RoundSingle(v);
        u = u + c;
        v = v - s;
      }
      kernels::BlendRotatedSpan(src, Width, Height, sx, sy, row + x0span, static_cast<size_t>(count));
    }
  }
}

void TBT::Downsample4(const TBT& Source) {
  if (&Source == this) {
    TBT copy;
    copy.Assign(*this);
    Downsample4(copy);
    return;
  }
  const int32_t w = Source.Width / 4, h = Source.Height / 4;
  if (w != Width || h != Height) SetSize(w, h);
  if (w > 0 && h > 0) kernels::Downsample4Rows(Source.Bits, Source.LineSize, Bits, LineSize, w, h);
}

}  // namespace tbt
