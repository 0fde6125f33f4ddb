// TZRTexture: a colour image with an optional bump image and the three
// parameters that turn the bump image into an offset map, and the texture
// file format (".TZRTexture", also used for rotation models).
#pragma once

#include <cstdint>
#include <string>

#include "../pixel/tzr_bitmap.h"
#include "local_clock.h"

namespace tbt {

class MemoryStream;

class TZRTexture {
 public:
  TZRTexture() = default;
  TZRTexture(const TZRTexture&) = delete;
  TZRTexture& operator=(const TZRTexture&) = delete;

  TBT& ColorMap() { return colorMap_; }
  const TBT& ColorMap() const { return colorMap_; }
  // A height image as loaded; an offset map after PrepareBump. When HasBump
  // is set it is meant to have the colour map's size; nothing here enforces
  // it, and the readers of textures cope with other sizes.
  TBT& BumpMap() { return bumpMap_; }
  const TBT& BumpMap() const { return bumpMap_; }

  bool HasBump = false;
  // Arguments of MakeBumpMap, stored and copied as raw bytes.
  int8_t BumpBrightness = 0;
  int8_t BumpContrast = 0;
  int8_t BumpNoise = 0;

  // Turns the bump map in place into an offset map: grey, then MakeBumpMap
  // with the three parameters. Does not look at HasBump; run it once.
  void PrepareBump();

  // Replaces the whole content of Stream with this texture in the file
  // format, position 0 afterwards. Name (its first 32 bytes) and the clock's
  // time are stored for information only. Leaves the Compressed flag of the
  // colour map, and of the bump map when HasBump, at false.
  void SaveToStream(MemoryStream& Stream, const std::string& Name, bool Compress,
                    const LocalClock& Clock = CurrentLocalDateTime);
  // Reads a texture from the start of Stream. A stream shorter than the
  // header or with another magic changes nothing; a payload too short for
  // the header's offsets and sizes raises "Stream read error".
  void LoadFromStream(MemoryStream& Stream);
  void LoadFromFile(const std::string& FileName);

 private:
  TBT colorMap_;
  TBT bumpMap_;
};

}  // namespace tbt
