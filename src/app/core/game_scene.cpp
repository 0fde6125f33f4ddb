// The game-scene test and what serves it: the start-up model load, one
// scene run of many frames, and the export of one frame.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <span>
#include <utility>
#include <vector>

#include "app/core/asset_folder.h"
#include "app/core/bench_core.h"
#include "app/core/image_file.h"
#include "app/core/work_checksum.h"
#include "fx/tzr_fx.h"
#include "pixel/bands.h"
#include "platform/errors.h"
#include "platform/file_io.h"
#include "platform/numeric.h"
#include "platform/random.h"
#include "platform/thread.h"
#include "texture/tzr_tzrexture.h"

namespace tbt {
namespace {

// Tiles count from 0 to extent / tile inclusive; an empty tile cannot tile.
int32_t LastTile(int32_t extent, int32_t tile) {
  if (tile == 0) throw EZeroDivide();
  return extent / tile;
}

// Draws tile with draw(tile, x, y) over a W x H area, both limits inclusive,
// so that the tiles cover the area even when it is no multiple of the tile.
template <class Draw>
void TileOver(int32_t W, int32_t H, const TBT& tile, Draw draw) {
  const int32_t lastColumn = LastTile(W, tile.Width), lastRow = LastTile(H, tile.Height);
  for (int32_t c = 0; c <= lastColumn; ++c)
    for (int32_t r = 0; r <= lastRow; ++r) draw(c * tile.Width, r * tile.Height);
}

// Rows lit and coloured at a time in a frame's second pass.
constexpr int32_t kLightSliceRows = 16;

// Whether an image of this height placed at row y of the frame reaches the
// band's rows. A band leaves out the draws that do not: they would be
// clipped to nothing, and their clipping is what more bands would cost.
bool Reaches(Band rows, int32_t y, int32_t height) { return y < rows.Bottom && y + height > rows.Top; }

// The library's readers pass over a stream they cannot use and leave the
// image empty; the scene would then run without that asset and measure
// other work. So an asset that holds no image is an error naming its file.
bool HoldsNoImage(const TBT& image) { return image.Width == 0 || image.Height == 0; }
bool HoldsNoImage(const TZRTexture& texture) { return HoldsNoImage(texture.ColorMap()); }

template <class Asset>
void LoadAsset(Asset& asset, const std::string& path) {
  asset.LoadFromFile(path);
  if (HoldsNoImage(asset)) throw EFileDataError(FullPath(path), "The file holds no image");
}

}  // namespace

void BenchCore::LoadSpriteModel(TModelProgressEvent OnProgress) {
  model_.OnProgress = std::move(OnProgress);
  TZRTexture sprite;
  sprite.LoadFromFile(assetFolder_ + kModelFile);
  model_.LoadFromTexture(sprite);
}

bool BenchCore::WaitForModel() {
  const auto complete = [this] { return model_.Percent == 100 && model_.Frames.Count() >= model_.FrameCount; };
  while (!complete() && LiveThreadCount() > 0) {
    WaitForSynchronize(std::chrono::milliseconds(100));
    CheckSynchronize();
  }
  CheckSynchronize();  // a last frame handed over just before its worker ended
  return complete();
}

void BenchCore::RunGameScene(int32_t W, int32_t H, int32_t NumFrames, bool SaveFrame) {
  TBT ResultBuf, LightBuf, BumpBuf, ColorBuf, LightGreen, Lamp, LightRed, LampDark;
  TZRTexture Brick, Hose, Panel;

  // Set-up, not timed.
  AnnouncePhase("loading the assets");
  // Filled once here so that the operating system maps their pages now, not
  // inside the first timed frame.
  for (TBT* b : {&ResultBuf, &LightBuf, &BumpBuf, &ColorBuf}) {
    b->SetSize(W, H);
    b->Fill(0);
  }
  LoadAsset(LightGreen, assetFolder_ + kLightGreenFile);
  LoadAsset(Lamp, assetFolder_ + kLampFile);
  LoadAsset(LightRed, assetFolder_ + kLightRedFile);
  LampDark.Assign(Lamp);
  TBTFX::ScaleBrightness(LampDark, 0.5);
  LoadAsset(Brick, assetFolder_ + kBrickFile);
  Brick.BumpContrast = 16;
  Brick.BumpNoise = 4;
  Brick.PrepareBump();
  LoadAsset(Hose, assetFolder_ + kHoseFile);
  Hose.PrepareBump();
  LoadAsset(Panel, assetFolder_ + kPanelFile);
  Panel.PrepareBump();

  int64_t frequency = 0;
  if (!counter_.Frequency(frequency)) return;
  const int32_t rw = LightRed.Width, rh = LightRed.Height, lw = Lamp.Width, lh = Lamp.Height;
  const int32_t PH = Panel.BumpMap().Height;
  const TBT& brickBump = Brick.BumpMap();
  const TBT& brickColor = Brick.ColorMap();
  AnnouncePhase("Game scene");
  std::vector<int64_t> frameTicks;
  frameTicks.reserve(static_cast<size_t>(std::max(NumFrames, 0)));

  // Every sprite is a frame of the model: without one the scene cannot run.
  if (NumFrames > 0 && model_.Frames.Count() == 0)
    throw Exception("The sprite model \"" + assetFolder_ + kModelFile +
                    "\" has no frames: the file is missing or holds no image, or its frames are still being rendered");
  // One counter read closes each frame; the last one is the end of the run.
  const int64_t t0 = counter_.Now();
  int64_t frameStart = t0;
  const BandRunner bands(Threads);
  struct Sprite {
    const TZRTexture* frame;
    int32_t x, y;
  };
  std::vector<Sprite> sprites(kSceneSprites);
  // A sprite's angle, and so its frame, depends on its first draw alone,
  // Random(255): the frame for each of the 255 values is found once here.
  // (The model's frames are handed over on this thread, never during a run,
  // so the table holds for the whole run.)
  std::array<const TZRTexture*, 255> frameForDraw{};
  if (NumFrames > 0)
    for (int32_t r = 0; r < 255; ++r) {
      const double angle = static_cast<double>(Extended(r) / 255 * 2 * ExtendedPi());
      frameForDraw[r] = &model_.GetFrame(model_.FrameForAngle(angle));
    }
  // Three draws per sprite, in the order angle, x, y, taken as one batch.
  constexpr int32_t kSpriteDrawRanges[] = {255, 300, 200};
  std::vector<int32_t> draws(sprites.size() * 3);
  for (int32_t f = 0; f < NumFrames; ++f) {
    // All on this thread before any band is drawn, so every thread count
    // sees the same scene.
    RandomFill(kSpriteDrawRanges, std::span<int32_t>(draws));
    for (size_t i = 0; i < sprites.size(); ++i) {
      sprites[i].frame = frameForDraw[draws[3 * i]];
      sprites[i].x = draws[3 * i + 1] + W - 400;
      sprites[i].y = draws[3 * i + 2];
    }
    const int32_t off = static_cast<int32_t>(int64_t{f} * W / NumFrames);

    // Each band draws its rows of the light, bump and colour buffers, every
    // image placed on the band by its Top row.
    bands.Run(W, H, [&](Band rows) {
      const int32_t top = rows.Top;
      const PixelView light = BandOf(LightBuf, rows), bump = BandOf(BumpBuf, rows), colour = BandOf(ColorBuf, rows);
      // Light: four additive light sprites, two of them moving.
      light.Fill(0);
      TBTFX::AddImage(light, LightGreen, off + 24, 24 - top, false);
      TBTFX::AddImage(light, LightRed, W - off - rw - 24, H - rh - 24 - top, false);
      TBTFX::AddImage(light, LampDark, -24, H - lh + 7 - top, false);
      TBTFX::AddImage(light, Lamp, W - lw + 32, -32 - top, false);

      // Bump: the brick wall's offsets, then the objects'.
      bump.Fill(0);
      TileOver(W, H, brickBump, [&](int32_t x, int32_t y) {
        if (Reaches(rows, y, brickBump.Height)) brickBump.DrawAlphaMMX(bump, x, y - top);
      });
      Hose.BumpMap().DrawAlphaMMX(bump, 124, -top);
      Panel.BumpMap().DrawAlphaMMX(bump, 96, H - PH + 64 - top);
      Panel.BumpMap().DrawAlphaMMX(bump, 324, H - PH + 32 - top);
      Panel.BumpMap().DrawAlphaMMX(bump, 192, H - PH - 18 - top);

      // Colour: the darkened wall, then the objects at full brightness.
      colour.Fill(0);
      TileOver(W, H, brickColor, [&](int32_t x, int32_t y) {
        if (Reaches(rows, y, brickColor.Height)) brickColor.Draw(colour, x, y - top);
      });
      TBTFX::ScaleBrightness(colour, 0.7);
      Hose.ColorMap().DrawAlphaMMX(colour, 124, -top);
      Panel.ColorMap().DrawAlphaMMX(colour, 96, H - PH + 64 - top);
      Panel.ColorMap().DrawAlphaMMX(colour, 324, H - PH + 32 - top);
      Panel.ColorMap().DrawAlphaMMX(colour, 192, H - PH - 18 - top);

      for (const Sprite& sprite : sprites) {
        const TBT& colourMap = sprite.frame->ColorMap();
        const TBT& bumpMap = sprite.frame->BumpMap();
        if (Reaches(rows, sprite.y, colourMap.Height)) colourMap.DrawAlphaMMX(colour, sprite.x, sprite.y - top);
        if (Reaches(rows, sprite.y, bumpMap.Height)) bumpMap.DrawAlphaMMX(bump, sprite.x, sprite.y - top);
      }
    });

    // Lighting through the bump offsets, then the colours on top. The light
    // is read from other bands' rows, so this waits until all are drawn.
    // Both steps go slice by slice, so that the lit rows are still in the
    // cache when the colours are added to them: on one thread this pass took
    // 270 us a frame in slices of 16 rows against 298 us whole (bench/,
    // BM_GameScene, AVX-512).
    bands.Run(W, H, [&](Band rows) {
      for (int32_t top = rows.Top; top < rows.Bottom; top += kLightSliceRows) {
        const Band slice{top, std::min(top + kLightSliceRows, rows.Bottom)};
        TBTFX::ApplyBumpLightRows(ResultBuf, BumpBuf, LightBuf, slice);
        TBTFX::AddImageSaturated(BandOf(ResultBuf, slice), ColorBuf, 0, -slice.Top);
      }
    });
    const int64_t now = counter_.Now();
    frameTicks.push_back(now - frameStart);
    frameStart = now;
  }
  const int64_t t1 = NumFrames > 0 ? frameStart : counter_.Now();

  std::vector<double> frameSeconds;
  for (const int64_t ticks : frameTicks) frameSeconds.push_back(Seconds(ticks, frequency));
  AddRow({.Test = currentTest_,
          .Routine = "Game scene",
          .Width = W,
          .Height = H,
          .Count = NumFrames,
          .Seconds = Seconds(t1 - t0, frequency),
          .Checksum = WorkChecksum(ResultBuf),
          .FrameSeconds = std::move(frameSeconds)});
  if (SaveFrame) ResultBuf.SaveToBitmap(frame_);
}

void BenchCore::ExportFrame(const std::string& FileName) {
  RunGameScene(640, 480, 1, true);
  if (IsPngName(FileName)) {
    TBT frame;
    frame.LoadFromBitmap(frame_);
    SavePng(frame, FileName);
  } else {
    frame_.SaveToFile(FileName);
  }
}

}  // namespace tbt
