/*
 * Turns benchmark results into a JSON document and reads such a document back, checking it on the
 * way. Writing goes from ResultsToJson down through the context and row builders; reading mirrors
 * it from ResultsFromJson through ContextFrom and RowFrom, which share the small checkers for
 * texts, numbers and lists. Both directions depend on the same key names, so a key changed on one
 * side must change on the other. Reading passes a path such as "runs[0].rows[2]." downwards, which
 * a broken rule puts into its message. Derived figures and the comparison are written for other
 * users and not read back.
 */
#include "app/cli/result_json.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <type_traits>

#include "app/core/work_checksum.h"
#include "platform/errors.h"
#include "platform/memory_stream.h"

namespace tbt {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kFormatName = "tbtbench-result";
constexpr int kFormatVersion = 1;

// An absent value still writes its key, as null, which is what Optional expects when reading.
template <class T>
Json OrNull(const std::optional<T>& value) {
  return value ? Json(*value) : Json(nullptr);
}

Json ContextJson(const RunContext& c) {
  Json caches = Json::array();
  for (const CacheSize& cache : c.Caches) caches.push_back({{"level", cache.Level}, {"type", cache.Type}, {"bytes", cache.Bytes}});
  Json assets = Json::array();
  // The checksum goes out as hexadecimal text because readers that hold numbers as doubles are
  // exact only up to 2^53. An asset without one keeps its key with null, and ContextFrom accepts
  // that.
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
          {"load_average", OrNull(c.LoadAverage)},
          {"pinned_cpu", OrNull(c.PinnedCpu)},
          {"tsc_hz", OrNull(c.TscHz)}};
}

// tscHz comes from the run's context, as the cycles per pixel need the counter's rate and the row
// does not hold it. Numbers must be finite: nlohmann writes infinity and NaN as null, which
// RowFrom then refuses.
Json RowJson(const RowSeries& s, std::optional<double> tscHz) {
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
  // The limit is written only together with its fraction; a row without a fraction has neither
  // key, and reading then leaves the limit at its default.
  if (const std::optional<double> fraction = s.FractionOfLimit()) {
    row["limit_pixels_per_second"] = r.LimitPixelsPerSecond;
    row["fraction_of_limit"] = *fraction;
  }
  if (const std::optional<double> cycles = s.ReferenceCyclesPerPixel(tscHz))
    row["reference_cycles_per_pixel"] = *cycles;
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

// Reading a saved result: its rules (docs/tbtbench-result.schema.json) are
// checked field by field, and a broken rule is named by the field's path.
// Texts from the file are made safe to show: control characters become
// '?', and a text is cut to kMaxTextBytes, so that a crafted file can
// neither drive the terminal nor stretch a table or chart without bound.
constexpr size_t kMaxTextBytes = 200;

// Never returns, so the checkers can use the value after a failed test without another branch.
[[noreturn]] void Broken(const std::string& path, const std::string& rule, const Json& value) {
  throw Exception(path + " " + rule + ", not " + value.dump());
}

std::string SafeText(const Json& value, const std::string& path) {
  if (!value.is_string()) Broken(path, "must be a text", value);
  std::string text = value.get<std::string>();
  if (text.size() > kMaxTextBytes) {
    // text[cut] is the first byte dropped; while it continues a character, the cut moves back.
    // With a three-byte character at bytes 199 to 201, byte 200 is a continuation and byte 199 is
    // not, so 199 bytes stay and the character goes whole.
    size_t cut = kMaxTextBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // whole UTF-8 characters
    text.resize(cut);
  }
  // The cast matters where char is signed: bytes of non-ASCII characters would be negative, fall
  // below 0x20 and all turn into '?'.
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return text;
}

// where must bring its own trailing dot, as in "context.". A missing key raises nlohmann's error
// from at, before any rule is checked.
std::string SafeText(const Json& j, const char* key, const std::string& where) { return SafeText(j.at(key), where + key); }

// Calls Each (item, its path) for every item of the list at Path; a list
// of fewer than MinItems items breaks the rules.
template <class Each>
void ForEachItem(const Json& list, const std::string& path, size_t minItems, Each each) {
  // With a minimum of 0 an empty list passes, but null or an object is still refused.
  if (!list.is_array() || list.size() < minItems)
    Broken(path, "must be a list of at least " + std::to_string(minItems), list);
  for (size_t i = 0; i < list.size(); ++i) each(list.at(i), path + "[" + std::to_string(i) + "]");
}

// Whole-number types refuse fractions and values too large for T: as int32_t, 2147483648 fails the
// upper limit, 2.0 fails because it is stored as a float, and -1 fails the minimum. The minimum
// must not be negative, since the unsigned branch casts it to uint64_t, where -1 would become the
// largest value and refuse everything.
template <class T>
T AtLeast(const Json& value, T minimum, const std::string& path) {
  if (!value.is_number()) Broken(path, "must be a number", value);
  if constexpr (std::is_integral_v<T>) {
    // nlohmann keeps whole numbers as unsigned when they are at least 0.
    const bool fits = value.is_number_unsigned()
                          ? value.get<uint64_t>() <= uint64_t{std::numeric_limits<T>::max()} &&
                                value.get<uint64_t>() >= static_cast<uint64_t>(minimum)
                          : value.is_number_integer() && value.get<int64_t>() >= static_cast<int64_t>(minimum);
    if (!fits) Broken(path, "must be a whole number of at least " + std::to_string(minimum), value);
  } else if (!(value.get<T>() >= minimum)) {
    // The minimum is shown without its fraction, which is exact for the 0 that the callers here
    // pass.
    Broken(path, "must be at least " + std::to_string(static_cast<int64_t>(minimum)), value);
  }
  return value.get<T>();
}

template <class T>
T AtLeast(const Json& j, const char* key, T minimum, const std::string& where) {
  return AtLeast<T>(j.at(key), minimum, where + key);
}

// Null gives an empty value, but a missing key raises an error; callers whose key may be missing
// test for it first.
template <class T>
std::optional<T> Optional(const Json& j, const char* key, T minimum, const std::string& where) {
  const Json& value = j.at(key);
  return value.is_null() ? std::nullopt : std::optional<T>(AtLeast<T>(value, minimum, where + key));
}

// Sixteen lower-case hexadecimal digits.
uint64_t Hex64(const Json& value, const std::string& path) {
  // Anything but a string becomes empty text here and so fails the length test below.
  const std::string text = value.is_string() ? value.get<std::string>() : "";
  // Tested before the conversion because std::stoull would also take leading spaces, a sign or
  // "0x", and would stop quietly at the first wrong character. Sixteen digits are exactly 64 bits,
  // so the conversion cannot overflow.
  if (text.size() != 16 || text.find_first_not_of("0123456789abcdef") != std::string::npos)
    Broken(path, "must be 16 hexadecimal digits", value);
  return std::stoull(text, nullptr, 16);
}

// Fields are read one by one and the first broken rule ends the reading, so no partly filled
// context reaches the caller.
RunContext ContextFrom(const Json& j) {
  const std::string at = "context.";
  RunContext c;
  c.Tool = SafeText(j, "tool", at);
  c.Version = SafeText(j, "version", at);
  c.BuildType = SafeText(j, "build_type", at);
  c.Compiler = SafeText(j, "compiler", at);
  ForEachItem(j.at("instruction_sets"), at + "instruction_sets", 1,
              [&](const Json& set, const std::string& path) { c.InstructionSets.push_back(SafeText(set, path)); });
  c.Processor = SafeText(j, "processor", at);
  c.Cores = AtLeast<int32_t>(j, "cores", 1, at);
  ForEachItem(j.at("caches"), at + "caches", 0, [&](const Json& cache, const std::string& path) {
    const std::string where = path + ".";
    c.Caches.push_back({AtLeast<int32_t>(cache, "level", 1, where), SafeText(cache, "type", where),
                        AtLeast<int64_t>(cache, "bytes", 1, where)});
  });
  c.OperatingSystem = SafeText(j, "operating_system", at);
  c.Date = SafeText(j, "date", at);
  c.Seed = AtLeast<uint64_t>(j, "seed", 0, at);
  ForEachItem(j.at("assets"), at + "assets", 0, [&](const Json& a, const std::string& path) {
    // The key must be there even for an asset without a checksum; only its value may be null.
    const Json& sum = a.at("fnv1a64");
    c.Assets.push_back({SafeText(a, "file", path + "."),
                        sum.is_null() ? std::nullopt : std::optional<uint64_t>(Hex64(sum, path + ".fnv1a64"))});
  });
  c.Repeat = AtLeast<int32_t>(j, "repeat", 0, at);
  c.LoadAverage = Optional<double>(j, "load_average", 0, at);
  // Results saved before these were recorded lack them.
  if (j.contains("pinned_cpu")) c.PinnedCpu = Optional<int32_t>(j, "pinned_cpu", 0, at);
  if (j.contains("tsc_hz")) c.TscHz = Optional<double>(j, "tsc_hz", 0, at);
  return c;
}

// seconds_min, seconds_max, pixels_per_second and the cycles per pixel are ignored, since
// RowSeries works them out from what is read here.
RowSeries RowFrom(const Json& j, const std::string& at) {
  RowSeries s;
  RowResult& r = s.Row;
  r.Test = SafeText(j, "test", at);
  r.Routine = SafeText(j, "routine", at);
  r.Width = AtLeast<int32_t>(j, "width", 0, at);
  r.Height = AtLeast<int32_t>(j, "height", 0, at);
  r.Pixels = AtLeast<int64_t>(j, "pixels", 0, at);
  r.Count = AtLeast<int32_t>(j, "count", 0, at);
  ForEachItem(j.at("seconds"), at + "seconds", 1, [&](const Json& seconds, const std::string& path) {
    s.Seconds.push_back(AtLeast<double>(seconds, 0, path));
  });
  // The median is taken as saved, not computed again from the list above, and the two are not
  // compared.
  r.Seconds = AtLeast<double>(j, "seconds_median", 0, at);
  r.Fps = AtLeast<double>(j, "fps", 0, at);
  r.Checksum = Hex64(j.at("checksum"), at + "checksum");
  // get<bool> converts nothing: 0 or "true" raises a type error.
  s.ChecksumsAgree = j.at("checksums_agree").get<bool>();
  // The fraction is derived from the limit and the rates.
  if (j.contains("limit_pixels_per_second"))
    r.LimitPixelsPerSecond = AtLeast<double>(j["limit_pixels_per_second"], 0, at + "limit_pixels_per_second");
  if (j.contains("frame_seconds")) {
    // The key must be known to exist here, because operator[] on a const object is undefined for a
    // missing one. Once the object is present, all four percentiles are required.
    const Json& f = j["frame_seconds"];
    const std::string where = at + "frame_seconds.";
    s.Frames = FramePercentiles{AtLeast<double>(f, "p50", 0, where), AtLeast<double>(f, "p95", 0, where),
                                AtLeast<double>(f, "p99", 0, where), AtLeast<double>(f, "max", 0, where)};
  }
  return s;
}

}  // namespace

// Without a comparison the key is left out rather than null. Texts must be valid UTF-8, or dump
// raises an error instead of writing them.
std::string ResultsToJson(const ResultSet& Results, const Comparison* Against) {
  Json runs = Json::array();
  for (const TargetResults& run : Results.Runs) {
    Json rows = Json::array();
    for (const RowSeries& row : run.Rows) rows.push_back(RowJson(row, Results.Context.TscHz));
    runs.push_back({{"isa", run.Target}, {"threads", run.Threads}, {"rows", rows}});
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
    // Checked before any other field, so that a different kind of JSON file is refused as such and
    // not for the first key it lacks.
    if (doc.at("format") != kFormatName || doc.at("format_version") != kFormatVersion)
      throw Exception("not a " + std::string(kFormatName) + " of version " + std::to_string(kFormatVersion));
    ResultSet results;
    results.Context = ContextFrom(doc.at("context"));
    ForEachItem(doc.at("runs"), "runs", 1, [&](const Json& run, const std::string& path) {
      TargetResults target{SafeText(run, "isa", path + "."), {}, {}, 1};
      // Results saved before threads were measured ran on one.
      if (run.contains("threads")) target.Threads = AtLeast<int32_t>(run.at("threads"), 1, path + ".threads");
      // A run without rows is refused, as is a document without runs, so users of a loaded result
      // find at least one row in each run.
      ForEachItem(run.at("rows"), path + ".rows", 1, [&](const Json& row, const std::string& rowPath) {
        target.Rows.push_back(RowFrom(row, rowPath + "."));
      });
      results.Runs.push_back(std::move(target));
    });
    ForEachItem(doc.at("warnings"), "warnings", 0,
                [&](const Json& warning, const std::string& path) { results.Warnings.push_back(SafeText(warning, path)); });
    return results;
  } catch (const std::exception& e) {
    // nlohmann's and std::stoull's errors alike name what is wrong.
    throw Exception("Not a benchmark result: " + Source + ": " + e.what());
  }
}

// Path doubles as the source named in parse errors. A file that cannot be loaded raises before
// ResultsFromJson is entered, so that error comes without the "Not a benchmark result" prefix; an
// empty file loads but fails to parse and has it.
ResultSet ReadResultsFile(const std::string& Path) {
  MemoryStream file;
  file.LoadFromFile(Path);
  return ResultsFromJson(std::string(reinterpret_cast<const char*>(file.Data()), static_cast<size_t>(file.Size())), Path);
}

}  // namespace tbt
