#include "app/core/game_scene.h"

#include <algorithm>
#include <span>

#include "app/core/asset_folder.h"
#include "fx/tzr_fx.h"
#include "platform/errors.h"
#include "platform/file_io.h"
#include "platform/numeric.h"
#include "platform/random.h"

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

// A frame's work per pixel in blends (BandRunner's unit): some 2.5 ns per
// pixel on one thread against 0.09 ns for a blend in the cache. It gives the
// frame its most bands wherever a fork-join costs under some 4 us.
constexpr int64_t kPixelCost = 16;

// Rows lit and coloured at a time in a band.
constexpr int32_t kLightSliceRows = 16;

// A bump offset is a signed byte: a pixel is lit from up to 128 rows above
// it and 127 below.
constexpr int32_t kLightRowsAbove = 128, kLightRowsBelow = 127;
// Rows of a thread's own light drawn at a time: the unit in which it keeps
// track of what it has drawn.
constexpr int32_t kLightChunkRows = 16;

// Three draws per sprite, in the order angle, x, y, taken as one batch.
constexpr int32_t kSpriteDrawRanges[] = {255, 300, 200};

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

GameScene::GameScene(int32_t W, int32_t H)
    : width_(W), height_(H), sprites_(kSceneSprites), draws_(sprites_.size() * 3) {
  for (TBT* b : {&result_, &bump_, &colour_}) {
    b->SetSize(W, H);
    b->Fill(0);
  }
  AddLights(1);
}

void GameScene::AddLights(size_t Count) {
  while (lights_.size() < Count) {
    auto& added = *lights_.emplace_back(std::make_unique<LightBuffer>());
    added.light.SetSize(width_, height_);
    added.light.Fill(0);
    added.chunkFrames.assign(static_cast<size_t>((height_ + kLightChunkRows - 1) / kLightChunkRows), -1);
  }
}

// A thread then draws, besides the light of its own rows, that of up to 255
// rows around them, which another thread draws too. That costs less than
// reading light another core has just written, a line at a time at random:
// on the AMD EPYC virtual machine, bench/'s BM_GameScene on two threads ran
// at 1764 frames a second against 1399 with one light shared (medians of 6
// interleaved rounds). With more threads the rows drawn twice would outgrow
// the frame; then the threads share one light.
bool GameScene::DrawsOwnLight(int32_t Threads) const {
  return int64_t{Threads - 1} * (kLightRowsAbove + kLightRowsBelow) <= height_;
}

void GameScene::PrepareFor(const BandRunner& Bands) {
  AddLights(DrawsOwnLight(Bands.Threads()) ? static_cast<size_t>(Bands.Threads()) : 1);
}

void GameScene::Load(const std::string& AssetFolder) {
  LoadAsset(lightGreen_, AssetFolder + kLightGreenFile);
  LoadAsset(lamp_, AssetFolder + kLampFile);
  LoadAsset(lightRed_, AssetFolder + kLightRedFile);
  lampDark_.Assign(lamp_);
  TBTFX::ScaleBrightness(lampDark_, 0.5);
  LoadAsset(brick_, AssetFolder + kBrickFile);
  brick_.BumpContrast = 16;
  brick_.BumpNoise = 4;
  brick_.PrepareBump();
  LoadAsset(hose_, AssetFolder + kHoseFile);
  hose_.PrepareBump();
  LoadAsset(panel_, AssetFolder + kPanelFile);
  panel_.PrepareBump();

  const int32_t panelBottom = height_ - panel_.BumpMap().Height;
  objects_ = {
      {&hose_, 124, 0},
      {&panel_, 96, panelBottom + 64},
      {&panel_, 324, panelBottom + 32},
      {&panel_, 192, panelBottom - 18},
  };
}

void GameScene::UseSprites(const TZRRotateModel& Model) {
  for (int32_t r = 0; r < 255; ++r) {
    const double angle = static_cast<double>(Extended(r) / 255 * 2 * ExtendedPi());
    frameForDraw_[r] = &Model.GetFrame(Model.FrameForAngle(angle));
  }
}

void GameScene::DrawFrame(BandRunner& Bands, int32_t Frame, int32_t Frames) {
  PrepareFor(Bands);
  PlaceSprites();
  ++framesDrawn_;
  const int32_t offset = static_cast<int32_t>(int64_t{Frame} * width_ / Frames);
  if (DrawsOwnLight(Bands.Threads())) {
    // A band reads no other band's rows but of its thread's own light: one
    // pass, and no thread waits for another until the frame is done.
    Bands.Run(width_, height_, kPixelCost, [&](Band rows, int32_t member) {
      DrawOwnLight(member, rows, offset);
      DrawBumpAndColour(rows);
      LightBand(lights_[static_cast<size_t>(member)]->light, rows);
    });
    return;
  }
  // The threads share one light, so the lighting starts once every band has
  // drawn its rows of it.
  TBT& light = lights_.front()->light;
  Bands.Run(
      width_, height_, kPixelCost,
      [&](Band rows) {
        DrawLight(light, rows, offset);
        DrawBumpAndColour(rows);
      },
      [&](Band rows) { LightBand(light, rows); });
}

void GameScene::PlaceSprites() {
  RandomFill(kSpriteDrawRanges, std::span<int32_t>(draws_));
  for (size_t i = 0; i < sprites_.size(); ++i) {
    sprites_[i].frame = frameForDraw_[draws_[3 * i]];
    sprites_[i].x = draws_[3 * i + 1] + width_ - 400;
    sprites_[i].y = draws_[3 * i + 2];
  }
}

void GameScene::DrawLight(TBT& Light, Band Rows, int32_t Offset) {
  const int32_t W = width_, H = height_, top = Rows.Top;
  const PixelView light = BandOf(Light, Rows);
  // Four additive light sprites, two of them moving.
  light.Fill(0);
  TBTFX::AddImage(light, lightGreen_, Offset + 24, 24 - top, false);
  TBTFX::AddImage(light, lightRed_, W - Offset - lightRed_.Width - 24, H - lightRed_.Height - 24 - top, false);
  TBTFX::AddImage(light, lampDark_, -24, H - lamp_.Height + 7 - top, false);
  TBTFX::AddImage(light, lamp_, W - lamp_.Width + 32, -32 - top, false);
}

void GameScene::DrawOwnLight(int32_t Member, Band Rows, int32_t Offset) {
  LightBuffer& own = *lights_[static_cast<size_t>(Member)];
  const int32_t end = std::min(Rows.Bottom + kLightRowsBelow, height_);
  for (int32_t chunk = std::max(Rows.Top - kLightRowsAbove, 0) / kLightChunkRows; chunk * kLightChunkRows < end;
       ++chunk) {
    int64_t& holds = own.chunkFrames[static_cast<size_t>(chunk)];
    if (holds == framesDrawn_) continue;
    DrawLight(own.light, {chunk * kLightChunkRows, std::min((chunk + 1) * kLightChunkRows, height_)}, Offset);
    holds = framesDrawn_;
  }
}

void GameScene::DrawBumpAndColour(Band Rows) {
  const int32_t W = width_, H = height_, top = Rows.Top;
  const PixelView bump = BandOf(bump_, Rows), colour = BandOf(colour_, Rows);
  // Bump: the brick wall's offsets, then the objects'.
  const TBT& brickBump = brick_.BumpMap();
  bump.Fill(0);
  TileOver(W, H, brickBump, [&](int32_t x, int32_t y) {
    if (Reaches(Rows, y, brickBump.Height)) brickBump.DrawAlphaMMX(bump, x, y - top);
  });
  for (const SceneObject& object : objects_) object.texture->BumpMap().DrawAlphaMMX(bump, object.x, object.y - top);

  // Colour: the darkened wall, then the objects at full brightness.
  const TBT& brickColour = brick_.ColorMap();
  colour.Fill(0);
  TileOver(W, H, brickColour, [&](int32_t x, int32_t y) {
    if (Reaches(Rows, y, brickColour.Height)) brickColour.Draw(colour, x, y - top);
  });
  TBTFX::ScaleBrightness(colour, 0.7);
  for (const SceneObject& object : objects_) object.texture->ColorMap().DrawAlphaMMX(colour, object.x, object.y - top);

  for (const Sprite& sprite : sprites_) {
    const TBT& colourMap = sprite.frame->ColorMap();
    const TBT& bumpMap = sprite.frame->BumpMap();
    if (Reaches(Rows, sprite.y, colourMap.Height)) colourMap.DrawAlphaMMX(colour, sprite.x, sprite.y - top);
    if (Reaches(Rows, sprite.y, bumpMap.Height)) bumpMap.DrawAlphaMMX(bump, sprite.x, sprite.y - top);
  }
}

void GameScene::LightBand(const TBT& Light, Band Rows) {
  // Both steps go slice by slice, so that the lit rows are still in the
  // cache when the colours are added to them (faster than two whole passes
  // on one thread: bench/, BM_GameScene).
  for (int32_t top = Rows.Top; top < Rows.Bottom; top += kLightSliceRows) {
    const Band slice{top, std::min(top + kLightSliceRows, Rows.Bottom)};
    TBTFX::ApplyBumpLightRows(result_, bump_, Light, slice);
    TBTFX::AddImageSaturated(BandOf(result_, slice), colour_, 0, -slice.Top);
  }
}

}  // namespace tbt
