/*
 * Appends entries to an owned list of textures, either as a finished copy or as an empty entry for
 * the caller to fill.
 */
#include "texture/tzr_zrtexture_list.h"

#include <memory>

namespace tbt {

int TZRTextureList::AddCopy(const TZRTexture& Source) {
  auto entry = std::make_unique<TTextureListEntry>();
  TZRTexture& copy = entry->Texture;
  copy.ColorMap().Assign(Source.ColorMap());
  copy.HasBump = Source.HasBump;
  if (Source.HasBump) copy.BumpMap().Assign(Source.BumpMap());
  copy.BumpBrightness = Source.BumpBrightness;
  copy.BumpContrast = Source.BumpContrast;
  copy.BumpNoise = Source.BumpNoise;
  // Ownership moves here, so the local references must not outlive the list's entry.
  entries_.Add(std::move(entry));
  return Count() - 1;
}

TTextureListEntry& TZRTextureList::AddNew() { return entries_.Add(std::make_unique<TTextureListEntry>()); }

}  // namespace tbt
