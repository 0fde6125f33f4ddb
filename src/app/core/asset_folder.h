// Where the game scene's asset files are found.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tbt {

// The file names of the scene's assets.
inline constexpr const char* kLightGreenFile = "light_map_green.tbt";
inline constexpr const char* kLampFile = "spotFloorLamp.tbt";
inline constexpr const char* kLightRedFile = "light_map_red.tbt";
inline constexpr const char* kBrickFile = "cbrick3.TZRTexture";
inline constexpr const char* kHoseFile = "drophose2_d_32.TZRTexture";
inline constexpr const char* kPanelFile = "snpanel12_d_32.TZRTexture";
inline constexpr const char* kModelFile = "fly.TZRRotateModel";
inline constexpr const char* kAssetFiles[] = {kLightGreenFile, kLampFile,  kLightRedFile, kBrickFile,
                                              kHoseFile,       kPanelFile, kModelFile};

// An asset file and the 64-bit FNV-1a checksum of its bytes; none when it
// cannot be read.
struct AssetChecksum {
  std::string File;
  std::optional<uint64_t> Checksum;
};

// The folder to open the bare asset names in, with a trailing separator (or
// empty for the current folder): the given one; else the current folder
// when it holds the assets; else "assets" beside the executable, or one
// folder up (the build tree), or the installed data folder. When none holds
// them, the current folder, so that a missing file is reported there.
std::string FindAssetFolder(const std::optional<std::string>& given);

// Empty when a folder is given or one that FindAssetFolder searches holds the
// assets; else the error for the missing assets, listing the folders searched
// and naming --assets.
std::string MissingAssetsMessage(const std::optional<std::string>& given);

// Empty when the folder the assets are opened in holds every asset file;
// else, once for all, what is wrong: the folder given does not exist or is
// no folder, the files it lacks, or (none given) MissingAssetsMessage.
std::string AssetFolderProblem(const std::optional<std::string>& given);

// The checksums of every asset file in the folder (as FindAssetFolder gives
// it), so that a result names the exact assets it was measured with.
std::vector<AssetChecksum> AssetChecksums(const std::string& Folder);

}  // namespace tbt
