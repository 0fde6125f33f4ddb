// Tone curves: ramps, brightness and contrast curves, composition, and
// applying a curve to a buffer.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <vector>

#include "fx/tzr_fx.h"
#include "pixel_helpers.h"

namespace tbt {
namespace {

using testing::Pixel;
using testing::PixelAt;

// The loop counter is an int because a uint8_t could never reach 256, and the loop would not end.
TCurve Identity() {
  TCurve t;
  for (int i = 0; i < 256; ++i) t[i] = static_cast<uint8_t>(i);
  return t;
}

TCurve Constant(uint8_t v) {
  TCurve t;
  t.fill(v);
  return t;
}

// Expected entries of a curve: single indices, or every index of a range.
struct Entries {
  // Both ends are inclusive, so a single index has from equal to to.
  int from, to, value;
};

// Checks only the listed entries. Indices left out are not compared, and an empty list passes for
// any curve.
void ExpectEntries(const TCurve& t, const std::vector<Entries>& expected) {
  for (const Entries& e : expected)
    for (int i = e.from; i <= e.to; ++i) EXPECT_EQ(e.value, t[i]) << "entry " << i;
}

// Each ramp runs from value d at index a to value b at index c, in steps of (b - d + 1) / (c - a)
// with the fraction dropped on storing. For 10, 20, 14, 30 the step is 11 / 4 = 2.75, giving 20,
// 22, 25, 28 and 31, one past b. When a is not below c, nothing is written.
TEST(LinearRamp, WritesTheFixedPointRampAndNothingElse) {
  struct Case {
    int a, d, c, b;
    std::vector<Entries> expected;  // entries outside stay 7
  };
  const std::vector<Case> cases = {
      {10, 20, 14, 30, {{10, 10, 20}, {11, 11, 22}, {12, 12, 25}, {13, 13, 28}, {14, 14, 31}}},
      {0, 200, 3, 100, {{0, 0, 200}, {1, 1, 167}, {2, 2, 134}, {3, 3, 101}}},
      // The last entry reaches 256 and is stored as 255.
      {0, 254, 1, 255, {{0, 0, 254}, {1, 1, 255}}},
      {100, 0, 101, 255, {{100, 100, 0}, {101, 101, 255}}},
      {5, 100, 5, 200, {}},
      {9, 100, 5, 200, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + "," + std::to_string(c.d) + "," + std::to_string(c.c) + "," + std::to_string(c.b));
    // A fresh fill for each case makes stray writes visible, since 7 is not an expected value in
    // any of them.
    TCurve t = Constant(7);
    TBTFX::LinearRamp(t, static_cast<uint8_t>(c.a), static_cast<uint8_t>(c.d), static_cast<uint8_t>(c.c),
                      static_cast<uint8_t>(c.b));
    std::map<int, int> want;
    // Only from is read here, so an entry spanning several indices would leave the rest expected
    // to be 7.
    for (const Entries& e : c.expected) want[e.from] = e.value;
    for (int i = 0; i < 256; ++i) EXPECT_EQ(want.count(i) ? want[i] : 7, t[i]) << "entry " << i;
  }
  TCurve t = Constant(7);
  TBTFX::LinearRamp(t, 0, 0, 255, 255);
  EXPECT_EQ(Identity(), t);
}

// Brightness(50) ramps from 50 to 255 in steps of 206 / 255, so entry 2 is 51.6, stored as 51.
// Contrast(16) ramps from 0 at index 16 to 255 at index 239, in steps of 256 / 223, and is flat
// outside. Contrast(-128) has a step of zero, (127 - 128 + 1) / 255, so every entry is 128.
TEST(ToneCurves, BrightnessAndContrastExamples) {
  struct Case {
    const char* name;
    TCurve curve;
    std::vector<Entries> expected;
  };
  const std::vector<Case> cases = {
      {"Brightness(50)", TBTFX::BrightnessCurve(50), {{0, 0, 50}, {1, 1, 50}, {2, 2, 51}, {128, 128, 153}, {255, 255, 255}}},
      {"Brightness(-50)", TBTFX::BrightnessCurve(-50), {{0, 0, 0}, {128, 128, 103}, {255, 255, 205}}},
      {"Brightness(1)", TBTFX::BrightnessCurve(1), {{254, 255, 255}}},
      {"Brightness(300)", TBTFX::BrightnessCurve(300), {{0, 255, 255}}},
      {"Contrast(16)", TBTFX::ContrastCurve(16),
       {{0, 16, 0}, {17, 17, 1}, {127, 127, 127}, {128, 128, 128}, {238, 238, 254}, {239, 255, 255}}},
      {"Contrast(127)", TBTFX::ContrastCurve(127), {{0, 127, 0}, {128, 255, 255}}},
      {"Contrast(128)", TBTFX::ContrastCurve(128), {{0, 127, 0}, {128, 255, 255}}},
      {"Contrast(300)", TBTFX::ContrastCurve(300), {{0, 0, 0}, {1, 255, 255}}},
      {"Contrast(-50)", TBTFX::ContrastCurve(-50), {{0, 0, 50}, {128, 128, 128}, {255, 255, 205}}},
      {"Contrast(-128)", TBTFX::ContrastCurve(-128), {{0, 255, 128}}},
      // Below -255 only the low byte of each ramp end counts.
      {"Contrast(INT32_MIN)", TBTFX::ContrastCurve(INT32_MIN), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectEntries(c.curve, c.expected);
  }
  EXPECT_EQ(Identity(), TBTFX::BrightnessCurve(0));
  EXPECT_EQ(Identity(), TBTFX::ContrastCurve(0));
  // This comparison covers the whole INT32_MIN curve, whose row in the table lists no entries.
  EXPECT_EQ(Identity(), TBTFX::ContrastCurve(INT32_MIN));
  EXPECT_EQ(Identity(), TBTFX::BrightnessCurve(-256));
}

// The ends are 200 and 55, so the curve falls by 144 in all and stops at 56.
TEST(ToneCurves, ContrastBelowMinus128Inverts) {
  const TCurve t = TBTFX::ContrastCurve(-200);
  EXPECT_EQ(200, t[0]);
  EXPECT_EQ(56, t[255]);  // a falling ramp ends one above its target
  for (int i = 1; i < 256; ++i) EXPECT_LE(t[i], t[i - 1]) << i;
}

// Entry 0 goes to 50 through the brightness curve, then to 39 through the contrast curve. In the
// opposite order it would go to 0 and then 50, which is why the two compositions must differ.
TEST(ComposeCurves, AppliesTheCurvesFirstOneFirst) {
  const TCurve b = TBTFX::BrightnessCurve(50), c = TBTFX::ContrastCurve(16);
  const TCurve bc = TBTFX::ComposeCurves(b, c);
  ExpectEntries(bc, {{0, 1, 39}, {100, 100, 130}, {128, 128, 157}, {200, 200, 223}, {255, 255, 255}});
  for (int i = 0; i < 256; ++i) EXPECT_EQ(c[b[i]], bc[i]) << i;
  EXPECT_NE(bc, TBTFX::ComposeCurves(c, b));

  const TCurve d = TBTFX::BrightnessCurve(-30);
  const TCurve bcd = TBTFX::ComposeCurves(b, c, d);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(d[c[b[i]]], bcd[i]) << i;
}

TEST(ComposeCurves, SingleIdentityAndAliasedResult) {
  const TCurve b = TBTFX::BrightnessCurve(50), c = TBTFX::ContrastCurve(16);
  EXPECT_EQ(b, TBTFX::ComposeCurves(b));
  EXPECT_EQ(Identity(), TBTFX::ComposeCurves(Identity(), Identity()));
  const TCurve expected = TBTFX::ComposeCurves(b, c);
  TCurve first = b, second = c;
  // The curve being assigned is also an argument, once in each position, and the outcome must
  // match the one built from separate curves.
  first = TBTFX::ComposeCurves(first, c);
  second = TBTFX::ComposeCurves(b, second);
  EXPECT_EQ(expected, first);
  EXPECT_EQ(expected, second);
}

TEST(ApplyCurve, MapsEveryByteAlphaIncluded) {
  TBT b;
  testing::FillImage(b, 3, 2, {0, 128, 255, 255});
  // An alpha of 4 shows that alpha is mapped too, because the opaque pixels keep 255 under this
  // curve either way.
  testing::SetPixel(b, 2, 1, {1, 2, 3, 4});
  TBTFX::ApplyCurve(b, TBTFX::BrightnessCurve(50));
  EXPECT_EQ((Pixel{50, 153, 255, 255}), PixelAt(b, 0, 0));
  EXPECT_EQ((Pixel{50, 153, 255, 255}), PixelAt(b, 1, 1));
  EXPECT_EQ((Pixel{50, 51, 52, 53}), PixelAt(b, 2, 1));

  TCurve clearOpaque = Identity();
  clearOpaque[255] = 0;
  // This works on the output of the first curve, so 50 and 153 stay while both 255 bytes become 0.
  TBTFX::ApplyCurve(b, clearOpaque);
  EXPECT_EQ((Pixel{50, 153, 0, 0}), PixelAt(b, 0, 0));
}

// A width of zero leaves Bits null while the height stays 5, and applying a curve must change
// neither.
TEST(ApplyCurve, BufferWithoutPixelsIsLeftAlone) {
  TBT b;
  b.SetSize(0, 5);
  TBTFX::ApplyCurve(b, Constant(9));
  EXPECT_EQ(nullptr, b.Bits);
  EXPECT_EQ(0, b.Width);
  EXPECT_EQ(5, b.Height);
}

}  // namespace
}  // namespace tbt
