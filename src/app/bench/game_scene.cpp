// The game-scene test and what serves it: the start-up model load, one
// scene run of many frames, and the export of one frame.
#include <chrono>
#include <cmath>
#include <numbers>

#include "app/bench/asset_folder.h"
#include "app/bench/bench_core.h"
#include "app/bench/image_file.h"
#include "app/bench/number_text.h"
#include "app/bench/work_checksum.h"
#include "fx/tzr_fx.h"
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

void BenchCore::LoadSpriteModel() {
  TZRTexture sprite;
  sprite.LoadFromFile(AssetFolder + kModelFile);
  Model.LoadFromTexture(sprite);
}

bool BenchCore::WaitForModel() {
  const auto complete = [this] { return Model.Percent == 100 && Model.Frames.Count() >= Model.FrameCount; };
  while (!complete() && LiveThreadCount() > 0) {
    WaitForSynchronize(std::chrono::milliseconds(100));
    CheckSynchronize();
  }
  CheckSynchronize();  // a last frame handed over just before its worker ended
  return complete();
}

void BenchCore::RunGameScene(int32_t W, int32_t H, int32_t NumFrames, int32_t SaveFrame) {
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
  LoadAsset(LightGreen, AssetFolder + kLightGreenFile);
  LoadAsset(Lamp, AssetFolder + kLampFile);
  LoadAsset(LightRed, AssetFolder + kLightRedFile);
  LampDark.Assign(Lamp);
  TBTFX::ScaleBrightness(LampDark, 0.5);
  LoadAsset(Brick, AssetFolder + kBrickFile);
  Brick.BumpContrast = 16;
  Brick.BumpNoise = 4;
  Brick.PrepareBump();
  LoadAsset(Hose, AssetFolder + kHoseFile);
  Hose.PrepareBump();
  LoadAsset(Panel, AssetFolder + kPanelFile);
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
  if (NumFrames > 0 && Model.Frames.Count() == 0)
    throw Exception("The sprite model \"" + AssetFolder + kModelFile +
                    "\" has no frames: the file is missing or holds no image, or its frames are still being rendered");
  // One counter read closes each frame; the last one is the end of the run.
  const int64_t t0 = counter_.Now();
  int64_t frameStart = t0;
  for (int32_t f = 0; f < NumFrames; ++f) {
    // Light: four additive light sprites, two of them moving.
    LightBuf.Fill(0);
    const int32_t off = static_cast<int32_t>(int64_t{f} * W / NumFrames);
    TBTFX::AddImage(LightBuf, LightGreen, off + 24, 24, false);
    TBTFX::AddImage(LightBuf, LightRed, W - off - rw - 24, H - rh - 24, false);
    TBTFX::AddImage(LightBuf, LampDark, -24, H - lh + 7, false);
    TBTFX::AddImage(LightBuf, Lamp, W - lw + 32, -32, false);

    // Bump: the brick wall's offsets, then the objects'.
    BumpBuf.Fill(0);
    TileOver(W, H, brickBump, [&](int32_t x, int32_t y) { brickBump.DrawAlphaMMX(BumpBuf, x, y); });
    Hose.BumpMap().DrawAlphaMMX(BumpBuf, 124, 0);
    Panel.BumpMap().DrawAlphaMMX(BumpBuf, 96, H - PH + 64);
    Panel.BumpMap().DrawAlphaMMX(BumpBuf, 324, H - PH + 32);
    Panel.BumpMap().DrawAlphaMMX(BumpBuf, 192, H - PH - 18);

    // Colour: the darkened wall, then the objects at full brightness.
    ColorBuf.Fill(0);
    TileOver(W, H, brickColor, [&](int32_t x, int32_t y) { brickColor.Draw(ColorBuf, x, y); });
    TBTFX::ScaleBrightness(ColorBuf, 0.7);
    Hose.ColorMap().DrawAlphaMMX(ColorBuf, 124, 0);
    Panel.ColorMap().DrawAlphaMMX(ColorBuf, 96, H - PH + 64);
    Panel.ColorMap().DrawAlphaMMX(ColorBuf, 324, H - PH + 32);
    Panel.ColorMap().DrawAlphaMMX(ColorBuf, 192, H - PH - 18);

    // Sprites: three draws each, in the order angle, x, y.
    for (int s = 0; s < 300; ++s) {
      const double angle = static_cast<double>(Extended(Random(255)) / 255 * 2 * std::numbers::pi_v<Extended>);
      const int32_t k = Model.FrameForAngle(angle);
      const int32_t x = Random(300) + W - 400;
      const int32_t y = Random(200);
      const TZRTexture& frame = Model.GetFrame(k);
      frame.ColorMap().DrawAlphaMMX(ColorBuf, x, y);
      frame.BumpMap().DrawAlphaMMX(BumpBuf, x, y);
    }

    // Lighting through the bump offsets, then the colours on top.
    TBTFX::ApplyBumpLight(ResultBuf, BumpBuf, LightBuf);
    TBTFX::AddImageSaturated(ResultBuf, ColorBuf, 0, 0);
    const int64_t now = counter_.Now();
    frameTicks.push_back(now - frameStart);
    frameStart = now;
  }
  const int64_t t1 = NumFrames > 0 ? frameStart : counter_.Now();

  const double seconds = static_cast<double>(t1 - t0) / static_cast<double>(frequency);
  RowResult result{currentTest_, "Game scene", W, H, 0, NumFrames, seconds, seconds > 0 ? NumFrames / seconds : 0,
                   WorkChecksum(ResultBuf), 0, {}};
  for (const int64_t ticks : frameTicks)
    result.FrameSeconds.push_back(static_cast<double>(ticks) / static_cast<double>(frequency));
  Results.push_back(std::move(result));
  TReportRow& row = Report.AddRow();
  row.Item.Cell(0).Text = "Game scene";
  row.Item.Cell(1).Text = FormatNum(seconds, 2);
  row.Item.Cell(2).Text = seconds > 0 ? FormatNum(NumFrames / seconds, 2) : kNoRateText;
  row.Item.Cell(3).Text = " ";  // the scene has no fill rate
  if (SaveFrame == 1) ResultBuf.SaveToBitmap(BmpFrame);
}

void BenchCore::ExportFrame(const std::string& FileName) {
  RunGameScene(640, 480, 1, 1);
  if (IsPngName(FileName)) {
    TBT frame;
    frame.LoadFromBitmap(BmpFrame);
    SavePng(frame, FileName);
  } else {
    BmpFrame.SaveToFile(FileName);
  }
}

}  // namespace tbt
