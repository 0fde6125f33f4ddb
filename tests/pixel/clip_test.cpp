#include <gtest/gtest.h>

#include <climits>

#include "pixel/clip.h"

namespace tbt {
namespace {

struct ClipCase {
  int sw, sh, dw, dh, x, y;
  bool draws;
  BlitArea area;
};

TEST(ClipBlit, OverlapOfSourceAndDestination) {
  const ClipCase cases[] = {
      {10, 10, 8, 8, -3, 5, true, {3, 0, 0, 5, 7, 3}},   // the worked example
      {4, 4, 8, 8, 2, 2, true, {0, 0, 2, 2, 4, 4}},      // wholly inside
      {4, 4, 8, 8, 8, 0, false, {}},                     // X = dw
      {4, 4, 8, 8, 0, 8, false, {}},                     // Y = dh
      {4, 4, 8, 8, -4, 0, false, {}},                    // X = -sw
      {4, 4, 8, 8, 0, -4, false, {}},                    // Y = -sh
      {4, 4, 8, 8, -3, 0, true, {3, 0, 0, 0, 1, 4}},     // X = -(sw - 1): the last column only
      {4, 4, 8, 8, 7, 7, true, {0, 0, 7, 7, 1, 1}},      // bottom-right corner pixel
      {20, 20, 8, 8, -5, -6, true, {5, 6, 0, 0, 8, 8}},  // source covers the destination
      {0, 5, 8, 8, 0, 0, false, {}},                     // empty source
      {4, 4, 0, 0, 0, 0, false, {}},                     // empty destination
      {4, 4, 8, 8, INT_MAX, 0, false, {}},               // far outside, no overflow
      {4, 4, 8, 8, INT_MIN, INT_MIN, false, {}},
  };
  for (const ClipCase& c : cases) {
    const auto got = ClipBlit(c.sw, c.sh, c.dw, c.dh, c.x, c.y);
    SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " on " << c.dw << "x" << c.dh << " at " << c.x << "," << c.y);
    ASSERT_EQ(c.draws, got.has_value());
    if (!got) continue;
    EXPECT_EQ(c.area.srcX, got->srcX);
    EXPECT_EQ(c.area.srcY, got->srcY);
    EXPECT_EQ(c.area.dstX, got->dstX);
    EXPECT_EQ(c.area.dstY, got->dstY);
    EXPECT_EQ(c.area.width, got->width);
    EXPECT_EQ(c.area.height, got->height);
  }
}

}  // namespace
}  // namespace tbt
