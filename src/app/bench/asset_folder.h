// Where the game scene's asset files are found.
#pragma once

#include <optional>
#include <string>

namespace tbt {

// The file names of the scene's assets.
inline constexpr const char* kLightGreenFile = "light_map_green.tbt";
inline constexpr const char* kLampFile = "spotFloorLamp.tbt";
inline constexpr const char* kLightRedFile = "light_map_red.tbt";
inline constexpr const char* kBrickFile = "cbrick3.TZRTexture";
inline constexpr const char* kHoseFile = "drophose2_d_32.TZRTexture";
inline constexpr const char* kPanelFile = "snpanel12_d_32.TZRTexture";
inline constexpr const char* kModelFile = "fly.TZRRotateModel";

// The folder to open the bare asset names in, with a trailing separator (or
// empty for the current folder): the given one; else the current folder
// when it holds the assets; else "assets" beside the executable, or one
// folder up (the build tree), or the installed data folder. When none holds
// them, the current folder, so that a missing file is reported there.
std::string FindAssetFolder(const std::optional<std::string>& given);

}  // namespace tbt
