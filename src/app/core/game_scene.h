// The game scene of Test 4: a tiled, bump-mapped brick wall with four
// objects, lit by four light sprites, with rotated sprites of the model on
// top. Each frame is drawn over horizontal bands in one parallel region:
// a band's layers (light, bump offsets, colours), then its lighting, which
// reads the light up to 128 rows around the band.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pixel/bands.h"
#include "pixel/tzr_bitmap.h"
#include "texture/tdd_zrmodel.h"
#include "texture/tzr_tzrexture.h"

namespace tbt {

// Rotated sprites the game scene draws in each frame.
inline constexpr int32_t kSceneSprites = 300;

class GameScene {
 public:
  // Sizes the W x H buffers and fills them once, so that the operating
  // system maps their pages now, not inside the first timed frame.
  GameScene(int32_t W, int32_t H);
  GameScene(const GameScene&) = delete;
  GameScene& operator=(const GameScene&) = delete;

  // Reads the assets from the folder (with a trailing separator, or empty)
  // and prepares their bump maps. Raises, naming the file, for an asset
  // that cannot be read or holds no image.
  void Load(const std::string& AssetFolder);
  // Finds the model's frame for each angle a sprite can be drawn at. The
  // model must have frames and must not change while the scene is drawn.
  void UseSprites(const TZRRotateModel& Model);
  // Draws frame Frame of Frames (the moving lights' position follows from
  // both) into Result(), on the runner's bands. The sprites are placed from
  // the random generator.
  void DrawFrame(BandRunner& Bands, int32_t Frame, int32_t Frames);
  // Sizes what the runner's threads need of their own (a light buffer
  // each, see DrawsOwnLight), so that the first timed frame does not.
  // DrawFrame does it when it has not been done.
  void PrepareFor(const BandRunner& Bands);

  const TBT& Result() const { return result_; }

 private:
  struct Sprite {
    const TZRTexture* frame;
    int32_t x, y;
  };
  // An object of the wall: drawn by the bump pass and the colour pass alike.
  struct SceneObject {
    const TZRTexture* texture;
    int32_t x, y;
  };

  // Takes the frame's sprites from the generator, all on this thread before
  // any band is drawn, so that every thread count sees the same scene.
  void PlaceSprites();
  // A light buffer, and the frame whose light each chunk of its rows holds
  // (a thread that draws its own light draws only the rows it reads).
  struct LightBuffer {
    TBT light;
    std::vector<int64_t> chunkFrames;
  };
  // Whether each thread draws the light it reads into a buffer of its own.
  bool DrawsOwnLight(int32_t Threads) const;
  // Adds light buffers until there are Count.
  void AddLights(size_t Count);
  // Draws the band's rows of the light, every image placed on the band by
  // its top row; Offset moves two of the lights.
  void DrawLight(TBT& Light, Band Rows, int32_t Offset);
  // Draws the rows of Member's own light that the band's lighting reads
  // and that do not yet hold this frame's light.
  void DrawOwnLight(int32_t Member, Band Rows, int32_t Offset);
  // Draws the band's rows of the bump and colour buffers.
  void DrawBumpAndColour(Band Rows);
  // Lights the band's rows of the result through the bump offsets and adds
  // the colours on top.
  void LightBand(const TBT& Light, Band Rows);

  int32_t width_, height_;
  TBT result_, bump_, colour_;
  TBT lightGreen_, lamp_, lightRed_, lampDark_;
  TZRTexture brick_, hose_, panel_;
  std::vector<SceneObject> objects_;
  // A sprite's angle, and so its frame, depends on its first draw alone,
  // Random(255): the frame for each of the 255 values.
  std::array<const TZRTexture*, 255> frameForDraw_{};
  std::vector<Sprite> sprites_;
  std::vector<int32_t> draws_;  // three per sprite: angle, x, y
  // Counts the frames drawn, so that a light can tell which of its chunks
  // hold this frame's light.
  int64_t framesDrawn_ = 0;
  // One per thread when each draws its own, else only the first, which all
  // threads draw and read.
  std::vector<std::unique_ptr<LightBuffer>> lights_;
};

}  // namespace tbt
