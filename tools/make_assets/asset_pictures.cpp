/*
 * Computes pictures pixel by pixel from formulas of x and y, with a stateless hash supplying the
 * irregularities, so the order of drawing does not affect the result. A Draw function sizes its
 * bitmaps first, then turns a pixel's distance from an edge or centre into shade and alpha, and
 * for textures into height too, and stores them through Put. Textures get their colour and height
 * images in the same pass with the same alpha.
 */
#include "asset_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace tbt::assets {
namespace {

// The clamp comes first because converting an out-of-range double to uint8_t is undefined. The
// cast drops the fraction, so 114.75 becomes 114.
uint8_t Clamp255(double v) { return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0)); }

// Stores R, G, B, A in that byte order with no bounds check: the bitmap must already be sized and
// contain (x, y).
void Put(TBT& b, int x, int y, double r, double g, double bl, double a) {
  uint8_t* p = b.Bits + static_cast<ptrdiff_t>(y) * b.LineSize + x * 4;
  p[0] = Clamp255(r);
  p[1] = Clamp255(g);
  p[2] = Clamp255(bl);
  p[3] = Clamp255(a);
}

void PutGrey(TBT& b, int x, int y, double h, double a) { Put(b, x, y, h, h, h, a); }

// A small integer hash for per-brick and per-pixel variation without state.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t salt) {
  // Unsigned arithmetic wraps by definition, so large products are harmless. Different salts keep
  // the patterns unrelated at the same coordinates.
  uint32_t h = x * 374761393u + y * 668265263u + salt * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

double Unit(uint32_t h) { return (h & 0xFFFF) / 65535.0; }

void SizeBoth(TexturePicture& out, int w, int h) {
  out.Color.SetSize(w, h);
  out.Height.SetSize(w, h);
}

}  // namespace

void DrawBrickWall(TexturePicture& out) {
  constexpr int kW = 128, kH = 64, kBrickW = 32, kBrickH = 16, kMortar = 2;
  SizeBoth(out, kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const int row = y / kBrickH;
      const int shifted = x + (row % 2) * (kBrickW / 2);  // every other row offset by half a brick
      const int col = shifted / kBrickW;
      const int bx = shifted % kBrickW, by = y % kBrickH;
      const int edge = std::min({bx, kBrickW - 1 - bx, by, kBrickH - 1 - by});
      const double grain = Unit(Hash(x, y, 1)) * 24 - 12;
      // Each brick gives up two pixels on every side, so the joint between two neighbours is four
      // pixels wide.
      if (edge < kMortar) {  // mortar: light grey, low
        const double m = 150 + grain;
        Put(out.Color, x, y, m, m - 4, m - 10, 255);
        PutGrey(out.Height, x, y, 40 + grain, 255);
        continue;
      }
      // Wrapping the column lets the picture tile sideways: in row 1, x = 120 gives shifted 136
      // and col 4, which wraps to 0, the same brick and shade as at x = 0.
      const double tone = Unit(Hash(col % (kW / kBrickW), row, 2)) * 40 - 20;  // each brick its own shade
      Put(out.Color, x, y, 150 + tone + grain, 62 + tone / 2 + grain / 2, 44 + grain / 2, 255);
      // Before grain, the height climbs 120, 150, 180 from the mortar inwards and then stays at
      // 200.
      PutGrey(out.Height, x, y, std::min(200.0, 120 + 30.0 * (edge - kMortar)) + grain, 255);  // bevelled edges
    }
}

void DrawHangingHose(TexturePicture& out) {
  constexpr int kW = 64, kH = 256;
  constexpr double kRadius = 9;
  SizeBoth(out, kW, kH);
  for (int y = 0; y < kH; ++y) {
    const double t = y / double(kH - 1);
    // The centre moves between 20 and 44, so with a radius of 9 the hose stays inside the 64
    // columns.
    const double centre = 20 + 24 * std::sin(t * 3.14159265 * 0.9);  // sagging sideways as it hangs
    for (int x = 0; x < kW; ++x) {
      const double d = (x - centre) / kRadius;
      // Skipped pixels keep what SetSize left there, so the transparency depends on SetSize
      // clearing a bitmap that held another picture.
      if (std::fabs(d) >= 1) continue;  // transparent around the hose
      const double bulge = std::sqrt(1 - d * d);
      // The product is the distance to the rim in pixels, so only the outermost pixel fades: 0.45
      // from the rim gives alpha 114.
      const double coverage = std::min(1.0, (1 - std::fabs(d)) * kRadius) * 255;
      const double ribs = (y % 6 < 2) ? 0.8 : 1.0;
      // The factor with d runs from 1.4 at the left rim to 0.6 at the right, which lights the hose
      // from the left.
      const double light = (0.35 + 0.65 * bulge * (1 - 0.4 * d)) * ribs;
      Put(out.Color, x, y, 40 * light + 10, 140 * light + 20, 60 * light + 10, coverage);
      PutGrey(out.Height, x, y, 60 + 160 * bulge * ribs, coverage);
    }
  }
}

void DrawRivetedPanel(TexturePicture& out) {
  constexpr int kS = 128, kBorder = 10, kRivetsPerSide = 5;
  SizeBoth(out, kS, kS);
  // The rivet nearest to a coordinate along one side: evenly spaced from
  // kBorder to kS - 1 - kBorder.
  const auto nearestRivet = [](int v) {
    const double step = (kS - 1 - 2 * kBorder) / double(kRivetsPerSide - 1);
    // The step is 26.75; the outer rounding puts the rivets on whole pixels: 10, 37, 64, 90 and
    // 117.
    return kBorder + std::round(std::clamp(std::round((v - kBorder) / step), 0.0, kRivetsPerSide - 1.0) * step);
  };
  for (int y = 0; y < kS; ++y)
    for (int x = 0; x < kS; ++x) {
      // Hashing with x fixed at 0 gives one value per row, which makes the horizontal streaks; the
      // second term adds fine grain.
      const double brushed = Unit(Hash(0, y, 3)) * 20 + Unit(Hash(x, y, 4)) * 8;
      const int edge = std::min({x, y, kS - 1 - x, kS - 1 - y});
      double height = edge < 3 ? 80 + 30 * edge : 170;
      double metal = 120 + brushed + (edge < 3 ? -30 : 0);
      // Rivets run along the border, kBorder pixels in from the edge.
      const bool nearLeftOrRight = x < 2 * kBorder || x >= kS - 2 * kBorder;
      const bool nearTopOrBottom = y < 2 * kBorder || y >= kS - 2 * kBorder;
      const double cx = nearLeftOrRight ? (x < kS / 2 ? kBorder : kS - 1 - kBorder) : nearestRivet(x);
      const double cy = nearTopOrBottom ? (y < kS / 2 ? kBorder : kS - 1 - kBorder) : nearestRivet(y);
      const double dist = std::hypot(x - cx, y - cy);
      // Without the border test, nearestRivet on both axes would spread a grid of rivets over the
      // inside of the plate.
      if ((nearLeftOrRight || nearTopOrBottom) && dist < 4) {
        const double dome = std::sqrt(1 - (dist / 4) * (dist / 4));
        height = 170 + 80 * dome;
        metal = 150 + 80 * dome;
      }
      Put(out.Color, x, y, metal * 0.9, metal * 0.95, metal, 255);
      PutGrey(out.Height, x, y, height, 255);
    }
}

void DrawFly(TexturePicture& out) {
  constexpr int kS = 64;
  SizeBoth(out, kS, kS);
  const double cx = 31.5, cy = 31.5;
  for (int y = 0; y < kS; ++y)
    for (int x = 0; x < kS; ++x) {
      const double dx = x - cx, dy = y - cy;
      // Body: head, thorax and abdomen along the vertical axis.
      const double head = std::hypot(dx / 5, (dy + 17) / 5);
      const double thorax = std::hypot(dx / 7, (dy + 6) / 8);
      const double abdomen = std::hypot(dx / 6, (dy - 12) / 13);
      // Each distance is below 1 inside its ellipse, so the minimum joins the three parts into one
      // outline.
      const double body = std::min({head, thorax, abdomen});
      // Wings: two ellipses spreading back from the thorax.
      const double wingL = std::hypot((dx + 14) / 13, (dy - 2) / 7 + (dx + 14) / 40);
      const double wingR = std::hypot((dx - 14) / 13, (dy - 2) / 7 - (dx - 14) / 40);
      const double wing = std::min(wingL, wingR);
      // The body is tested before the wings, so it covers them where they overlap.
      if (body < 1) {
        const double dome = std::sqrt(1 - body * body);
        const bool eye = head < 1 && std::fabs(dx) > 2;
        if (eye) Put(out.Color, x, y, 150 + 90 * dome, 20, 16, 255);
        else Put(out.Color, x, y, 30 + 50 * dome, 34 + 40 * dome, 20 + 20 * dome, 255);  // never pure black
        PutGrey(out.Height, x, y, 120 + 130 * dome, 255);
      } else if (wing < 1) {
        // dx and dy both end in .5, so the sum is whole: |dx| = 10.5 and dy = 3.5 give 14, which
        // is a vein.
        const double veins = (static_cast<int>(std::fabs(dx) + dy) % 7 == 0) ? 0.7 : 1.0;
        const double a = (150 - 60 * wing) * veins;
        Put(out.Color, x, y, 170 * veins, 190 * veins, 210, a);
        PutGrey(out.Height, x, y, 60 + 40 * (1 - wing), a);
      }
    }
}

void DrawRoundLight(TBT& out, uint8_t r, uint8_t g, uint8_t b) {
  constexpr int kS = 256;
  out.SetSize(kS, kS);
  for (int y = 0; y < kS; ++y)
    for (int x = 0; x < kS; ++x) {
      const double d = std::hypot(x - 127.5, y - 127.5) / 128;
      const double i = d < 1 ? (1 - d) * (1 - d) : 0;  // soft quadratic fall-off
      // Colour and alpha are scaled by the same i, so the light is black and fully transparent at
      // the picture's border.
      Put(out, x, y, r * i, g * i, b * i, 255 * i);
    }
}

void DrawFloorLampCone(TBT& out) {
  constexpr int kS = 256;
  out.SetSize(kS, kS);
  const double apexX = 160, apexY = 20;
  for (int y = 0; y < kS; ++y)
    for (int x = 0; x < kS; ++x) {
      const double down = y - apexY;
      double i = 0;
      if (down > 0) {
        // The extra 6 gives the cone some width right below the apex.
        const double spread = down * 0.55 + 6;  // half-width of the cone at this depth
        const double across = std::fabs(x - apexX) / spread;
        if (across < 1) i = (1 - across * across) * std::max(0.0, 1 - down / 250);
      }
      const double bulb = std::hypot(x - apexX, y - apexY) / 14;
      // Taking the larger value keeps the bulb, 1 at its centre and 0.5 at its rim, from darkening
      // the cone; it also shows above the apex, where the cone adds nothing.
      if (bulb < 1) i = std::max(i, 1 - bulb * 0.5);
      Put(out, x, y, 255 * i, 220 * i, 150 * i, 255 * i);
    }
}

}  // namespace tbt::assets
