// The game scene: its failures before anything is timed, the frame export,
// and frames composed over one another.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "app/core/asset_folder.h"
#include "app/core/bench_core.h"
#include "app/core/image_file.h"
#include "app/core/work_checksum.h"
#include "platform/errors.h"
#include "platform/memory_stream.h"
#include "platform/random.h"
#include "support/crafted_streams.h"
#include "support/every_target.h"
#include "support/fake_counter.h"
#include "support/png_file.h"
#include "texture/tzr_tzrexture.h"

namespace tbt {
namespace {

namespace fs = std::filesystem;

// A private copy of the built assets that a test may break, and a core
// reading it with its sprite model loaded.
class GameScene : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("tbt_game_scene_" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    for (const auto& entry : fs::directory_iterator(TBT_TEST_ASSET_DIR)) fs::copy(entry.path(), folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::unique_ptr<BenchCore> MakeCore(bool withModel = true) {
    BenchOptions options;
    options.Seed = 5;
    options.AssetFolder = folder_.string();
    auto core = std::make_unique<BenchCore>(counter_, options);
    if (withModel) {
      core->LoadSpriteModel();
      EXPECT_TRUE(core->WaitForModel());
    }
    return core;
  }

  FakeCounter counter_;
  fs::path folder_;
};

// The work checksum of the last of Frames frames drawn from seed 7.
uint64_t SceneChecksum(BenchCore& core, int32_t Frames, int32_t Threads = 1) {
  SetRandomSeed(7);
  core.RunGameScene(640, 480, Frames, true, {.Threads = Threads});
  TBitmap saved = core.Frame();
  TBT frame;
  frame.LoadFromBitmap(saved);
  return WorkChecksum(frame);
}

TEST_F(GameScene, AMissingAssetStopsTheRunBeforeAnythingIsTimedAndKeepsTheProgressLines) {
  auto core = MakeCore();
  fs::remove(folder_ / kLightRedFile);
  struct PhaseLog final : RunObserver {
    void PhaseStarting(const std::string&, const std::string& phase) override { phases.push_back(phase); }
    std::vector<std::string> phases;
  } log;
  const std::vector<std::string>& phases = log.phases;
  try {
    core->RunAll({}, &log);
    FAIL() << "no error";
  } catch (const EFOpenError& e) {
    EXPECT_EQ(
        "Cannot open file \"" + (folder_ / kLightRedFile).lexically_normal().string() + "\". No such file or directory",
        e.what());
  }
  const auto& lines = core->Memo().Lines();
  ASSERT_EQ(10u, lines.size());  // three lines, two for each noise test, then Test 4's title
  EXPECT_EQ("Test 4: Game, 640*480 (4L, 4+300 Obj, bump), x100", lines.back());
  EXPECT_EQ("Draw alpha (+alpha_range)", core->Results().back().Routine);  // no game row
  EXPECT_EQ("loading the assets", phases.back());                          // the frames were never announced
}

TEST_F(GameScene, FailuresOfTheSceneItself) {
  auto empty = MakeCore(/*withModel=*/false);
  try {
    empty->RunGameScene(640, 480, 2, false);
    FAIL() << "no error";
  } catch (const Exception& e) {
    // The message names the model's file.
    EXPECT_NE(std::string::npos, std::string(e.what()).find("\"" + empty->AssetFolder() + kModelFile + "\""))
        << e.what();
  }
  EXPECT_EQ(0, empty->Report().Count());
}

// The library's readers pass over files they cannot use and leave the image
// empty; the scene refuses such an asset, naming it, instead of measuring a
// scene without it. Files that are not regular files are refused unread.
TEST_F(GameScene, AnAssetWithoutAnImageOrNotAFileIsNamedInTheError) {
  using testing::ZrbtStream;
  TZRTexture emptyBrick;
  emptyBrick.HasBump = true;
  MemoryStream emptyTexture;
  emptyBrick.SaveToStream(emptyTexture, "empty", false);
  const std::vector<uint8_t> texture(emptyTexture.Data(), emptyTexture.Data() + emptyTexture.Size());
  struct Case {
    const char* file;
    std::vector<uint8_t> bytes;
    std::string says;
  };
  const std::vector<Case> cases = {
      {kLightGreenFile, ZrbtStream(0, 0, 0, {}), "holds no image"},
      {kLightGreenFile, ZrbtStream(-5, 4, 0, std::vector<uint8_t>(80, 1)), "holds no image"},
      {kLightGreenFile, ZrbtStream(0x10000, 0x10000, 0, std::vector<uint8_t>(16, 1)), "holds no image"},
      {kLightRedFile, ZrbtStream(4, 4, 0, std::vector<uint8_t>(64, 1), 1000), "holds no image"},
      {kLampFile, std::vector<uint8_t>(12, 0), "holds no image"},
      {kBrickFile, {}, "holds no image"},
      {kBrickFile, std::vector<uint8_t>(39, 0), "holds no image"},
      {kBrickFile, texture, "holds no image"},
      {kPanelFile, {}, "FIFO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.bytes.size()));
    const fs::path file = folder_ / c.file;
    const fs::path saved = folder_ / "saved";
    fs::rename(file, saved);
    if (c.says == "FIFO") {
      ASSERT_EQ(0, ::mkfifo(file.c_str(), 0600));
    } else {
      MemoryStream s;
      s.Write(c.bytes.data(), static_cast<int64_t>(c.bytes.size()));
      s.SaveToFile(file.string());
    }
    auto core = MakeCore();
    try {
      core->RunGameScene(640, 480, 1, false);
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      const std::string named = "file \"" + file.lexically_normal().string() + "\". ";
      EXPECT_NE(std::string::npos, std::string(e.what()).find(named)) << e.what();
      EXPECT_NE(std::string::npos,
                std::string(e.what()).find(c.says == "FIFO" ? "Not a regular file" : "The file holds no image"))
          << e.what();
    }
    EXPECT_EQ(0, core->Report().Count());
    fs::remove(file);
    fs::rename(saved, file);
  }
}

// A corrupt asset (a payload whose checksum fails, a texture whose ranges
// reach past its payload) ends the run with a message naming the file.
TEST_F(GameScene, ACorruptAssetIsNamedInTheError) {
  for (const char* name : {kLightGreenFile, kHoseFile}) {
    SCOPED_TRACE(name);
    const fs::path file = folder_ / name;
    MemoryStream s;
    s.LoadFromFile(file.string());
    const MemoryStream original = [&] {
      MemoryStream copy;
      copy.Write(s.Data(), s.Size());
      return copy;
    }();
    s.Data()[s.Size() - 1] ^= 1;  // the compressed data's checksum
    s.SaveToFile(file.string());
    auto core = MakeCore();
    try {
      core->RunGameScene(640, 480, 1, false);
      FAIL() << "no error";
    } catch (const EFileDataError& e) {
      EXPECT_EQ("Invalid data in file \"" + file.lexically_normal().string() + "\". Error", std::string(e.what()));
    }
    EXPECT_EQ(0, core->Report().Count());
    original.SaveToFile(file.string());
  }
}

TEST_F(GameScene, ExportWritesOne640x480FrameAsA32BitBmp) {
  auto core = MakeCore();
  const fs::path file = folder_ / "frame.bmp";
  core->ExportFrame(file.string());
  TBitmap written;
  written.LoadFromFile(file.string());
  ASSERT_EQ(PixelFormat::pf32bit, written.GetPixelFormat());
  ASSERT_EQ(640, written.Width());
  ASSERT_EQ(480, written.Height());
  TBT frame, expected;
  frame.LoadFromBitmap(written);
  TBitmap saved = core->Frame();
  expected.LoadFromBitmap(saved);
  EXPECT_EQ(0, std::memcmp(expected.Bits, frame.Bits, static_cast<size_t>(frame.ByteCount())));
  // The green light sits at (24, 24) in the only frame: its centre is lit.
  const uint8_t* centre = frame.Bits + (24 + 128) * frame.LineSize + (24 + 128) * 4;
  EXPECT_GT(centre[1], 200);
}

// The extension picks the format; a PNG holds the frame's colours, opaque.
TEST_F(GameScene, ExportWritesAPngWhenTheNameEndsInPng) {
  for (const char* name : {"frame.png", "frame.PNG", "frame.Png"}) EXPECT_TRUE(IsPngName(name)) << name;
  for (const char* name : {"frame.bmp", "png", "frame.png.bmp", "frame.pn", ""}) EXPECT_FALSE(IsPngName(name)) << name;

  auto core = MakeCore();
  const fs::path file = folder_ / "frame.PNG";
  core->ExportFrame(file.string());
  const testing::PngImage image = testing::ReadPngFile(file.string());
  ASSERT_EQ(640, image.Width);
  ASSERT_EQ(480, image.Height);
  ASSERT_EQ(3, image.Channels);
  for (int32_t y = 0; y < 480; ++y)
    for (int32_t x = 0; x < 640; ++x) {
      const uint8_t* bgra = core->Frame().ScanLine(y) + 4 * x;
      const uint8_t* rgb = image.At(x, y);
      ASSERT_TRUE(rgb[0] == bgra[2] && rgb[1] == bgra[1] && rgb[2] == bgra[0]) << x << "," << y;
    }
}

// With a fixed seed one frame is the same, byte for byte, on every
// instruction set, and the same as when this test was written: a change of
// any kernel's result, of the generator or of the drawn assets shows here.
TEST_F(GameScene, OneFrameIsTheSameOnEveryTargetAndAsStored) {
  constexpr uint64_t kStoredChecksum = 6053299417417342411ULL;
  auto core = MakeCore();
  std::vector<uint64_t> sums;
  ForEveryTarget([&](const std::string& target) {
    sums.push_back(SceneChecksum(*core, 1));
    EXPECT_EQ(sums.front(), sums.back()) << target;
  });
  EXPECT_EQ(kStoredChecksum, sums.front()) << std::hex << sums.front();
}

// Drawn in bands on any number of threads, more than the cores included,
// two frames (the second composed over the first) are the bytes of one
// thread's, on every instruction set.
TEST_F(GameScene, FramesAreTheSameForEveryThreadCount) {
  auto core = MakeCore();
  ForEveryTarget([&](const std::string& target) {
    std::vector<uint64_t> sums;
    for (const int32_t threads : {1, 2, 3, 5, 8}) {
      sums.push_back(SceneChecksum(*core, 2, threads));
      EXPECT_EQ(sums.front(), sums.back()) << target << ", " << threads << " threads";
    }
  });
}

// The composed frame is not cleared between frames: per channel every byte
// of a two-frame run is at least the one-frame result of the same draws.
TEST_F(GameScene, LaterFramesComposeOverTheEarlierOnes) {
  auto core = MakeCore();
  SetRandomSeed(9);
  core->RunGameScene(640, 480, 1, true);
  TBitmap saved = core->Frame();
  TBT one, two;
  one.LoadFromBitmap(saved);
  SetRandomSeed(9);
  core->RunGameScene(640, 480, 2, true);
  saved = core->Frame();
  two.LoadFromBitmap(saved);
  int64_t brighter = 0;
  for (int64_t i = 0; i < one.ByteCount(); ++i) {
    ASSERT_GE(two.Bits[i], one.Bits[i]) << "byte " << i;
    brighter += two.Bits[i] > one.Bits[i];
  }
  EXPECT_GT(brighter, 1000);
  ASSERT_EQ(2u, core->Results().back().FrameSeconds.size());
  EXPECT_EQ(640, core->Results().back().Width);
  EXPECT_EQ(480, core->Results().back().Height);
}

}  // namespace
}  // namespace tbt
