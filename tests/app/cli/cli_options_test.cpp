/*
 * Checks how command lines become CliOptions and which ones are refused. Each test hands its
 * arguments to Parse, which registers the options on a new CLI11 app and returns the error text,
 * empty on success. Accepted lines are then judged by the fields they filled, refused ones by a
 * fragment of the message. Limits that depend on the machine, such as thread counts and
 * instruction sets, are taken from BandRunner and AvailableTargets instead of being written out.
 */
#include "app/cli/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

#include "pixel/bands.h"
#include "pixel/simd_target.h"

namespace tbt {
namespace {

// Parses a command line; the error's text, or empty when it was accepted.
std::string Parse(std::vector<std::string> args, CliOptions& options) {
  // The app is local, so no parsing state carries over between calls; the results land in the
  // caller's options, which the app refers to while it parses.
  CLI::App app;
  AddOptions(app, options);
  std::reverse(args.begin(), args.end());  // CLI11 takes the arguments last first
  try {
    app.parse(args);
    return "";
  } catch (const CLI::ParseError& e) {
    // Only CLI11's parse errors become text; another kind of exception leaves Parse and fails the
    // test.
    return e.what();
  }
}

TEST(CliOptions, ValuesLandInTheirFields) {
  CliOptions o;
  ASSERT_EQ("", Parse({"--repeat", "5", "--format", "json", "-o", "out.json", "--only", "1,game", "--chart", "c.svg",
                       "--seed", "9", "--verbose", "--markdown", "run.md", "--json", "run.json"},
                      o));
  EXPECT_EQ(5, o.Repeat);
  // Format points to a description of the format, so its name is compared as text, not by address.
  EXPECT_STREQ("json", o.Format->Name);
  EXPECT_EQ("out.json", o.Output);
  EXPECT_EQ(TestSet("1001"), o.Tests);
  EXPECT_EQ("c.svg", o.Chart);
  // The fallback differs from the expected 9, so a seed that was never set fails the comparison
  // instead of throwing.
  EXPECT_EQ(9u, o.Bench.Seed.value_or(0));
  EXPECT_TRUE(o.Verbose);
  ASSERT_EQ(2u, o.Files.size());
  // Sorting by path makes the checks independent of the order in which the files were collected:
  // "run.json" comes before "run.md". The -o file is kept apart in Output and doesn't count among
  // the two.
  std::sort(o.Files.begin(), o.Files.end(), [](const ResultFile& a, const ResultFile& b) { return a.Path < b.Path; });
  EXPECT_STREQ("json", o.Files[0].Format->Name);
  EXPECT_EQ("run.json", o.Files[0].Path);
  EXPECT_STREQ("markdown", o.Files[1].Format->Name);
  EXPECT_EQ("run.md", o.Files[1].Path);
}

TEST(CliOptions, SeveralComparedResultsInOrderAndTheCrossMatch) {
  const std::string before = std::string(TBT_TEST_DATA_DIR) + "result_before.json";
  const std::string after = std::string(TBT_TEST_DATA_DIR) + "result_after.json";
  CliOptions o;
  ASSERT_EQ("", Parse({"--compare", before, "--compare", after, "--cross-match"}, o));
  EXPECT_EQ((std::vector<std::string>{before, after}), o.Compare);
  EXPECT_TRUE(o.CrossMatch);
  CliOptions alone;
  // Without --compare the cross match has nothing to work on, and the error has to name the option
  // that is needed.
  EXPECT_NE(std::string::npos, Parse({"--cross-match"}, alone).find("--compare"));
}

TEST(CliOptions, WhatIsRefused) {
  const std::string file = std::string(TBT_TEST_DATA_DIR) + "result_before.json";
  // Each row pairs a command line with a fragment its error must contain, so the rest of the
  // wording may change. The rows cover bad values, options that need or exclude one another, and
  // output paths that collide: "run.md" and "./run.md" count as one file though spelled
  // differently, and a result may not be written over its own --input.
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"--repeat", "0"}, "--repeat"},
      {{"--format", "xml"}, "--format"},
      {{"--only", "1,fast"}, "unknown test"},
      {{"--chart", "chart.jpg"}, "must end in .svg or .png"},
      {{"--export", "frame.jpg"}, "--export: must end in .png or .bmp"},
      {{"--fail-above", "5"}, "--compare"},
      {{"--compare", file, "--fail-above", "-1"}, "--fail-above"},
      {{"--compare", "/nonexistent/old.json"}, "--compare"},
      {{"--input", file, "--repeat", "3"}, "excludes"},
      {{"--input", file, "--assets", "."}, "excludes"},
      {{"--export", "f.png", "--compare", file}, "excludes"},
      {{"--isa", "mmx"}, "not available here"},
      {{"--csv", ""}, "must not be empty"},
      {{"--json", "a.json", "--json", "b.json"}, "--json"},
      {{"--export", "f.png", "--markdown", "run.md"}, "excludes"},
      {{"--json", "run.txt", "--csv", "run.txt"}, "name one file"},
      {{"--markdown", "run.md", "-o", "./run.md"}, "name one file"},
      {{"--input", file, "--json", file}, "name one file"},
      // The game scene has no fill rate: a chart of it alone would be empty.
      {{"--only", "game", "--chart", "game.svg"}, "nothing to draw"},
  };
  for (const auto& c : cases) {
    CliOptions o;
    const std::string error = Parse(c.args, o);
    EXPECT_NE(std::string::npos, error.find(c.says)) << c.args[0] << ": " << error;
  }
}

TEST(CliOptions, TestsByNumberOrName) {
  // Without --only all four tests run. Numbers and names mix freely, and a repeated --only adds to
  // the earlier one. In the last row noise-512 is also reached by its number, and the set holds it
  // once.
  const struct {
    std::vector<std::string> args;
    TestSet tests;
  } cases[] = {
      {{}, TestSet("1111")},
      {{"--only", "1,game"}, TestSet("1001")},
      {{"--only", "noise-512,3", "--only", "2"}, TestSet("0110")},
  };
  for (const auto& c : cases) {
    CliOptions o;
    ASSERT_EQ("", Parse(c.args, o));
    EXPECT_EQ(c.tests, o.Tests) << c.args.size();
  }
  CliOptions o;
  EXPECT_NE(std::string::npos, Parse({"--only", "5"}, o).find("--only: unknown test \"5\"; choose from 1 noise-256"));
  // A near miss gets a suggestion, while the "5" above gets the list of choices.
  EXPECT_NE(std::string::npos, Parse({"--only", "1,gmae"}, o).find("unknown test \"gmae\" (did you mean game?);"));
}

// Every number is read as decimal digits only, within its option's range.
TEST(CliOptions, NumbersAreDecimalAndInRange) {
  CliOptions o;
  // The seed is 2^64 - 1, the largest 64-bit value, so reading it through a signed or
  // floating-point type would fail here; 1000 is the upper end of --repeat.
  ASSERT_EQ("", Parse({"--seed", "18446744073709551615", "--repeat", "1000", "--threads", "all"}, o));
  EXPECT_EQ(18446744073709551615u, o.Bench.Seed.value_or(0));
  EXPECT_EQ(1000, o.Repeat);
  EXPECT_EQ(std::vector<int32_t>{BandRunner::AllThreads()}, o.Threads);
  EXPECT_EQ(std::vector<int32_t>{1}, CliOptions().Threads);  // one thread unless asked
  // Some fragments stop after "to " because the upper limit of --pin and --threads depends on the
  // machine. A leading zero is refused with the plain number offered instead, 7 for "07"; an empty
  // list item such as "1,,1" is an error, not skipped; and 1e999 is too large for a double, hence
  // the demand for a finite number.
  const struct {
    std::vector<std::string> args;
    const char* says;
  } refused[] = {
      {{"--seed", "+7"}, "--seed: must be a whole number from 0 to 18446744073709551615, not \"+7\" (digits 0-9 only)"},
      {{"--repeat", "0x5"}, "--repeat: must be a whole number from 1 to 1000, not \"0x5\" (digits 0-9 only)"},
      {{"--repeat", "5x"}, "--repeat: must be a whole number from 1 to 1000, not \"5x\" (digits 0-9 only)"},
      {{"--repeat", "1001"}, "--repeat: must be a whole number from 1 to 1000, not \"1001\""},
      {{"--pin", "1.5"}, "--pin: must be a whole number from 0 to "},
      {{"--threads", "1,-2"}, "--threads: must be a number from 1 to "},
      {{"--pin", "0x1"}, "(digits 0-9 only)"},
      {{"--pin", " 1"}, "(digits 0-9 only)"},
      {{"--pin", "01"}, "--pin: must be a whole number from 0 to "},
      {{"--pin", "00"}, "without a leading zero: 0, not \"00\""},
      {{"--seed", "07"},
       "--seed: must be a whole number from 0 to 18446744073709551615 written without a leading "
       "zero: 7, not \"07\""},
      {{"--threads", "1,,1"}, "--threads: must be a number from 1 to "},
      {{"--threads", ",1"}, "--threads: must be a number from 1 to "},
      {{"--compare", std::string(TBT_TEST_DATA_DIR) + "result_before.json", "--fail-above", "1e999"},
       "--fail-above: must be a finite number of at least 0, not \"1e999\""},
  };
  for (const auto& c : refused) {
    CliOptions refusedOptions;
    const std::string error = Parse(c.args, refusedOptions);
    EXPECT_NE(std::string::npos, error.find(c.says)) << c.args[1] << ": " << error;
  }
  ASSERT_EQ("", Parse({"--compare", std::string(TBT_TEST_DATA_DIR) + "result_before.json", "--fail-above", "2.5"}, o));
  // 2.5 has an exact binary form, so comparing for equality is sound; unlike the whole-number
  // options, this one takes a fraction.
  EXPECT_EQ(2.5, o.FailAbove.value_or(0));
}

// A thread count runs as given or is refused: above the cores the scheduler
// runs workers on it would be recorded but never run, and a count named
// twice would measure the same thing twice.
TEST(CliOptions, ThreadCountsAreDistinctAndWithinTheCores) {
  const std::string cores = std::to_string(BandRunner::AllThreads());
  // The first row asks for one thread more than the limit. The others stay within it and fail only
  // for the repetition, which is found after "all" is resolved, so with 4 cores "all,4" names 4
  // twice, and also across separate --threads options.
  const struct {
    std::vector<std::string> args;
    std::string says;
  } refused[] = {
      {{"--threads", std::to_string(BandRunner::AllThreads() + 1)}, "must be a number from 1 to " + cores + " "},
      {{"--threads", "1,1"}, "--threads: names 1 threads twice"},
      {{"--threads", "all," + cores}, "--threads: names " + cores + " threads twice"},
      {{"--threads", "1", "--threads", "1"}, "--threads: names 1 threads twice"},
  };
  for (const auto& c : refused) {
    CliOptions o;
    const std::string error = Parse(c.args, o);
    EXPECT_NE(std::string::npos, error.find(c.says)) << c.args[1] << ": " << error;
  }
}

// The axis scale by name, in any case; its number is not a name.
TEST(CliOptions, ChartScaleByNameInAnyCase) {
  // An empty scale stands for a name that must be refused; the digits are there so that an enum's
  // numeric value isn't accepted in place of its name.
  const struct {
    const char* name;
    std::optional<ChartScale> scale;
  } cases[] = {{"linear", ChartScale::Linear},
               {"Log", ChartScale::Log},
               {"LOG", ChartScale::Log},
               {"1", std::nullopt},
               {"0", std::nullopt},
               {"", std::nullopt}};
  for (const auto& c : cases) {
    CliOptions o;
    const std::string error = Parse({"--chart", "c.svg", "--chart-scale", c.name}, o);
    if (c.scale) {
      EXPECT_EQ("", error) << c.name;
      EXPECT_EQ(*c.scale, o.ChartAxisScale) << c.name;
    } else {
      EXPECT_NE(std::string::npos, error.find("--chart-scale: must be linear or log")) << c.name << ": " << error;
    }
  }
}

// Instruction sets and formats are the program's own lower-case names:
// typed in any case, they mean the same.
TEST(CliOptions, InstructionSetAndFormatInAnyCase) {
  // The name comes from the running machine, since a set it lacks would be refused.
  const std::string isa = AvailableTargets().front();
  std::string upper = isa;
  // toupper is undefined for negative values other than EOF, hence the cast to unsigned char
  // first.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  CliOptions o;
  ASSERT_EQ("", Parse({"--isa", upper, "--format", "JSON"}, o));
  // The option keeps the program's own spelling, not the typed one, so later code can compare
  // names exactly.
  EXPECT_EQ(isa, o.Isa);
  EXPECT_STREQ("json", o.Format->Name);
  CliOptions all;
  ASSERT_EQ("", Parse({"--isa", "ALL", "--format", "Markdown"}, all));
  // "all" is stored as the word itself, not expanded into a list here.
  EXPECT_EQ("all", all.Isa);
  EXPECT_STREQ("markdown", all.Format->Name);
}

}  // namespace
}  // namespace tbt
