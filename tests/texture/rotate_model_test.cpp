// The rotation model without its worker: progress, frame lookup by angle,
// the single-frame load and the frame count it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "platform/errors.h"
#include "platform/memory_stream.h"
#include "texture/tdd_zrmodel.h"
#include "texture/texture_helpers.h"

namespace tbt {
namespace {

using testing::FillPattern;
using testing::SameBytes;

void AddEmptyFrames(TZRRotateModel& m, int n) {
  for (int i = 0; i < n; ++i) m.Frames.AddNew();
}

TEST(RotateModel, ProgressOverThe32DefaultFrames) {
  TZRRotateModel m;
  std::vector<int> seen;
  m.Tag = 77;
  m.OnProgress = [&](TZRRotateModel& sender, int32_t tag, uint8_t percent) {
    EXPECT_EQ(&m, &sender);
    EXPECT_EQ(77, tag);
    seen.push_back(percent);
  };
  for (int i = 0; i < 32; ++i) m.StepProgress(1);
  const std::vector<int> expected = {3,  6,  9,  12, 15, 18, 21, 25, 28, 31, 34, 37, 40, 43, 46, 50,
                                     53, 56, 59, 62, 65, 68, 71, 75, 78, 81, 84, 87, 90, 93, 96, 100};
  EXPECT_EQ(expected, seen);
  EXPECT_EQ(32, m.FramesDone);
}

// Extended precision: 53 / 100 lies just below 0.53, so 53 of 100 is 52%.
// Beyond the frame count the percent stops at 100, below 0 at 0.
TEST(RotateModel, ProgressIsTruncatedInExtendedPrecisionAndLimited) {
  TZRRotateModel m;
  m.FrameCount = 100;
  m.FramesDone = 52;
  m.StepProgress(1);
  EXPECT_EQ(52, m.Percent);
  m.StepProgress(60);
  EXPECT_EQ(113, m.FramesDone);
  EXPECT_EQ(100, m.Percent);
  m.StepProgress(-120);
  EXPECT_EQ(0, m.Percent);
}

TEST(RotateModel, FrameForAngleWith32FramesPresent) {
  TZRRotateModel m;
  AddEmptyFrames(m, 32);
  const double pi = std::numbers::pi;
  const struct {
    double angle;
    int frame;
  } cases[] = {{0, 0},     {0.19, 0},        {0.2, 1},          {1.0, 5},  {3.14159, 15},
               {pi, 15},   {6.2, 31},        {2 * pi, 31},      {6.2832, 0}, {7.0, 0},
               {-0.1, 0},  {std::nan(""), 0}, {1e300, 0},       {-1e300, 0}};
  for (const auto& c : cases) EXPECT_EQ(c.frame, m.FrameForAngle(c.angle)) << c.angle;
}

TEST(RotateModel, FrameForAngleGivesFrame0ForFramesNotYetPresent) {
  TZRRotateModel m;
  AddEmptyFrames(m, 5);
  EXPECT_EQ(0, m.FrameForAngle(1.0));  // frame 5
  EXPECT_EQ(4, m.FrameForAngle(0.9));
  // With more frames present than FrameCount, only i = FrameCount maps to 0.
  AddEmptyFrames(m, 40);
  EXPECT_EQ(0, m.FrameForAngle(6.2832));
  EXPECT_EQ(35, m.FrameForAngle(7.0));
}

TEST(RotateModel, GetFrameRaisesTheListIndexErrorOutsideTheFrames) {
  TZRRotateModel m;
  EXPECT_EQ(0, m.FrameForAngle(1.0));
  EXPECT_THROW(m.GetFrame(0), EListError);
  AddEmptyFrames(m, 1);
  EXPECT_NO_THROW(m.GetFrame(0));
}

// FrameCount 1: the stored texture is the one frame, at once.
TEST(RotateModel, ASingleFrameLoadTakesTheTextureAsStored) {
  TZRTexture sprite;
  FillPattern(sprite.ColorMap(), 5, 3, 1);
  FillPattern(sprite.BumpMap(), 5, 3, 2);
  sprite.HasBump = true;
  TZRRotateModel m;
  m.FrameCount = 1;
  std::vector<int> seen;
  m.OnProgress = [&](TZRRotateModel&, int32_t, uint8_t percent) { seen.push_back(percent); };
  m.LoadFromTexture(sprite);
  EXPECT_FALSE(sprite.ColorMap().Compressed);  // written raw on the way
  EXPECT_FALSE(sprite.BumpMap().Compressed);
  EXPECT_EQ(std::vector<int>{100}, seen);
  EXPECT_EQ(100, m.Percent);
  ASSERT_EQ(1, m.Frames.Count());
  EXPECT_TRUE(SameBytes(sprite.ColorMap(), m.GetFrame(0).ColorMap()));
  EXPECT_TRUE(SameBytes(sprite.BumpMap(), m.GetFrame(0).BumpMap()));  // not turned into offsets
}

// The entry is made before the texture is read: an unreadable stream leaves
// one empty frame, a failing one too.
TEST(RotateModel, ASingleFrameLoadKeepsItsEntryWhateverTheStreamHolds) {
  TZRRotateModel m;
  m.FrameCount = 1;
  MemoryStream junk = testing::StreamOf({1, 2, 3});
  m.LoadFromStream(junk);
  testing::Bytes badPayload(40, 0);
  std::memcpy(badPayload.data(), "TZRTexture  ", 12);
  MemoryStream failing = testing::StreamOf(badPayload);
  EXPECT_THROW(m.LoadFromStream(failing), EReadError);
  EXPECT_EQ(2, m.Frames.Count());
  EXPECT_EQ(0, m.GetFrame(1).ColorMap().Width);
}

TEST(RotateModel, AFrameCountBelow1IsRefusedByName) {
  for (const int32_t count : {0, -3}) {
    TZRRotateModel m;
    m.FrameCount = count;
    m.FramesDone = 7;
    MemoryStream s;
    try {
      m.LoadFromStream(s);
      ADD_FAILURE() << count;
    } catch (const Exception& e) {
      EXPECT_EQ("Invalid frame count (" + std::to_string(count) + ")", std::string(e.what()));
    }
    EXPECT_THROW(m.StepProgress(1), Exception);
    EXPECT_EQ(7, m.FramesDone);
    EXPECT_EQ(0, m.Frames.Count());
  }
}

}  // namespace
}  // namespace tbt
