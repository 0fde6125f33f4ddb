// Fuzz target: a saved result (--input, --compare) from untrusted bytes.
// Refusing it is expected; whatever the reader accepts must be written in
// every format and laid out as a chart on both scales without failing, and
// its JSON must read back to the same JSON.
#include <string>

#include "app/chart/bar_chart.h"
#include "app/formats/chart_file.h"
#include "app/formats/result_formats.h"
#include "app/formats/result_json.h"
#include "fuzz_input.h"
#include "platform/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tbt;
  ResultSet results;
  try {
    results = ResultsFromJson(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json");
  } catch (const Exception&) {
    return 0;
  }
  const ComparisonSet itself{{{"fuzz.json", "", ""}, {"cross", "", ""}, {"now", "", ""}},
                             {Compare(results, results, "fuzz.json"), Compare(results, results, "fuzz.json", true)},
                             5.0};
  for (const ResultFormat& format : kResultFormats) format.Write(results, &itself, true);
  const BarChart chart = ChartOfResults({{"before", &results}, {"now", &results}});
  for (const ChartScale scale : {ChartScale::Linear, ChartScale::Log}) LayOutChart(chart, scale);
  const std::string json = ResultsToJson(results);
  if (ResultsToJson(ResultsFromJson(json, "written")) != json) fuzz::Fail("written JSON reads back the same");
  return 0;
}
