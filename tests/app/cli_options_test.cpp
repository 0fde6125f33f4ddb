/*
 * Checks how command-line text becomes settings: accepted values reach their fields, bad values
 * and combinations are refused with a telling message, and test names turn into a set of tests.
 * The first two tests go through a helper that builds a fresh parser per call and turns a parse
 * error into a string; the last calls the selection function directly.
 */
#include "app/cli/options.h"

#include <gtest/gtest.h>

#include <vector>

namespace tbt {
namespace {

// Parses a command line; the error's text, or empty when it was accepted.
std::string Parse(std::vector<std::string> args, CliOptions& options) {
  CLI::App app;
  AddOptions(app, options);
  std::reverse(args.begin(), args.end());  // CLI11 takes the arguments last first
  try {
    app.parse(args);
    return "";
  } catch (const CLI::ParseError& e) {
    return e.what();
  }
}

TEST(CliOptions, ValuesLandInTheirFields) {
  CliOptions o;
  ASSERT_EQ("", Parse({"--repeat", "5", "--format", "json", "-o", "out.json", "--only", "1,game", "--chart", "c.svg",
                       "--seed", "9", "--verbose"},
                      o));
  EXPECT_EQ(5, o.Repeat);
  EXPECT_EQ(ResultFormat::Json, o.Format);
  EXPECT_EQ("out.json", o.Output);
  EXPECT_EQ((std::vector<std::string>{"1", "game"}), o.Only);
  EXPECT_EQ("c.svg", o.Chart);
  // Seed is optional; falling back to 0 makes an unset seed fail the comparison.
  EXPECT_EQ(9u, o.Bench.Seed.value_or(0));
  EXPECT_TRUE(o.Verbose);
}

TEST(CliOptions, WhatIsRefused) {
  // An existing file, so that cases using it are refused for their combination or range and not
  // for a missing file.
  const std::string file = std::string(TBT_TEST_DATA_DIR) + "result_before.json";
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"--repeat", "0"}, "--repeat"},
      {{"--format", "xml"}, "--format"},
      {{"--only", "1,fast"}, "unknown test"},
      {{"--chart", "chart.jpg"}, "must end in .svg or .png"},
      {{"--fail-above", "5"}, "--compare"},
      {{"--compare", file, "--fail-above", "-1"}, "--fail-above"},
      {{"--compare", "/nonexistent/old.json"}, "--compare"},
      {{"--input", file, "--repeat", "3"}, "excludes"},
      {{"--export", "f.png", "--compare", file}, "excludes"},
      {{"--isa", "mmx"}, "not available here"},
  };
  for (const auto& c : cases) {
    CliOptions o;
    const std::string error = Parse(c.args, o);
    EXPECT_NE(std::string::npos, error.find(c.says)) << c.args[0] << ": " << error;
  }
}

// Bit strings put the last test first: "1001" is tests 4 and 1. An empty selection means all four,
// and naming test 2 twice, as noise-512 and 2, sets its bit once.
TEST(CliOptions, TestsByNumberOrName) {
  EXPECT_EQ(TestSet("1111"), SelectedTests({}));
  EXPECT_EQ(TestSet("1001"), SelectedTests({"1", "game"}));
  EXPECT_EQ(TestSet("0110"), SelectedTests({"noise-512", "3", "2"}));
  EXPECT_THROW(SelectedTests({"5"}), CLI::ValidationError);
}

}  // namespace
}  // namespace tbt
