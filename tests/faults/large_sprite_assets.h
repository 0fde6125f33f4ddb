// A copy of the game scene's assets whose sprite model is large, so that its
// worker renders for seconds: long enough to interrupt or close a program
// while it renders or waits.
#pragma once

#include <filesystem>

namespace tbt::testing {

// Fills Folder with the build's assets and a 1024 x 1024 sprite model with
// a bump map; returns Folder.
std::filesystem::path LargeSpriteAssets(const std::filesystem::path& Folder);

}  // namespace tbt::testing
