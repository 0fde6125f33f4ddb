/*
 * Turns an optional folder into a prefix for the bare asset names; a given folder is used without
 * a check, the other candidates are probed in order.
 */
#include "app/bench/asset_folder.h"

#include <filesystem>

#include "platform/executable_folder.h"

namespace tbt {
namespace {

bool HoldsAssets(const std::filesystem::path& folder) {
  // With an error_code, an unreadable path counts as not found instead of throwing.
  std::error_code ec;
  return std::filesystem::is_regular_file(folder / kBrickFile, ec) &&
         std::filesystem::is_regular_file(folder / kModelFile, ec);
}

std::string WithSeparator(const std::filesystem::path& folder) {
  std::string s = folder.string();
  // An empty path stays empty, as a slash would make it the root.
  if (!s.empty() && s.back() != '/') s += '/';
  return s;
}

}  // namespace

std::string FindAssetFolder(const std::optional<std::string>& given) {
  if (given) return WithSeparator(*given);
  if (HoldsAssets(".")) return "";
  const std::filesystem::path exe = ExecutableFolder();
  for (const auto& candidate : {exe / "assets", exe / ".." / "assets", exe / ".." / "share" / "tbtbench" / "assets"})
    if (HoldsAssets(candidate)) return WithSeparator(candidate.lexically_normal());
  return "";
}

}  // namespace tbt
