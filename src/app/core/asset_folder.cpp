/*
 * Searches a fixed list of folders for the game scene's files, explains a search that failed, and
 * takes checksums of what is there. FindAssetFolder and MissingAssetsMessage walk the same
 * candidates with the same HoldsAssets test and must stay in step, or the message would contradict
 * the search. A folder leaves the search as a string ending in a slash, or empty, because callers
 * such as AssetChecksums append bare file names to it.
 */
#include "app/core/asset_folder.h"

#include <filesystem>

#include "app/core/text_join.h"
#include "app/core/work_checksum.h"
#include "platform/errors.h"
#include "platform/executable_folder.h"
#include "platform/memory_stream.h"

namespace tbt {
namespace {

// Two files stand for the whole set. With an error_code, a folder that cannot be examined counts
// as one without assets instead of raising.
bool HoldsAssets(const std::filesystem::path& folder) {
  std::error_code ec;
  return std::filesystem::is_regular_file(folder / kBrickFile, ec) &&
         std::filesystem::is_regular_file(folder / kModelFile, ec);
}

// An empty name stays empty: a slash added to it would turn the current folder into the root.
std::string WithSeparator(const std::filesystem::path& folder) {
  std::string s = folder.string();
  if (!s.empty() && s.back() != '/') s += '/';
  return s;
}

// The folders searched after the current one: beside the executable, one
// folder up (the build tree), the installed data folder.
std::vector<std::filesystem::path> FoldersNearExecutable() {
  // Folding the ".." is done on the text alone: /opt/x/bin gives /opt/x/assets, which is also how
  // the error message shows it.
  const std::filesystem::path exe = ExecutableFolder();
  return {(exe / "assets").lexically_normal(), (exe / ".." / "assets").lexically_normal(),
          (exe / ".." / "share" / "tbtbench" / "assets").lexically_normal()};
}

}  // namespace

std::string FindAssetFolder(const std::optional<std::string>& given) {
  if (given) return WithSeparator(*given);
  if (HoldsAssets(".")) return "";
  for (const auto& candidate : FoldersNearExecutable())
    if (HoldsAssets(candidate)) return WithSeparator(candidate);
  return "";
}

std::string MissingAssetsMessage(const std::optional<std::string>& given) {
  if (given || HoldsAssets(".")) return "";
  std::error_code ec;
  std::string searched = "\"" + std::filesystem::current_path(ec).string() + "\" (the current folder)";
  for (const auto& candidate : FoldersNearExecutable()) {
    if (HoldsAssets(candidate)) return "";
    searched += ", \"" + candidate.string() + "\"";
  }
  return std::string("The game scene's assets (") + kModelFile +
         " and the others) are in none of the folders searched: " + searched + ". Name their folder with --assets DIR.";
}

std::string AssetFolderProblem(const std::optional<std::string>& given) {
  if (!given) return MissingAssetsMessage(given);
  // An empty name means the current folder, as it does in FindAssetFolder; tested as it stands, it
  // would not exist.
  const std::filesystem::path folder = given->empty() ? "." : *given;
  const std::string named = "The asset folder \"" + *given + "\" (--assets)";
  std::error_code ec;
  if (!std::filesystem::exists(folder, ec)) return named + " does not exist";
  if (!std::filesystem::is_directory(folder, ec)) return named + " is not a folder";
  std::vector<std::string> missing;
  for (const char* file : kAssetFiles)
    if (!std::filesystem::is_regular_file(folder / file, ec)) missing.emplace_back(file);
  if (missing.empty()) return "";
  return named + " lacks " + Join(missing, ", ") + ", which the game scene needs";
}

std::vector<AssetChecksum> AssetChecksums(const std::string& Folder) {
  std::vector<AssetChecksum> sums;
  for (const char* file : kAssetFiles) {
    AssetChecksum sum{file, std::nullopt};
    try {
      MemoryStream bytes;
      // Only a failure to open leaves the checksum empty; any other exception ends the whole call.
      bytes.LoadFromFile(Folder + file);
      sum.Checksum = Fnv1a64({bytes.Data(), static_cast<size_t>(bytes.Size())});
    } catch (const EFOpenError&) {
      // A missing asset is recorded as such; only the game scene needs it.
    }
    sums.push_back(std::move(sum));
  }
  return sums;
}

}  // namespace tbt
