#include "app/cli/options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <iterator>
#include <optional>
#include <string>
#include <type_traits>

#include "app/cli/same_file.h"
#include "app/core/ascii_case.h"
#include "app/core/closest_name.h"
#include "app/core/text_join.h"
#include "app/history/results_store.h"
#include "app/results/compare.h"
#include "pixel/bands.h"
#include "pixel/simd_target.h"
#include "platform/machine_facts.h"

namespace tbt {
namespace {

// The test's index for a name or a number; none for an unknown name.
std::optional<size_t> TestIndex(const std::string& name) {
  for (size_t i = 0; i < kTestCount; ++i)
    if (name == kTests[i].Name || name == std::to_string(i + 1)) return i;
  return std::nullopt;
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Why Text is refused as a whole number of Range ("a whole number from 1 to
// 1000"), in words that say what to type instead.
std::string WholeNumberRefusal(const std::string& text, const std::string& range) {
  const bool digits =
      !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (digits && text.size() > 1 && text.front() == '0') {
    const size_t first = text.find_first_not_of('0');
    return "must be " + range +
           " written without a leading zero: " + (first == std::string::npos ? "0" : text.substr(first)) + ", not \"" +
           text + "\"";
  }
  return "must be " + range + ", not \"" + text + "\"" + (digits ? "" : " (digits 0-9 only)");
}

// A file name that is given must name something.
std::string NotEmpty(const std::string& name) { return name.empty() ? "a file name must not be empty" : ""; }

// The command line's one number parser: the whole text as a decimal number.
// A whole number is digits only, without a leading zero (no sign, spaces,
// base prefix, octal look or wrap-around), so that the value used is the
// text given; a fraction must be finite ("nan" would switch a gate off).
template <class Number>
std::optional<Number> Decimal(const std::string& text) {
  Number value{};
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || at != end || error != std::errc()) return std::nullopt;
  if constexpr (std::is_integral_v<Number>) {
    if (!std::isdigit(static_cast<unsigned char>(text.front())) || (text.front() == '0' && text.size() > 1))
      return std::nullopt;
  } else {
    if (!std::isfinite(value)) return std::nullopt;
  }
  return value;
}

// The items of comma-separated lists, empty ones kept so that they are
// refused (CLI11's own splitting drops them: "1,,2" would pass as "1,2").
std::vector<std::string> ListItems(const std::vector<std::string>& lists) {
  std::vector<std::string> items;
  for (const std::string& list : lists)
    for (size_t start = 0;;) {
      const size_t comma = list.find(',', start);
      items.push_back(list.substr(start, comma - start));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  return items;
}

// A thread count from 1 to the cores the scheduler runs workers on (those
// of this process's affinity mask), or "all" for every one of them: more
// threads than cores would only wait for each other's turn.
int32_t ThreadCount(const std::string& text) {
  const int32_t cores = BandRunner::AllThreads();
  if (text == "all") return cores;
  const std::optional<int32_t> value = Decimal<int32_t>(text);
  if (!value || *value < 1 || *value > cores)
    throw CLI::ValidationError("--threads", "must be a number from 1 to " + std::to_string(cores) +
                                                " (the cores this process may run on) or all, not \"" + text + "\"");
  return *value;
}

// The counts of a --threads list, each once (after "all" is resolved): a
// repeated count would measure the same thing again under another column.
// Distinct counts up to the cores also bound the list's length.
std::vector<int32_t> ThreadCounts(const std::vector<std::string>& texts) {
  std::vector<int32_t> counts;
  for (const std::string& text : texts) {
    const int32_t count = ThreadCount(text);
    if (std::find(counts.begin(), counts.end(), count) != counts.end())
      throw CLI::ValidationError("--threads", "names " + std::to_string(count) + " threads twice");
    counts.push_back(count);
  }
  return counts;
}

// Refuses a file named in two roles where one would overwrite the other: an
// input and an output, or two outputs (the later write would replace the
// earlier, or a result its own baseline, or an output the results
// database, whose recorded runs would all be lost). --export excludes every other
// file option, so it needs no place here.
void CheckFileRoles(const CliOptions& o) {
  struct Role {
    const char* option;
    const std::string* file;
    bool output;
  };
  std::vector<Role> roles = {{"--output", &o.Output, true}, {"--chart", &o.Chart, true}, {"--input", &o.Input, false}};
  for (const std::string& file : o.Compare) roles.push_back({"--compare", &file, false});
  for (const ResultFile& f : o.Files) roles.push_back({f.Format->FileOption, &f.Path, true});
  // The results database is written too: no other file may name it.
  std::optional<std::string> store;
  if (o.Record) {
    try {
      store = StoreFile(o.Db);
    } catch (const Exception&) {
      // No default path (neither XDG_DATA_HOME nor HOME): opening the store says so.
    }
  }
  if (store) roles.push_back({"--db", &*store, true});
  for (size_t i = 0; i < roles.size(); ++i)
    for (size_t j = i + 1; j < roles.size(); ++j)
      if ((roles[i].output || roles[j].output) && !roles[i].file->empty() && !roles[j].file->empty() &&
          SameFile(*roles[i].file, *roles[j].file))
        throw CLI::ValidationError(std::string(roles[i].option) + " and " + roles[j].option,
                                   "name one file, " + *roles[j].file + "; the write would replace it");
}

// What to run: the tests, instruction sets, thread counts, seed and assets.
void AddRunOptions(CLI::App& app, CliOptions& o) {
  app.add_option_function<std::string>(
         "--seed",
         [&o](const std::string& text) {
           o.Bench.Seed = Decimal<uint64_t>(text);
           if (!o.Bench.Seed)
             throw CLI::ValidationError("--seed",
                                        WholeNumberRefusal(text, "a whole number from 0 to 18446744073709551615"));
         },
         "Seed of the random generator: the same seed gives the same run")
      ->type_name("N");
  app.add_option("--assets", o.Bench.AssetFolder,
                 "Folder of the game scene's asset files (default: the current folder when it holds them, "
                 "else assets beside the program)")
      ->type_name("DIR");
  const std::vector<std::string> targets = AvailableTargets();
  app.add_option("--isa", o.Isa,
                 "Instruction set of the vector kernels: one of " + Join(targets, ", ") +
                     ", or all: one run on each and one of the blits as plain C++, then the speed-up of every row "
                     "over plain C++")
      ->transform([](const std::string& name) { return AsciiLower(name); })
      ->check([targets](const std::string& name) {
        if (name == "all" || std::find(targets.begin(), targets.end(), name) != targets.end()) return std::string();
        // The portable target was once shown as "scalar"; the name is not
        // kept, because that target is no plain scalar code.
        const std::string renamed = name == "scalar" ? " (Highway's portable target is called emu128)" : "";
        return "not available here" + renamed + "; choose one of " + Join(targets, ", ") + ", all";
      })
      ->type_name("NAME|all");
  app.add_option_function<std::vector<std::string>>(
         "--only",
         [&o](const std::vector<std::string>& names) {
           o.Tests.reset();
           for (const std::string& name : names) {
             const std::optional<size_t> index = TestIndex(name);
             if (!index) throw CLI::ValidationError("--only", UnknownTestMessage(name));
             o.Tests.set(*index);
           }
         },
         "Run only these tests, by number or name: " + TestList())
      ->delimiter(',')
      ->type_name("LIST");
  app.add_option_function<std::vector<std::string>>(
         "--threads", [&o](const std::vector<std::string>& lists) { o.Threads = ThreadCounts(ListItems(lists)); },
         "Split every draw and game-scene frame into bands on N threads (default 1; all: every "
         "core). A list such as 1,2,4 runs each and ends with the speed-up and efficiency of "
         "every row")
      ->type_name("N|all|LIST");
}

// How to measure: repeats, pinning, progress.
void AddMeasureOptions(CLI::App& app, CliOptions& o) {
  app.add_option_function<std::string>(
         "--repeat", [&o](const std::string& text) { o.Repeat = NumberInRange("--repeat", text, 1, 1000); },
         "A warm-up run, then N timed runs (1 to 1000); each row shows the median time with the "
         "fastest and slowest, and a wide spread is warned about")
      ->type_name("N");
  app.add_option_function<std::string>(
         "--pin", [&o](const std::string& text) { o.Pin = NumberInRange("--pin", text, 0, ProcessorCount() - 1); },
         "Run the measurement on this one processor only (a number from 0); the result records it")
      ->type_name("CPU");
  app.add_flag("--progress", o.Progress,
               "Show the progress on standard error even when it is not a terminal, one line per step");
}

// Outputs: the format of the main text and where it goes, a file per
// format beside it, the chart, the details.
void AddOutputOptions(CLI::App& app, CliOptions& o) {
  std::vector<std::string> names;
  for (const ResultFormat& format : kResultFormats) names.emplace_back(format.Name);
  app.add_option_function<std::string>(
         "--format", [&o](const std::string& name) { o.Format = FormatNamed(name); },
         "Result format: " + names.front() + " (default), " +
             Join(std::vector<std::string>(names.begin() + 1, names.end() - 1), ", ") + " or " + names.back())
      ->transform([](const std::string& name) { return AsciiLower(name); })
      ->check(CLI::IsMember(names))
      ->type_name("FORMAT");
  app.add_option("--output,-o", o.Output, "Write the results to this file instead of standard output")
      ->check(NotEmpty)
      ->type_name("FILE");
  for (const ResultFormat& format : kResultFormats) {
    if (!format.FileOption) continue;
    app.add_option_function<std::string>(
           format.FileOption,
           [&o, &format](const std::string& path) {
             o.Files.push_back({&format, path});
           },
           std::string("Also write the results as ") + format.Title + " to this file, whatever --format is")
        ->check(NotEmpty)
        ->type_name("FILE");
  }
  auto* chart =
      app.add_option("--chart", o.Chart,
                     "Draw pixels per second of every row as bars, one per instruction set or compared "
                     "run, into an .svg or .png file")
          ->check([](const std::string& file) {
            return EndsWith(file, ".svg") || EndsWith(file, ".png") ? std::string() : "must end in .svg or .png";
          })
          ->type_name("FILE");
  app.add_option_function<std::string>(
         "--chart-scale",
         [&o](const std::string& text) {
           const std::string name = AsciiLower(text);
           if (name != "linear" && name != "log")
             throw CLI::ValidationError("--chart-scale", "must be linear or log, not \"" + text + "\"");
           o.ChartAxisScale = name == "log" ? ChartScale::Log : ChartScale::Linear;
         },
         "Scale of the chart's axis: linear (default), or log where rates span orders of magnitude")
      ->needs(chart)
      ->type_name("linear|log");
  app.add_flag("--verbose,-v", o.Verbose,
               "After the table, each row's work checksum and the game scene's frame times (median, 95th and "
               "99th percentile, slowest)");
}

// Comparing: saved results to compare with, the gate, and a saved result
// in place of a run.
void AddCompareOptions(CLI::App& app, CliOptions& o) {
  auto* compare = app.add_option("--compare", o.Compare,
                                 "A result saved with --format json: each row's frame rate is shown as a ratio "
                                 "to it (above 1 is faster), with the geometric mean, rows matched on test, routine, "
                                 "instruction set and thread count. Given again, one table compares every result "
                                 "with the first")
                      ->check(CLI::ExistingFile)
                      ->type_name("OLD.json");
  app.add_option(
         "--against", o.Against,
         "Another build of tbtbench: run it and this build in alternating rounds on this machine "
         "(--repeat of them, " +
             std::to_string(kDefaultRounds) +
             " by default, each a warm-up and 3 timed runs of each build, counted by the fastest, the same seed, "
             "tests, instruction sets and threads), then compare this build with it as with --compare. The gate for a "
             "noisy "
             "machine: a slow phase of the host falls on both builds")
      ->check(CLI::ExistingFile)
      ->type_name("PROGRAM");
  app.add_flag("--cross-match", o.CrossMatch,
               "With --compare: compare a row that has no like in the saved result with its run on the same "
               "instruction set at another thread count, else with its only run (each such ratio names the run)")
      ->needs(compare);
  app.add_option_function<std::string>(
         "--fail-above",
         [&o](const std::string& text) {
           o.FailAbove = Decimal<double>(text);
           if (!o.FailAbove || *o.FailAbove < 0)
             throw CLI::ValidationError("--fail-above", "must be a finite number of at least 0, not \"" + text + "\"");
         },
         "With --compare or --against: exit with status 3 when a row got slower by more than PERCENT, every "
         "repeat against every repeat of the first saved result; with status 4 when a row could not be compared")
      ->type_name("PERCENT");
  app.add_option("--input", o.Input,
                 "Use results saved with --format json instead of running: to reformat, chart or "
                 "compare them")
      ->check(CLI::ExistingFile)
      ->type_name("FILE.json");
}

// Recording: the results database.
void AddRecordOptions(CLI::App& app, CliOptions& o) {
  auto* record = app.add_flag("--record", o.Record,
                              "Store the result (with --input, the saved one) in the results database, every "
                              "repeat's time and the run's context with it, for tbtbench history");
  app.add_option("--db", o.Db,
                 "With --record: the results database, a SQLite file or a postgresql:// URL without a "
                 "password (default: results.sqlite in $XDG_DATA_HOME/tbtbench, ~/.local/share/tbtbench without it)")
      ->check(NotEmpty)
      ->needs(record)
      ->type_name("FILE|URL");
}

// The frame export.
void AddExportOption(CLI::App& app, CliOptions& o) {
  const BenchTest& game = kTests[kGameTest];
  app.add_option("--export", o.ExportFile,
                 "Render one " + std::to_string(game.Width) + "x" + std::to_string(game.Height) +
                     " game-scene frame and write it to this file instead of running the tests: an RGB PNG (.png) or "
                     "a 32-bit BMP (.bmp)")
      ->check(NotEmpty)
      ->check([](const std::string& file) {
        const std::string name = AsciiLower(file);
        return EndsWith(name, ".png") || EndsWith(name, ".bmp") ? std::string() : "must end in .png or .bmp";
      })
      ->type_name("FILE");
}

// Options that cannot go together: a saved result is not measured, pinning
// measures one thread, and the export renders one frame and writes nothing
// else, so options about the results would be silently ignored.
void AddExclusions(CLI::App& app) {
  const auto option = [&app](const char* name) { return app.get_option(name); };
  for (const char* measuring : {"--repeat", "--only", "--export", "--seed", "--isa", "--threads", "--pin", "--assets"})
    option("--input")->excludes(option(measuring));
  option("--pin")->excludes(option("--threads"));
  for (const char* other : {"--compare", "--cross-match", "--input", "--export", "--record"})
    option("--against")->excludes(option(other));
  for (const char* ignored :
       {"--repeat", "--compare", "--only", "--format", "--output", "--chart", "--verbose", "--threads", "--record"})
    option("--export")->excludes(option(ignored));
  for (const ResultFormat& format : kResultFormats)
    if (format.FileOption) option("--export")->excludes(option(format.FileOption));
}

// What no single option can check: refused before the run rather than
// after it.
void CheckOptions(const CliOptions& o) {
  if (!o.ExportFile.empty() && o.Isa == "all")
    throw CLI::ValidationError("--export", "renders on one instruction set; --isa all is not for it");
  if (!o.Chart.empty() && o.Input.empty() && o.Tests == TestSet().set(kGameTest))
    throw CLI::ValidationError("--chart",
                               "draws fill rates, and the game scene has none: with --only game "
                               "there is nothing to draw");
  if (o.FailAbove && o.Compare.empty() && o.Against.empty())
    throw CLI::ValidationError("--fail-above", "gates a comparison: it needs --compare or --against");
  if (o.FailAbove && o.Input.empty() && o.Repeat < kGateMinRepeats)
    throw CLI::ValidationError("--fail-above", "judges a row by its repeats and needs at least " +
                                                   std::to_string(kGateMinRepeats) + " on each side: add --repeat " +
                                                   std::to_string(kGateMinRepeats) + " or more");
  CheckFileRoles(o);
}

}  // namespace

int32_t NumberInRange(const std::string& option, const std::string& text, int32_t min, int32_t max) {
  const std::optional<int32_t> value = Decimal<int32_t>(text);
  if (!value || *value < min || *value > max)
    throw CLI::ValidationError(
        option, WholeNumberRefusal(text, "a whole number from " + std::to_string(min) + " to " + std::to_string(max)));
  return *value;
}

std::string UnknownTestMessage(const std::string& Name) {
  std::vector<std::string> names;
  for (const BenchTest& test : kTests) names.emplace_back(test.Name);
  const std::optional<std::string> meant = ClosestName(Name, names);
  return "unknown test \"" + Name + "\"" + (meant ? " (did you mean " + *meant + "?)" : "") + "; choose from " +
         TestList();
}

std::string TestList() {
  std::string list;
  for (size_t i = 0; i < kTestCount; ++i) list += (i ? ", " : "") + std::to_string(i + 1) + " " + kTests[i].Name;
  return list;
}

void AddOptions(CLI::App& app, CliOptions& o) {
  AddRunOptions(app, o);
  AddMeasureOptions(app, o);
  AddOutputOptions(app, o);
  AddCompareOptions(app, o);
  AddRecordOptions(app, o);
  AddExportOption(app, o);
  AddExclusions(app);
  app.final_callback([&o] {
    if (!o.Against.empty() && o.Repeat == 0) o.Repeat = kDefaultRounds;
    CheckOptions(o);
  });
}

}  // namespace tbt
