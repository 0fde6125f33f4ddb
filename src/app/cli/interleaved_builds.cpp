#include "app/cli/interleaved_builds.h"

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "app/core/printable_text.h"
#include "app/core/text_join.h"
#include "app/formats/result_json.h"
#include "app/results/merged_rounds.h"
#include "platform/child_process.h"
#include "platform/errors.h"
#include "platform/executable_folder.h"
#include "platform/file_io.h"

namespace tbt {
namespace {

// A folder of our own for the children's outputs, removed with everything
// in it when the run ends, however it ends.
class ScratchFolder {
 public:
  ScratchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tbtbench-rounds-XXXXXX";
    if (!mkdtemp(pattern.data())) throw Exception("Cannot create a folder for the rounds in " + pattern);
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  std::string File(const std::string& name) const { return (std::filesystem::path(path_) / name).string(); }

 private:
  std::string path_;
};

// The last lines a failed child wrote on standard error.
std::string Tail(const std::string& file) {
  std::string text;
  try {
    const std::vector<uint8_t> bytes = ReadWholeFile(file);
    text.assign(bytes.begin(), bytes.end());
  } catch (const std::exception&) {
    return "";
  }
  const size_t keep = 600;
  if (text.size() > keep) text = "..." + text.substr(text.size() - keep);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return PrintableText(text);
}

// Runs Argv, its standard output to Output; raises, naming the build, when
// it fails.
void RunChild(const std::vector<std::string>& argv, const std::string& output, const std::string& errors,
              const std::string& name) {
  const int status = RunProgram(argv, output, errors);
  if (status != 0)
    throw Exception("The run of " + name + " failed (exit status " + std::to_string(status) + "): " + Tail(errors));
}

// The timed runs of each build in a round, of which the round counts the
// fastest. Beside a busy neighbour a single timed run after the warm-up
// scatters so widely that 20 rounds of a build 10 % slower in one blend were
// told from the other build in a handful of 21 windows; the fastest of 3
// per round told it in all 21, and a build from itself in none.
constexpr int32_t kRepeatsPerRound = 3;

// What both builds are asked to measure in one round.
std::vector<std::string> RoundArguments(const CliOptions& o, uint64_t seed, const std::string& assets) {
  std::vector<std::string> tests, threads;
  for (size_t i = 0; i < kTestCount; ++i)
    if (o.Tests[i]) tests.push_back(std::to_string(i + 1));
  for (const int32_t count : o.Threads) threads.push_back(std::to_string(count));
  std::vector<std::string> args = {"--seed", std::to_string(seed), "--only", Join(tests, ",")};
  args.insert(args.end(), {"--assets", assets.empty() ? "." : assets, "--repeat", std::to_string(kRepeatsPerRound),
                           "--format", "json"});
  if (!o.Isa.empty()) args.insert(args.end(), {"--isa", o.Isa});
  // --pin measures one thread and excludes --threads.
  if (o.Pin) args.insert(args.end(), {"--pin", std::to_string(*o.Pin)});
  else args.insert(args.end(), {"--threads", Join(threads, ",")});
  return args;
}

}  // namespace

void CheckOtherBuild(const std::string& Program) {
  ScratchFolder scratch;
  const std::string out = scratch.File("version.txt"), err = scratch.File("version.err");
  const std::string name = PrintableText(Program);
  RunChild({Program, "--version"}, out, err, name);
  const std::vector<uint8_t> bytes = ReadWholeFile(out);
  const std::string version(bytes.begin(), bytes.end());
  if (version.rfind("tbtbench ", 0) != 0)
    throw Exception(name + " is not a build of tbtbench: its --version says \"" + PrintableText(version) + "\"");
}

InterleavedResults RunInterleaved(const CliOptions& Options, uint64_t Seed, const std::string& AssetFolder,
                                  ProgressLine& Progress) {
  const std::string self = ExecutableFile();
  if (self.empty()) throw Exception("Cannot find this program's own file to run its rounds");
  const std::vector<std::string> args = RoundArguments(Options, Seed, AssetFolder);
  const std::string other = PrintableText(Options.Against);
  ScratchFolder scratch;
  std::vector<ResultSet> mine, theirs;
  const auto round = [&](bool ours, int32_t number) {
    const std::string name = ours ? kThisBuildName : other;
    Progress.Show("Round " + std::to_string(number) + " of " + std::to_string(Options.Repeat) + ": " + name);
    std::vector<std::string> argv = {ours ? self : Options.Against};
    argv.insert(argv.end(), args.begin(), args.end());
    const std::string output = scratch.File("round.json");
    RunChild(argv, output, scratch.File("round.err"), name);
    (ours ? mine : theirs).push_back(ReadResultsFile(output));
  };
  for (int32_t r = 1; r <= Options.Repeat; ++r) {
    // Odd rounds start with this build, even ones with the other.
    round(r % 2 == 1, r);
    round(r % 2 == 0, r);
  }
  Progress.Clear();
  const SpreadDetail detail = Options.Verbose ? SpreadDetail::EveryRow : SpreadDetail::Grouped;
  return {MergeRounds(mine, detail), MergeRounds(theirs, detail)};
}

}  // namespace tbt
