#include "app/formats/result_json.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <set>

#include "platform/errors.h"

namespace tbt {
namespace {

const std::string kAfter = std::string(TBT_TEST_DATA_DIR) + "result_after.json";
const std::string kSchema = TBT_RESULT_SCHEMA;

// Every field written is read back as it was.
TEST(ResultJson, ResultsReadBackAsWritten) {
  const ResultSet saved = ReadResultsFile(kAfter);
  const Comparison c = Compare(saved, saved, "itself");
  const ResultSet back = ResultsFromJson(ResultsToJson(saved, &c), "written");
  EXPECT_EQ(ResultsToJson(saved), ResultsToJson(back));
  // A gated, cross-matched comparison is written with each row's verdict and
  // match, and reads back.
  ResultSet twoThreads = saved;
  twoThreads.Runs[0].Threads = 2;
  Comparison across = Compare(twoThreads, saved, "itself", true);
  Gate(across, 5);
  const std::string gated = ResultsToJson(twoThreads, &across);
  EXPECT_NO_THROW(ResultsFromJson(gated, "gated"));
  for (const char* part : {"\"matched_with\": \"avx2\"", "\"verdict\": \"ok\"", "\"gate_percent\": 5.0"})
    EXPECT_NE(std::string::npos, gated.find(part)) << part;

  const RunContext& ctx = back.Context;
  EXPECT_EQ("Test CPU 3000", ctx.Processor);
  EXPECT_EQ(4, ctx.Cores);
  EXPECT_EQ(7u, ctx.Seed);
  EXPECT_EQ(5, ctx.Repeat);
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

// What is wrong is named together with the file, by the path of the value
// that breaks the schema's rules, with a short excerpt of that value.
TEST(ResultJson, AnythingElseIsRefusedWithItsSourceAndField) {
  const std::string good = ResultsToJson(ReadResultsFile(kAfter));
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const std::string huge(10 << 20, 'x');
  const struct {
    std::string text, says;
  } cases[] = {
      {"{", "not JSON (at byte 2); results are saved with --format json"},
      {"[]", "not a tbtbench-result"},
      {replaced("tbtbench-result", "other"), "not a tbtbench-result"},
      {replaced("\"format_version\": 1", "\"format_version\": 2"), "version 1"},
      {replaced("\"cores\"", "\"kernels\""), "context: "},
      {replaced("\"width\": 256", "\"width\": \"wide\""), "runs[0].rows[0].width: "},
      {replaced("\"checksum\": \"00000000000000a1\"", "\"checksum\": \"xyz\""), "runs[0].rows[0].checksum: "},
      {replaced("\"fps\": 125000.0", "\"fps\": -125000.0"), "runs[0].rows[0].fps: "},
      {replaced("\"seconds_median\": 0.016", "\"seconds_median\": -1"), "runs[0].rows[0].seconds_median: "},
      {replaced("\"cores\": 4", "\"cores\": 0"), "context.cores: "},
      {replaced("\"seed\": 7", "\"seed\": -1"), "context.seed: "},
      {replaced("\"runs\": [", "\"runs\": [], \"unused\": ["), "runs: "},
      // The schema's own rules, enforced on read.
      {replaced("\"tool\": \"tbtbench\"", "\"tool\": \"other\""), "context.tool: "},
      {replaced("\"version\": \"", "\"version\": \"v"), "context.version: "},
      {replaced("\"date\": \"", "\"date\": \"yesterday "), "context.date: "},
      {replaced("\"tool\": ", "\"extra\": 1, \"tool\": "), "extra"},
      {replaced("\"checksums_agree\": true", "\"checksums_agree\": \"yes\""), "runs[0].rows[0].checksums_agree: "},
      // Values no run can produce, which would overflow what is computed from them.
      {replaced("\"fps\": 125000.0", "\"fps\": 1e308"), "runs[0].rows[0].fps: "},
      {replaced("\"width\": 256", "\"width\": 2147483647"), "runs[0].rows[0].width: "},
      {replaced("\"pixels\": 65536", "\"pixels\": 1e19"), "runs[0].rows[0].pixels: "},
      {replaced("\"seconds_median\": 0.016", "\"seconds_median\": 1e300"), "runs[0].rows[0].seconds_median: "},
      // Crafted shapes: nesting that would exhaust the stack, a value too big to repeat.
      {replaced("\"tool\": \"tbtbench\"", "\"tool\": " + deep), "nested deeper than"},
      {replaced("\"cores\": 4", "\"cores\": \"" + huge + "\""), "context.cores: "},
  };
  for (const auto& c : cases) {
    try {
      ResultsFromJson(c.text, "saved.json");
      ADD_FAILURE() << "accepted: " << c.says;
    } catch (const Exception& e) {
      const std::string message = e.what();
      EXPECT_EQ(0u, message.find("Not a benchmark result: saved.json: ")) << message;
      EXPECT_NE(std::string::npos, message.find(c.says)) << message;
      EXPECT_LT(message.size(), 400u) << c.says;
    }
  }
  EXPECT_THROW(ReadResultsFile("/nonexistent/result.json"), EFOpenError);
}

// The writer and the reader share one table of fields: it names exactly
// the fields the schema documents, object by object.
TEST(ResultJson, FieldTablesNameTheSchemasFields) {
  const nlohmann::json schema = nlohmann::json::parse(std::ifstream(kSchema));
  for (const ResultFields& object : ResultJsonFields()) {
    std::set<std::string> documented;
    for (const auto& [name, rule] :
         schema.at(nlohmann::json::json_pointer(object.SchemaPointer)).at("properties").items())
      documented.insert(name);
    EXPECT_EQ(documented, std::set<std::string>(object.Names.begin(), object.Names.end())) << object.SchemaPointer;
  }
}

// Names in a saved result reach the terminal, SVG and PNG: control
// characters are replaced and long texts cut, whole characters kept.
TEST(ResultJson, TextsFromAFileAreMadeSafeToShow) {
  ResultSet results = ReadResultsFile(kAfter);
  results.Runs[0].Rows[0].Row.Routine = "Draw\x1b[2J\nalpha\x7f";
  results.Context.Processor = std::string(199, 'x') + "\xc3\xa9" + std::string(100000, 'y');
  const ResultSet read = ResultsFromJson(ResultsToJson(results), "saved.json");
  EXPECT_EQ("Draw?[2J?alpha?", read.Runs[0].Rows[0].Row.Routine);
  EXPECT_EQ(std::string(199, 'x'), read.Context.Processor);
}

}  // namespace
}  // namespace tbt
