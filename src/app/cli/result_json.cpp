#include "app/cli/result_json.h"

#include <nlohmann/json.hpp>

#include <cstdio>

#include "platform/errors.h"
#include "platform/memory_stream.h"

namespace tbt {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kFormatName = "tbtbench-result";
constexpr int kFormatVersion = 1;

template <class T>
Json OrNull(const std::optional<T>& value) {
  return value ? Json(*value) : Json(nullptr);
}

Json ContextJson(const RunContext& c) {
  Json caches = Json::array();
  for (const CacheSize& cache : c.Caches) caches.push_back({{"level", cache.Level}, {"type", cache.Type}, {"bytes", cache.Bytes}});
  Json assets = Json::array();
  for (const AssetChecksum& a : c.Assets)
    assets.push_back({{"file", a.File}, {"fnv1a64", a.Checksum ? Json(ChecksumText(*a.Checksum)) : Json(nullptr)}});
  return {{"tool", c.Tool},
          {"version", c.Version},
          {"build_type", c.BuildType},
          {"compiler", c.Compiler},
          {"instruction_sets", c.InstructionSets},
          {"processor", c.Processor},
          {"cores", c.Cores},
          {"caches", caches},
          {"operating_system", c.OperatingSystem},
          {"date", c.Date},
          {"seed", c.Seed},
          {"assets", assets},
          {"repeat", c.Repeat},
          {"load_average", OrNull(c.LoadAverage)}};
}

Json RowJson(const RowSeries& s) {
  const RowResult& r = s.Row;
  Json row = {{"test", r.Test},
              {"routine", r.Routine},
              {"width", r.Width},
              {"height", r.Height},
              {"pixels", r.Pixels},
              {"count", r.Count},
              {"seconds", s.Seconds},
              {"seconds_median", r.Seconds},
              {"seconds_min", s.MinSeconds()},
              {"seconds_max", s.MaxSeconds()},
              {"fps", r.Fps},
              {"pixels_per_second", s.PixelsPerSecond()},
              {"checksum", ChecksumText(r.Checksum)},
              {"checksums_agree", s.ChecksumsAgree}};
  if (s.Frames)
    row["frame_seconds"] = {{"p50", s.Frames->P50}, {"p95", s.Frames->P95}, {"p99", s.Frames->P99}, {"max", s.Frames->Max}};
  return row;
}

Json ComparisonJson(const Comparison& c) {
  Json rows = Json::array();
  for (const RowComparison& r : c.Rows)
    rows.push_back({{"isa", r.Target},
                    {"test", r.Test},
                    {"routine", r.Routine},
                    {"fps_before", r.OldFps},
                    {"fps_now", r.NewFps},
                    {"ratio", OrNull(r.Ratio)}});
  return {{"baseline", c.Baseline}, {"rows", rows}, {"geometric_mean", OrNull(c.GeometricMean)}};
}

template <class T>
std::optional<T> Optional(const Json& value) {
  return value.is_null() ? std::nullopt : std::optional<T>(value.get<T>());
}

RunContext ContextFrom(const Json& j) {
  RunContext c;
  c.Tool = j.at("tool").get<std::string>();
  c.Version = j.at("version").get<std::string>();
  c.BuildType = j.at("build_type").get<std::string>();
  c.Compiler = j.at("compiler").get<std::string>();
  c.InstructionSets = j.at("instruction_sets").get<std::vector<std::string>>();
  c.Processor = j.at("processor").get<std::string>();
  c.Cores = j.at("cores").get<int32_t>();
  for (const Json& cache : j.at("caches"))
    c.Caches.push_back({cache.at("level").get<int32_t>(), cache.at("type").get<std::string>(), cache.at("bytes").get<int64_t>()});
  c.OperatingSystem = j.at("operating_system").get<std::string>();
  c.Date = j.at("date").get<std::string>();
  c.Seed = j.at("seed").get<uint64_t>();
  for (const Json& a : j.at("assets")) {
    const Json& sum = a.at("fnv1a64");
    c.Assets.push_back({a.at("file").get<std::string>(),
                        sum.is_null() ? std::nullopt : std::optional<uint64_t>(std::stoull(sum.get<std::string>(), nullptr, 16))});
  }
  c.Repeat = j.at("repeat").get<int32_t>();
  c.LoadAverage = Optional<double>(j.at("load_average"));
  return c;
}

RowSeries RowFrom(const Json& j) {
  RowSeries s;
  RowResult& r = s.Row;
  r.Test = j.at("test").get<std::string>();
  r.Routine = j.at("routine").get<std::string>();
  r.Width = j.at("width").get<int32_t>();
  r.Height = j.at("height").get<int32_t>();
  r.Pixels = j.at("pixels").get<int64_t>();
  r.Count = j.at("count").get<int32_t>();
  s.Seconds = j.at("seconds").get<std::vector<double>>();
  r.Seconds = j.at("seconds_median").get<double>();
  r.Fps = j.at("fps").get<double>();
  r.Checksum = std::stoull(j.at("checksum").get<std::string>(), nullptr, 16);
  s.ChecksumsAgree = j.at("checksums_agree").get<bool>();
  if (j.contains("frame_seconds")) {
    const Json& f = j["frame_seconds"];
    s.Frames = FramePercentiles{f.at("p50").get<double>(), f.at("p95").get<double>(), f.at("p99").get<double>(),
                                f.at("max").get<double>()};
  }
  return s;
}

}  // namespace

std::string ChecksumText(uint64_t Checksum) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(Checksum));
  return text;
}

std::string ResultsToJson(const ResultSet& Results, const Comparison* Against) {
  Json runs = Json::array();
  for (const TargetResults& run : Results.Runs) {
    Json rows = Json::array();
    for (const RowSeries& row : run.Rows) rows.push_back(RowJson(row));
    runs.push_back({{"isa", run.Target}, {"rows", rows}});
  }
  Json doc = {{"format", kFormatName},
              {"format_version", kFormatVersion},
              {"context", ContextJson(Results.Context)},
              {"runs", runs},
              {"warnings", Results.Warnings}};
  if (Against) doc["comparison"] = ComparisonJson(*Against);
  return doc.dump(2) + "\n";
}

ResultSet ResultsFromJson(const std::string& Text, const std::string& Source) {
  try {
    const Json doc = Json::parse(Text);
    if (doc.at("format") != kFormatName || doc.at("format_version") != kFormatVersion)
      throw Exception("not a " + std::string(kFormatName) + " of version " + std::to_string(kFormatVersion));
    ResultSet results;
    results.Context = ContextFrom(doc.at("context"));
    for (const Json& run : doc.at("runs")) {
      TargetResults target{run.at("isa").get<std::string>(), {}, {}};
      for (const Json& row : run.at("rows")) target.Rows.push_back(RowFrom(row));
      results.Runs.push_back(std::move(target));
    }
    results.Warnings = doc.at("warnings").get<std::vector<std::string>>();
    return results;
  } catch (const std::exception& e) {
    // nlohmann's and std::stoull's errors alike name what is wrong.
    throw Exception("Not a benchmark result: " + Source + ": " + e.what());
  }
}

ResultSet ReadResultsFile(const std::string& Path) {
  MemoryStream file;
  file.LoadFromFile(Path);
  return ResultsFromJson(std::string(reinterpret_cast<const char*>(file.Data()), static_cast<size_t>(file.Size())), Path);
}

}  // namespace tbt
