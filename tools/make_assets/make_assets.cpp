// make_assets: writes the game scene's seven asset files into a folder.
// The pictures are drawn procedurally and the files stamped with a fixed
// time, so every run writes the same bytes.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "asset_pictures.h"
#include "platform/memory_stream.h"
#include "texture/tzr_tzrexture.h"

namespace {

using tbt::MemoryStream;
using tbt::TBT;
using tbt::TZRTexture;
using tbt::assets::TexturePicture;

// The stamp written into every texture file: 2026-01-01 00:00:00.
tbt::LocalDateTime FixedTime() { return {2026, 1, 1, 0, 0, 0, 0}; }

void WriteBuffer(TBT& picture, const std::string& path) {
  MemoryStream s;
  picture.SaveToStream(s);
  s.SaveToFile(path);
}

// The name goes inside the file and is independent of path. The three bump settings are stored
// beside the height image, which is itself saved as drawn.
void WriteTexture(TexturePicture& picture, int8_t brightness, int8_t contrast, int8_t noise, const std::string& name,
                  const std::string& path) {
  TZRTexture texture;
  texture.ColorMap().Assign(picture.Color);
  texture.BumpMap().Assign(picture.Height);
  texture.HasBump = true;
  texture.BumpBrightness = brightness;
  texture.BumpContrast = contrast;
  texture.BumpNoise = noise;
  MemoryStream s;
  // FixedTime is passed as a function, not called here; it supplies the stamp instead of the
  // clock, which keeps repeated runs identical.
  texture.SaveToStream(s, name, /*Compress=*/true, FixedTime);
  s.SaveToFile(path);
}

}  // namespace

int main(int argc, char** argv) {
  // Wrong usage exits with 2, a failure while writing with 1.
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_assets FOLDER\n");
    return 2;
  }
  try {
    const std::filesystem::path folder = argv[1];
    // Must precede the first write. It also creates missing parents and accepts a folder that
    // already exists.
    std::filesystem::create_directories(folder);
    const auto at = [&](const char* name) { return (folder / name).string(); };

    // One bitmap serves all three lights, since each drawing sets the size and writes every pixel.
    TBT light;
    tbt::assets::DrawRoundLight(light, 40, 255, 60);
    WriteBuffer(light, at("light_map_green.tbt"));
    tbt::assets::DrawRoundLight(light, 255, 50, 40);
    WriteBuffer(light, at("light_map_red.tbt"));
    tbt::assets::DrawFloorLampCone(light);
    WriteBuffer(light, at("spotFloorLamp.tbt"));

    // Also reused, but the hose and the fly leave their surroundings unwritten and count on
    // SetSize to remove the previous picture.
    TexturePicture picture;
    tbt::assets::DrawBrickWall(picture);
    WriteTexture(picture, 0, 0, 0, "cbrick3", at("cbrick3.TZRTexture"));
    tbt::assets::DrawHangingHose(picture);
    WriteTexture(picture, 0, 20, 0, "drophose2_d_32", at("drophose2_d_32.TZRTexture"));
    tbt::assets::DrawRivetedPanel(picture);
    WriteTexture(picture, 0, 10, 2, "snpanel12_d_32", at("snpanel12_d_32.TZRTexture"));
    tbt::assets::DrawFly(picture);
    // Written by the same WriteTexture as the others; only the extension differs.
    WriteTexture(picture, 0, 0, 0, "fly", at("fly.TZRRotateModel"));
    return 0;
  } catch (const std::exception& e) {
    // Files written before the failure stay in the folder.
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
