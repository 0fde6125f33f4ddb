// The rotation model with its worker: frames rendered in the background and
// delivered on the main thread, progress, repeated loads, and a model or a
// program that ends while the worker renders or waits. Run under
// ThreadSanitizer too.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/errors.h"
#include "platform/memory_stream.h"
#include "platform/random.h"
#include "platform/thread.h"
#include "texture/rotation_frame_renderer.h"
#include "texture/tdd_zrmodel.h"
#include "texture/texture_helpers.h"

namespace tbt {
namespace {

using testing::FillPattern;
using testing::SameBytes;
using testing::ServeUntilWorkersEnd;

// A w x h sprite with a bump map and no noise, so frames are reproducible.
void Sprite(TZRTexture& t, int32_t w, int32_t h) {
  FillPattern(t.ColorMap(), w, h, 1);
  FillPattern(t.BumpMap(), w, h, 2);
  t.HasBump = true;
  t.BumpContrast = 16;
}

// Waits until a worker blocks in a synchronous call.
void AwaitDelivery() { ASSERT_TRUE(WaitForSynchronize(std::chrono::seconds(30))); }

// Serves synchronous calls until every worker has ended; returns how many
// rounds ran at least one call.
int ServeCounting() {
  int rounds = 0;
  while (LiveThreadCount() > 0) {
    WaitForSynchronize(std::chrono::milliseconds(100));
    if (CheckSynchronize()) ++rounds;
  }
  return rounds;
}

// 32 frames of a 32 x 32 sprite with bump map arrive in angle order, each
// as the renderer makes it for its angle, with the listed progress steps.
TEST(ModelWorker, The32FramesOfASpriteWithBumpArriveInOrder) {
  TZRTexture sprite;
  Sprite(sprite, 32, 32);
  TZRRotateModel model;
  std::vector<int> percents;
  model.OnProgress = [&](TZRRotateModel&, int32_t, uint8_t percent) { percents.push_back(percent); };
  model.LoadFromTexture(sprite);
  EXPECT_EQ(0, model.Percent);
  ServeUntilWorkersEnd();

  const std::vector<int> expected = {3,  6,  9,  12, 15, 18, 21, 25, 28, 31, 34, 37, 40, 43, 46, 50,
                                     53, 56, 59, 62, 65, 68, 71, 75, 78, 81, 84, 87, 90, 93, 96, 100};
  EXPECT_EQ(expected, percents);
  EXPECT_EQ(32, model.FramesDone);
  EXPECT_EQ(100, model.Percent);
  ASSERT_EQ(32, model.Frames.Count());
  RotationFrameRenderer renderer(sprite);
  TZRTexture expectedFrame;
  for (int f = 0; f < 32; ++f) {
    const TZRTexture& frame = model.GetFrame(f);
    renderer.Render(RotationFrameRenderer::FrameAngle(f, 32), expectedFrame);
    EXPECT_EQ(32, frame.ColorMap().Width);
    EXPECT_TRUE(frame.HasBump) << f;
    EXPECT_TRUE(SameBytes(expectedFrame.ColorMap(), frame.ColorMap())) << f;
    EXPECT_TRUE(SameBytes(expectedFrame.BumpMap(), frame.BumpMap())) << f;
  }
  EXPECT_EQ(0, LiveThreadCount());  // the worker has deleted itself
}

TEST(ModelWorker, ASecondLoadAppendsAndRestartsTheCount) {
  TZRTexture sprite;
  Sprite(sprite, 8, 6);
  TZRRotateModel model;
  model.FrameCount = 4;
  model.LoadFromTexture(sprite);
  ServeUntilWorkersEnd();
  std::vector<int> percents;
  model.OnProgress = [&](TZRRotateModel&, int32_t, uint8_t percent) { percents.push_back(percent); };
  model.LoadFromTexture(sprite);
  EXPECT_EQ(0, model.FramesDone);
  EXPECT_EQ(0, model.Percent);
  ServeUntilWorkersEnd();
  EXPECT_EQ((std::vector<int>{25, 50, 75, 100}), percents);
  EXPECT_EQ(8, model.Frames.Count());
  EXPECT_EQ(4, model.FramesDone);
  EXPECT_TRUE(SameBytes(model.GetFrame(1).ColorMap(), model.GetFrame(5).ColorMap()));
}

// A load started while another still runs supersedes it: the frames of the
// two never interleave.
TEST(ModelWorker, ALoadStartedDuringAnotherSupersedesIt) {
  TZRTexture first, second;
  Sprite(first, 8, 8);
  Sprite(second, 6, 6);
  TZRRotateModel model;
  model.FrameCount = 4;
  model.LoadFromTexture(first);
  AwaitDelivery();
  model.LoadFromTexture(second);
  ServeUntilWorkersEnd();
  ASSERT_EQ(4, model.Frames.Count());
  for (int f = 0; f < 4; ++f) EXPECT_EQ(6, model.GetFrame(f).ColorMap().Width) << f;
  EXPECT_EQ(4, model.FramesDone);
}

// The worker draws bump noise from the process-wide generator while the
// main thread draws from it too.
TEST(ModelWorker, TheWorkerAndTheMainThreadShareTheRandomGenerator) {
  TZRTexture sprite;
  Sprite(sprite, 16, 16);
  sprite.BumpNoise = 8;
  TZRRotateModel model;
  model.FrameCount = 8;
  model.LoadFromTexture(sprite);
  int64_t sum = 0;
  while (LiveThreadCount() > 0) {
    for (int i = 0; i < 1000; ++i) sum += Random(100);
    CheckSynchronize();
  }
  EXPECT_GE(sum, 0);
  EXPECT_EQ(8, model.Frames.Count());
  EXPECT_EQ(100, model.Percent);
}

// The texture is read before the call returns: its errors reach the caller
// and no worker starts.
TEST(ModelWorker, AnUnreadableTextureRaisesAndStartsNoWorker) {
  testing::Bytes header(40, 0);
  std::memcpy(header.data(), "TZRTexture  ", 12);
  MemoryStream s = testing::StreamOf(header);
  TZRRotateModel model;
  EXPECT_THROW(model.LoadFromStream(s), EReadError);
  EXPECT_EQ(0, LiveThreadCount());
  EXPECT_EQ(0, model.Frames.Count());
}

// A stream the reader ignores leaves the sprite empty: FrameCount empty
// frames arrive and the model completes.
TEST(ModelWorker, AnEmptySpriteGivesEmptyFrames) {
  MemoryStream s = testing::StreamOf({'n', 'o', 't', ' ', 'a', ' ', 't', 'e', 'x', 't', 'u', 'r', 'e'});
  TZRRotateModel model;
  model.FrameCount = 3;
  model.LoadFromStream(s);
  ServeUntilWorkersEnd();
  ASSERT_EQ(3, model.Frames.Count());
  EXPECT_EQ(100, model.Percent);
  for (int f = 0; f < 3; ++f) EXPECT_EQ(0, model.GetFrame(f).ColorMap().Width);
}

// Destroyed while the worker waits with a frame: the pending delivery is
// dropped, the worker renders nothing more and deletes itself.
TEST(ModelWorker, AModelDestroyedWhileItsWorkerWaitsIsLeftAlone) {
  TZRTexture sprite;
  Sprite(sprite, 16, 16);
  auto model = std::make_unique<TZRRotateModel>();
  model->LoadFromTexture(sprite);
  AwaitDelivery();
  model.reset();
  EXPECT_EQ(1, ServeCounting());  // the one delivery already queued, and no other
  EXPECT_EQ(0, LiveThreadCount());
}

TEST(ModelWorker, AModelDestroyedWhileItsWorkerRendersIsLeftAlone) {
  TZRTexture sprite;
  Sprite(sprite, 64, 64);
  auto model = std::make_unique<TZRRotateModel>();
  model->LoadFromTexture(sprite);
  model.reset();
  EXPECT_LE(ServeCounting(), 1);
  EXPECT_EQ(0, LiveThreadCount());
}

// The program ends while the worker waits or renders: shutdown releases it,
// it deletes itself, and the frames delivered so far stay.
TEST(ModelWorker, ShutdownReleasesAWorkerThatWaitsOrRenders) {
  for (const bool waiting : {true, false}) {
    TZRTexture sprite;
    Sprite(sprite, 16, 16);
    TZRRotateModel model;
    model.LoadFromTexture(sprite);
    if (waiting) {
      AwaitDelivery();
      CheckSynchronize();  // one frame arrives
      AwaitDelivery();
    }
    ShutdownThreads();
    EXPECT_EQ(0, LiveThreadCount()) << waiting;
    EXPECT_EQ(waiting ? 1 : 0, model.Frames.Count()) << waiting;
    EXPECT_FALSE(CheckSynchronize());
    ReopenThreads();
  }
}

}  // namespace
}  // namespace tbt
