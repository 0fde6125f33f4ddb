// Scalar oracles of the drawing routines, written from their
// formulas: per-pixel operations for Blit (blit_reference.h), the 4 x 4 box
// average, the stretched draw through its closed forms (floor and ceil
// instead of the library's accumulators) and the rotated draw step by step.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "pixel/angle_steps.h"
#include "platform/numeric.h"
#include "reference/blit_reference.h"

namespace tbt::reference {

// Draw: the whole pixel, alpha included.
inline void CopyPixel(const uint8_t* s, uint8_t* d) {
  for (int c = 0; c < 4; ++c) d[c] = s[c];
}

// a = 0: skip. R, G, B: (s * a + d * (255 - a)) >> 8; A: max((dA * 255) >> 8, a).
inline void AlphaMaxPixel(const uint8_t* s, uint8_t* d) {
  const uint32_t a = s[3];
  if (a == 0) return;
  for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>((s[c] * a + d[c] * (255 - a)) >> 8);
  d[3] = static_cast<uint8_t>(std::max<uint32_t>((d[3] * 255u) >> 8, a));
}

// Downsample4 into a fresh image of (sw div 4) x (sh div 4) pixels.
inline std::vector<uint8_t> Downsample4(const Image& src, int32_t& outW, int32_t& outH) {
  outW = src.width / 4;
  outH = src.height / 4;
  std::vector<uint8_t> out(static_cast<size_t>(outW) * outH * 4);
  for (int32_t j = 0; j < outH; ++j)
    for (int32_t i = 0; i < outW; ++i)
      for (int c = 0; c < 4; ++c) {
        uint32_t sum = 0;
        for (int k = 0; k < 4; ++k)
          for (int m = 0; m < 4; ++m) sum += src.At(4 * i + m, 4 * j + k)[c];
        out[(static_cast<size_t>(j) * outW + i) * 4 + c] = static_cast<uint8_t>(sum >> 4);
      }
  return out;
}

// One axis of DrawStretched: the source index of every visible destination
// pixel (empty when nothing is drawn), from the closed forms
// src0 + floor(j * span / vw) (enlarging) and src0 + ceil(j * span / vw)
// (reducing). Neither src0 nor span is clamped into the source: Stretched
// fails the test on any index outside it, so agreeing with the library
// shows that the library's clamps never change a value.
struct StretchIndices {
  int64_t dst0 = 0;
  std::vector<int64_t> index;
};

inline StretchIndices StretchAxisReference(int64_t size, int64_t target, int64_t pos, int64_t dest) {
  StretchIndices r;
  if (target < 1 || size < 1 || dest < 1 || pos >= dest || pos + target - 1 < 0) return r;
  const Extended ratio = static_cast<Extended>(size) / static_cast<Extended>(target);
  int64_t src0 = 0, vw = target;
  if (pos < 0) {
    src0 = Trunc(ratio * static_cast<Extended>(-pos));
    vw = target + pos;
  } else {
    r.dst0 = pos;
  }
  if (pos + target - 1 >= dest) vw -= (pos + target - 1) - dest + 1;
  if (vw <= 0) return r;
  const int64_t span = Trunc(ratio * static_cast<Extended>(vw));
  for (int64_t j = 0; j < vw; ++j) {
    const int64_t k = size <= target ? (j * span) / vw : (j * span + vw - 1) / vw;
    r.index.push_back(src0 + k);
  }
  return r;
}

// DrawStretched; every source index it would read is checked to lie inside
// the source (the test fails otherwise and nothing is read).
inline void Stretched(const Image& src, Image& dst, int32_t X, int32_t Y, int32_t W, int32_t H, uint32_t key) {
  const StretchIndices cols = StretchAxisReference(src.width, W, X, dst.width);
  const StretchIndices rows = StretchAxisReference(src.height, H, Y, dst.height);
  if (cols.index.empty() || rows.index.empty()) return;
  for (size_t i = 0; i < rows.index.size(); ++i)
    for (size_t j = 0; j < cols.index.size(); ++j) {
      const int64_t sx = cols.index[j], sy = rows.index[i];
      if (sx < 0 || sx >= src.width || sy < 0 || sy >= src.height) {
        ADD_FAILURE() << "source pixel (" << sx << ", " << sy << ") read outside " << src.width << "x" << src.height;
        return;
      }
      const uint8_t* s = src.At(static_cast<int32_t>(sx), static_cast<int32_t>(sy));
      uint8_t* d = dst.At(static_cast<int32_t>(cols.dst0 + j), static_cast<int32_t>(rows.dst0 + i));
      const uint32_t rgb = s[0] | (s[1] << 8) | (s[2] << 16);
      if (key != 0xFFFFFFFFu && rgb == (key & 0xFFFFFFu)) continue;
      CopyPixel(s, d);
    }
}

// DrawRotated step by step: the corners rounded one by one, their bounding
// box clamped into the destination without its last column, and each
// pixel's source coordinates advanced by single-precision additions.
inline void Rotated(const Image& src, Image& dst, int32_t X, int32_t Y, int32_t CX, int32_t CY, double angle) {
  if (src.width < 1 || src.height < 1 || dst.width < 1 || dst.height < 1 || !std::isfinite(angle)) return;
  using E = Extended;
  const auto round = [](E v) { return Round(v); };
  const E th = angle;
  const int64_t x0 = X + round(E(CY) * Sin(th) - E(CX) * Cos(th));
  const int64_t y0 = Y + round(-E(CX) * Sin(th) - E(CY) * Cos(th));
  const int32_t t = RadToSteps(static_cast<float>(angle));
  const float c = CosSteps(t), s = SinSteps(t), c2 = CosSteps(t + 256), s2 = SinSteps(t + 256);
  const int64_t sw = src.width, sh = src.height;
  const int64_t xs[4] = {x0, round(x0 + sw * E(c)), round(x0 + sh * E(c2)), 0};
  const int64_t ys[4] = {y0, round(y0 + sw * E(s)), round(y0 + sh * E(s2)), 0};
  const int64_t p3x = round(xs[2] + sw * E(c)), p3y = round(ys[2] + sw * E(s));
  const int64_t allX[4] = {xs[0], xs[1], xs[2], p3x}, allY[4] = {ys[0], ys[1], ys[2], p3y};
  const auto clampTo = [](int64_t v, int64_t n) { return v < 0 ? 0 : v >= n ? n - 1 : v; };
  const int64_t minX = clampTo(*std::min_element(allX, allX + 4), dst.width);
  const int64_t maxX = clampTo(*std::max_element(allX, allX + 4), dst.width);
  const int64_t minY = clampTo(*std::min_element(allY, allY + 4), dst.height);
  const int64_t maxY = clampTo(*std::max_element(allY, allY + 4), dst.height);
  for (int64_t y = minY; y <= maxY; ++y) {
    float u = static_cast<float>(E(minX - x0) * E(c) + E(y - y0) * E(s));
    float v = static_cast<float>(E(y - y0) * E(c) - E(minX - x0) * E(s));
    for (int64_t x = minX; x <= maxX - 1; ++x) {
      const float su = std::nearbyint(u), sv = std::nearbyint(v);
      if (su >= 0 && su < float(sw) && sv >= 0 && sv < float(sh)) {
        const uint8_t* p = src.At(static_cast<int32_t>(su), static_cast<int32_t>(sv));
        uint8_t* d = dst.At(static_cast<int32_t>(x), static_cast<int32_t>(y));
        const uint32_t a = p[3];
        if (a != 0) {
          for (int k = 0; k < 3; ++k) d[k] = static_cast<uint8_t>(((p[k] * a) >> 8) + ((d[k] * (255 - a)) >> 8));
          if (a >= d[3]) d[3] = static_cast<uint8_t>(a);
        }
      }
      u = u + c;
      v = v - s;
    }
  }
}

}  // namespace tbt::reference
