/*
 * Copies the test assets into a folder, then saves a generated texture there as the sprite model;
 * it is written last so that it replaces a copied file of that name.
 */
#include "faults/large_sprite_assets.h"

#include "platform/memory_stream.h"
#include "texture/tzr_tzrexture.h"

namespace tbt::testing {

std::filesystem::path LargeSpriteAssets(const std::filesystem::path& Folder) {
  namespace fs = std::filesystem;
  fs::create_directories(Folder);
  for (const auto& entry : fs::directory_iterator(TBT_TEST_ASSET_DIR))
    fs::copy_file(entry.path(), Folder / entry.path().filename(), fs::copy_options::overwrite_existing);
  constexpr int32_t kSide = 1024;
  TZRTexture sprite;
  for (TBT* map : {&sprite.ColorMap(), &sprite.BumpMap()}) {
    map->SetSize(kSide, kSide);
    // The bytes repeat from 1 to 251, so none is 0.
    for (int64_t i = 0; i < map->ByteCount(); ++i) map->Bits[i] = static_cast<uint8_t>(1 + i % 251);
  }
  sprite.HasBump = true;
  MemoryStream s;
  sprite.SaveToStream(s, "large", /*Compress=*/true);
  s.SaveToFile((Folder / "fly.TZRRotateModel").string());
  return Folder;
}

}  // namespace tbt::testing
