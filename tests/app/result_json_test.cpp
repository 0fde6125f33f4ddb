/*
 * Checks the JSON form of a result by taking one saved file through reading, writing and reading
 * again. The refusal test damages the written text in one place per case, and the last test plants
 * unsuitable characters in a result before writing it. All of them start from the same data file,
 * so the literal numbers expected here are that file's, and editing it means editing them too.
 */
#include "app/cli/result_json.h"

#include <gtest/gtest.h>

#include "platform/errors.h"

namespace tbt {
namespace {

const std::string kAfter = std::string(TBT_TEST_DATA_DIR) + "result_after.json";

// Every field written is read back as it was.
TEST(ResultJson, ResultsReadBackAsWritten) {
  const ResultSet saved = ReadResultsFile(kAfter);
  const Comparison c = Compare(saved, saved, "itself");
  const ResultSet back = ResultsFromJson(ResultsToJson(saved, &c), "written");
  // Comparing the two texts covers whatever the writer puts out, though not a field that it leaves
  // out; the checks below therefore look at single values.
  EXPECT_EQ(ResultsToJson(saved), ResultsToJson(back));

  const RunContext& ctx = back.Context;
  EXPECT_EQ("Test CPU 3000", ctx.Processor);
  EXPECT_EQ(4, ctx.Cores);
  EXPECT_EQ(7u, ctx.Seed);
  EXPECT_EQ(3, ctx.Repeat);
  // The fallback of -1 turns a missing value into a failed check instead of an exception.
  EXPECT_EQ(0.25, ctx.LoadAverage.value_or(-1));
  ASSERT_EQ(2u, ctx.Caches.size());
  EXPECT_EQ(1048576, ctx.Caches[1].Bytes);
  ASSERT_EQ(2u, ctx.Assets.size());
  EXPECT_EQ(0x0123456789abcdefULL, ctx.Assets[0].Checksum.value_or(0));
  EXPECT_FALSE(ctx.Assets[1].Checksum);
  ASSERT_EQ(1u, back.Runs.size());
  const RowSeries& game = back.Runs[0].Rows.back();
  EXPECT_EQ("Game scene", game.Row.Routine);
  EXPECT_EQ(640, game.Row.Width);
  EXPECT_EQ(0, game.Row.Pixels);
  EXPECT_EQ(0xa4u, game.Row.Checksum);
  ASSERT_TRUE(game.Frames);
  EXPECT_EQ(0.0012, game.Frames->P95);
  EXPECT_FALSE(back.Runs[0].Rows[0].Frames);
  EXPECT_EQ(1u, back.Warnings.size());
}

// What is wrong is named together with the file.
TEST(ResultJson, AnythingElseIsRefusedWithItsSource) {
  const std::string good = ResultsToJson(ReadResultsFile(kAfter));
  // Replaces the first match only. The searched text must occur exactly as the writer spaces and
  // formats it, or replace throws std::out_of_range at the position npos.
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  // The "[]" case expects no particular detail: an empty text is found in any message, so just the
  // prefix with the source is checked. The last case empties the runs and moves the old list to
  // another key, which keeps the text valid JSON.
  const struct {
    std::string text, says;
  } cases[] = {
      {"{", "parse error"},
      {"[]", ""},
      {replaced("tbtbench-result", "other"), "not a tbtbench-result"},
      {replaced("\"format_version\": 1", "\"format_version\": 2"), "version 1"},
      {replaced("\"cores\"", "\"kernels\""), "cores"},
      {replaced("\"width\": 256", "\"width\": \"wide\""), "number"},
      {replaced("\"checksum\": \"00000000000000a1\"", "\"checksum\": \"xyz\""),
       "runs[0].rows[0].checksum must be 16 hexadecimal digits"},
      {replaced("\"fps\": 125000.0", "\"fps\": -125000.0"), "runs[0].rows[0].fps must be at least 0"},
      {replaced("\"seconds_median\": 0.016", "\"seconds_median\": -1"), "seconds_median must be at least 0"},
      {replaced("\"cores\": 4", "\"cores\": 0"), "context.cores must be a whole number of at least 1"},
      {replaced("\"seed\": 7", "\"seed\": -1"), "context.seed must be a whole number of at least 0"},
      {replaced("\"runs\": [", "\"runs\": [], \"unused\": ["), "runs must be a list of at least 1"},
  };
  for (const auto& c : cases) {
    try {
      ResultsFromJson(c.text, "saved.json");
      ADD_FAILURE() << "accepted: " << c.says;
    } catch (const Exception& e) {
      const std::string message = e.what();
      EXPECT_EQ(0u, message.find("Not a benchmark result: saved.json: ")) << message;
      EXPECT_NE(std::string::npos, message.find(c.says)) << message;
    }
  }
  // A file that cannot be opened raises its own exception type, apart from one with the wrong
  // content.
  EXPECT_THROW(ReadResultsFile("/nonexistent/result.json"), EFOpenError);
}

// Names in a saved result reach the terminal, SVG and PNG: control
// characters are replaced and long texts cut, whole characters kept.
TEST(ResultJson, TextsFromAFileAreMadeSafeToShow) {
  ResultSet results = ReadResultsFile(kAfter);
  // Escape, newline and delete each become one question mark; the printable rest of the escape
  // sequence stays.
  results.Runs[0].Rows[0].Row.Routine = "Draw\x1b[2J\nalpha\x7f";
  // The two-byte character takes bytes 200 and 201. A cut after 200 bytes would split it, so it
  // has to go entirely and 199 bytes remain.
  results.Context.Processor = std::string(199, 'x') + "\xc3\xa9" + std::string(100000, 'y');
  const ResultSet read = ResultsFromJson(ResultsToJson(results), "saved.json");
  EXPECT_EQ("Draw?[2J?alpha?", read.Runs[0].Rows[0].Row.Routine);
  EXPECT_EQ(std::string(199, 'x'), read.Context.Processor);
}

}  // namespace
}  // namespace tbt
