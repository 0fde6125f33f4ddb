// TZRTextureList: an owned list of textures, for instance the frames of a
// rotation model. Callers get references; the list owns every texture.
#pragma once

#include "../platform/owned_list.h"
#include "tzr_tzrexture.h"

namespace tbt {

struct TTextureListEntry {
  TZRTexture Texture;
};

class TZRTextureList {
 public:
  // Appends a deep copy of Source and returns its index: the colour map, and
  // the bump map only when Source's HasBump is set (the copy's bump map
  // stays empty otherwise), HasBump and the three parameters. The copy's
  // Compressed flags keep their defaults.
  int AddCopy(const TZRTexture& Source);
  // Appends an empty texture and returns its entry, for the caller to fill.
  TTextureListEntry& AddNew();
  // Frees every texture, the last first.
  void Clear() { entries_.Clear(); }
  int Count() const { return entries_.Count(); }
  // "List index out of bounds (%d)" outside 0 .. Count - 1.
  TZRTexture& GetTexture(int Index) const { return entries_.Get(Index).Texture; }

 private:
  OwnedList<TTextureListEntry> entries_;
};

}  // namespace tbt
