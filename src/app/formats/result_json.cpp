#include "app/formats/result_json.h"

#include <nlohmann/json.hpp>
#include <valijson/adapters/nlohmann_json_adapter.hpp>
#include <valijson/schema.hpp>
#include <valijson/schema_parser.hpp>
#include <valijson/validator.hpp>

#include <algorithm>
#include <functional>
#include <utility>

#include "app/core/printable_text.h"
#include "app/core/utc_date.h"
#include "app/core/work_checksum.h"
#include "app/formats/result_schema.h"
#include "platform/errors.h"
#include "platform/interruption.h"
#include "platform/memory_stream.h"

namespace tbt {
namespace {

using Json = nlohmann::ordered_json;  // written: fields in the order of their table
using ReadJson = nlohmann::json;      // read: what the schema's validator walks

constexpr const char* kFormatName = "tbtbench-result";
constexpr int kFormatVersion = 1;

// Limits on what a saved result may hold before its rules are even checked:
// no result nests deeper than 5 levels or holds a text near 4096 bytes, and
// the limits keep every later step (the validator's recursion, its regular
// expressions) small whatever a crafted file holds.
constexpr int kMaxNesting = 16;
constexpr size_t kMaxFileTextBytes = 4096;
// Texts are cut further for showing: names reach the terminal, SVG and PNG.
constexpr size_t kMaxTextBytes = 200;

// --- Converting one value each way -----------------------------------------

// The length of Text's first Bytes bytes without a character cut in two.
size_t WholeCharacters(const std::string& text, size_t bytes) {
  while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) --bytes;
  return bytes;
}

// Texts from a file are made safe to show (PrintableText) and cut to
// kMaxTextBytes at a whole character.
std::string SafeText(const ReadJson& value) {
  const std::string& text = value.get_ref<const std::string&>();
  return PrintableText(std::string_view(text).substr(0, WholeCharacters(text, std::min(text.size(), kMaxTextBytes))));
}

Json ToJson(const std::string& v) { return v; }
Json ToJson(int32_t v) { return v; }
Json ToJson(int64_t v) { return v; }
Json ToJson(uint64_t v) { return v; }
Json ToJson(double v) { return v; }
Json ToJson(bool v) { return v; }
template <class T>
Json ToJson(const std::optional<T>& v) {
  return v ? ToJson(*v) : Json(nullptr);
}
template <class T>
Json ToJson(const std::vector<T>& list);

void FromJson(const ReadJson& j, std::string& v) { v = SafeText(j); }
template <class T>
requires std::is_arithmetic_v<T>
void FromJson(const ReadJson& j, T& v) { v = j.get<T>(); }
template <class T>
void FromJson(const ReadJson& j, std::optional<T>& v) {
  if (j.is_null()) {
    v.reset();
    return;
  }
  v.emplace();
  FromJson(j, *v);
}
template <class T>
void FromJson(const ReadJson& j, std::vector<T>& list);

// A 64-bit checksum is kept as sixteen hexadecimal digits.
struct Hex64 {
  static Json Write(uint64_t v) { return ChecksumText(v); }
  static uint64_t Read(const ReadJson& j) { return ChecksumFromText(j.get<std::string>()).value(); }
};

// --- The tables of fields --------------------------------------------------

// One field of a record: its name in the file, how it is written (nothing:
// left out of this record) and how it is read back (empty for a field
// derived from others, which is only written). The writer and the reader
// share these tables, and a test holds their names to the schema.
template <class Record>
struct Field {
  const char* Name;
  std::function<std::optional<Json>(const Record&)> Write;
  std::function<void(const ReadJson&, Record&)> Read = {};
};

// A field that holds Get(record) as it is, read back into the same place.
template <class Record, class Get>
Field<Record> Stored(const char* name, Get get) {
  return {name, [get](const Record& r) { return std::optional<Json>(ToJson(std::invoke(get, r))); },
          [get](const ReadJson& j, Record& r) { FromJson(j, std::invoke(get, r)); }};
}
// A field computed from the others when written, and not read.
template <class Record, class Compute>
Field<Record> Derived(const char* name, Compute compute) {
  return {name, [compute](const Record& r) { return std::optional<Json>(compute(r)); }};
}

template <class Record>
Json WriteRecord(const Record& r, const std::vector<Field<Record>>& fields) {
  Json out = Json::object();
  for (const Field<Record>& f : fields)
    if (std::optional<Json> value = f.Write(r)) out[f.Name] = std::move(*value);
  return out;
}
// The schema has checked the record: a field it may leave out is one that
// results saved before it was recorded lack.
template <class Record>
void ReadRecord(const ReadJson& j, Record& r, const std::vector<Field<Record>>& fields) {
  for (const Field<Record>& f : fields)
    if (f.Read && j.contains(f.Name)) f.Read(j.at(f.Name), r);
}

const std::vector<Field<CacheSize>>& CacheFields() {
  static const std::vector<Field<CacheSize>> fields = {
      Stored<CacheSize>("level", &CacheSize::Level),
      Stored<CacheSize>("type", &CacheSize::Type),
      Stored<CacheSize>("bytes", &CacheSize::Bytes),
  };
  return fields;
}

const std::vector<Field<AssetChecksum>>& AssetFields() {
  static const std::vector<Field<AssetChecksum>> fields = {
      Stored<AssetChecksum>("file", &AssetChecksum::File),
      {"fnv1a64",
       [](const AssetChecksum& a) {
         return std::optional<Json>(a.Checksum ? Hex64::Write(*a.Checksum) : Json(nullptr));
       },
       [](const ReadJson& j, AssetChecksum& a) {
         a.Checksum = j.is_null() ? std::nullopt : std::optional(Hex64::Read(j));
       }},
  };
  return fields;
}

Json ToJson(const CacheSize& v) { return WriteRecord(v, CacheFields()); }
Json ToJson(const AssetChecksum& v) { return WriteRecord(v, AssetFields()); }
void FromJson(const ReadJson& j, CacheSize& v) { ReadRecord(j, v, CacheFields()); }
void FromJson(const ReadJson& j, AssetChecksum& v) { ReadRecord(j, v, AssetFields()); }

template <class T>
Json ToJson(const std::vector<T>& list) {
  Json out = Json::array();
  for (const T& item : list) out.push_back(ToJson(item));
  return out;
}
template <class T>
void FromJson(const ReadJson& j, std::vector<T>& list) {
  list.clear();
  for (const ReadJson& item : j) FromJson(item, list.emplace_back());
}

const std::vector<Field<RunContext>>& ContextFields() {
  using C = RunContext;
  static const std::vector<Field<C>> fields = {
      Stored<C>("tool", &C::Tool),
      Stored<C>("version", &C::Version),
      Stored<C>("build_type", &C::BuildType),
      Stored<C>("compiler", &C::Compiler),
      Stored<C>("git_commit", &C::GitCommit),
      Stored<C>("instruction_sets", &C::InstructionSets),
      Stored<C>("host", &C::Host),
      Stored<C>("processor", &C::Processor),
      Stored<C>("cores", &C::Cores),
      Stored<C>("caches", &C::Caches),
      Stored<C>("operating_system", &C::OperatingSystem),
      Stored<C>("date", &C::Date),
      Stored<C>("seed", &C::Seed),
      Stored<C>("assets", &C::Assets),
      Stored<C>("repeat", &C::Repeat),
      Stored<C>("load_average", &C::LoadAverage),
      Stored<C>("pinned_cpu", &C::PinnedCpu),
      Stored<C>("tsc_hz", &C::TscHz),
  };
  return fields;
}

const std::vector<Field<FramePercentiles>>& FrameFields() {
  using F = FramePercentiles;
  static const std::vector<Field<F>> fields = {
      Stored<F>("p50", &F::P50),
      Stored<F>("p95", &F::P95),
      Stored<F>("p99", &F::P99),
      Stored<F>("max", &F::Max),
  };
  return fields;
}

// A row's fields; the time-stamp counter's rate turns its rate into
// reference cycles per pixel.
std::vector<Field<RowSeries>> RowFields(std::optional<double> tscHz) {
  using S = RowSeries;
  const auto row = [](auto member) {
    return [member](auto& s) -> auto& { return s.Row.*member; };
  };
  return {
      Stored<S>("test", row(&RowResult::Test)),
      Stored<S>("routine", row(&RowResult::Routine)),
      Stored<S>("width", row(&RowResult::Width)),
      Stored<S>("height", row(&RowResult::Height)),
      Stored<S>("pixels", row(&RowResult::Pixels)),
      Stored<S>("count", row(&RowResult::Count)),
      Stored<S>("seconds", &S::Seconds),
      Stored<S>("seconds_median", row(&RowResult::Seconds)),
      Derived<S>("seconds_min", [](const S& s) { return s.MinSeconds(); }),
      Derived<S>("seconds_max", [](const S& s) { return s.MaxSeconds(); }),
      Stored<S>("fps", row(&RowResult::Fps)),
      // Left out for a row without a fill rate, as every other output leaves it.
      {"pixels_per_second",
       [](const S& s) {
         const std::optional<double> rate = s.Row.PixelsPerSecond();
         return rate ? std::optional<Json>(*rate) : std::nullopt;
       }},
      // The limit is written where the row's fraction of it is known.
      {"limit_pixels_per_second",
       [](const S& s) { return s.FractionOfLimit() ? std::optional<Json>(s.Row.LimitPixelsPerSecond) : std::nullopt; },
       [](const ReadJson& j, S& s) { s.Row.LimitPixelsPerSecond = j.get<double>(); }},
      {"fraction_of_limit",
       [](const S& s) { return s.FractionOfLimit() ? std::optional<Json>(*s.FractionOfLimit()) : std::nullopt; }},
      {"reference_cycles_per_pixel",
       [tscHz](const S& s) {
         const std::optional<double> cycles = s.ReferenceCyclesPerPixel(tscHz);
         return cycles ? std::optional<Json>(*cycles) : std::nullopt;
       }},
      {"checksum", [](const S& s) { return std::optional<Json>(Hex64::Write(s.Row.Checksum)); },
       [](const ReadJson& j, S& s) { s.Row.Checksum = Hex64::Read(j); }},
      Stored<S>("checksums_agree", &S::ChecksumsAgree),
      {"frame_seconds",
       [](const S& s) { return s.Frames ? std::optional<Json>(WriteRecord(*s.Frames, FrameFields())) : std::nullopt; },
       [](const ReadJson& j, S& s) { ReadRecord(j, s.Frames.emplace(), FrameFields()); }},
  };
}

std::vector<Field<TargetResults>> RunFields(std::optional<double> tscHz) {
  using T = TargetResults;
  const std::vector<Field<RowSeries>> rowFields = RowFields(tscHz);
  return {
      Stored<T>("isa", &T::Target),
      // Results saved before threads were measured lack it: they ran on one.
      Stored<T>("threads", &T::Threads),
      {"rows",
       [rowFields](const T& t) {
         Json rows = Json::array();
         for (const RowSeries& s : t.Rows) rows.push_back(WriteRecord(s, rowFields));
         return std::optional<Json>(std::move(rows));
       },
       [rowFields](const ReadJson& j, T& t) {
         for (const ReadJson& row : j) ReadRecord(row, t.Rows.emplace_back(), rowFields);
       }},
  };
}

const std::vector<Field<RowComparison>>& ComparisonRowFields() {
  using R = RowComparison;
  static const std::vector<Field<R>> fields = {
      Derived<R>("isa", [](const R& r) { return r.Target; }),
      Derived<R>("threads", [](const R& r) { return r.Threads; }),
      Derived<R>("test", [](const R& r) { return r.Test; }),
      Derived<R>("routine", [](const R& r) { return r.Routine; }),
      Derived<R>("fps_before", [](const R& r) { return r.OldFps; }),
      Derived<R>("fps_now", [](const R& r) { return r.NewFps; }),
      Derived<R>("ratio", [](const R& r) { return ToJson(r.Ratio); }),
      // Under --cross-match, the baseline's run a row was compared with.
      {"matched_with",
       [](const R& r) { return r.MatchedWith.empty() ? std::nullopt : std::optional<Json>(r.MatchedWith); }},
      // In a gated comparison, what the gate said of the row.
      {"verdict",
       [](const R& r) { return r.Verdict ? std::optional<Json>(GateVerdictText(*r.Verdict)) : std::nullopt; }},
  };
  return fields;
}

const std::vector<Field<Comparison>>& ComparisonFields() {
  using C = Comparison;
  static const std::vector<Field<C>> fields = {
      Derived<C>("baseline", [](const C& c) { return c.Baseline; }),
      Derived<C>("rows",
                 [](const C& c) {
                   Json rows = Json::array();
                   for (const RowComparison& r : c.Rows) rows.push_back(WriteRecord(r, ComparisonRowFields()));
                   return rows;
                 }),
      Derived<C>("geometric_mean", [](const C& c) { return ToJson(c.GeometricMean); }),
      {"gate_percent", [](const C& c) { return c.GatePercent ? std::optional<Json>(*c.GatePercent) : std::nullopt; }},
  };
  return fields;
}

// The whole document: a result, and the comparison written with it.
struct Document {
  ResultSet Results;
  const Comparison* Against = nullptr;
};

std::vector<Field<Document>> DocumentFields(std::optional<double> tscHz) {
  using D = Document;
  const std::vector<Field<TargetResults>> runFields = RunFields(tscHz);
  return {
      Derived<D>("format", [](const D&) { return kFormatName; }),
      Derived<D>("format_version", [](const D&) { return kFormatVersion; }),
      {"context", [](const D& d) { return std::optional<Json>(WriteRecord(d.Results.Context, ContextFields())); },
       [](const ReadJson& j, D& d) { ReadRecord(j, d.Results.Context, ContextFields()); }},
      {"runs",
       [runFields](const D& d) {
         Json runs = Json::array();
         for (const TargetResults& run : d.Results.Runs) runs.push_back(WriteRecord(run, runFields));
         return std::optional<Json>(std::move(runs));
       },
       [runFields](const ReadJson& j, D& d) {
         for (const ReadJson& run : j) ReadRecord(run, d.Results.Runs.emplace_back(), runFields);
       }},
      Stored<D>(
          "warnings", [](auto& d) -> auto& { return d.Results.Warnings; }),
      {"comparison",
       [](const D& d) {
         return d.Against ? std::optional<Json>(WriteRecord(*d.Against, ComparisonFields())) : std::nullopt;
       }},
  };
}

template <class Record>
std::vector<std::string> NamesOf(const std::vector<Field<Record>>& fields) {
  std::vector<std::string> names;
  for (const Field<Record>& f : fields) names.push_back(f.Name);
  return names;
}

// --- Checking a saved result against its rules -----------------------------

// A short, printable excerpt of a value for a message: a text's first
// characters, a number as it is, a list or object by its size.
std::string Excerpt(const ReadJson& value) {
  constexpr size_t kShown = 40;
  if (value.is_array()) return "a list of " + std::to_string(value.size()) + " items";
  if (value.is_object()) return "an object of " + std::to_string(value.size()) + " fields";
  if (!value.is_string()) return value.dump();
  const std::string& text = value.get_ref<const std::string&>();
  const bool cut = text.size() > kShown;
  return ReadJson(cut ? text.substr(0, kShown) : text).dump(-1, ' ', true, ReadJson::error_handler_t::replace) +
         (cut ? "... (" + std::to_string(text.size()) + " bytes)" : "");
}

// A value's path as "runs[0].rows[2].fps" from the validator's path
// ("<root>", "[runs]", "[0]", ...), walking the document to tell list
// indices from field names; Found is the value at the path.
std::string PathOf(const std::vector<std::string>& context, const ReadJson& doc, const ReadJson** found) {
  std::string path;
  const ReadJson* at = &doc;
  for (size_t i = 1; i < context.size(); ++i) {
    const std::string part = context[i].substr(1, context[i].size() - 2);
    if (at->is_array()) {
      path += "[" + part + "]";
      at = &at->at(std::stoul(part));
    } else {
      path += (path.empty() ? "" : ".") + part;
      at = at->contains(part) ? &at->at(part) : at;
    }
  }
  *found = at;
  return path.empty() ? "the document" : path;
}

// Cuts every text of the document to kMaxFileTextBytes, at a whole
// character: what is shown is cut further anyway, and the validator's
// regular expressions recurse over a text's length.
void CutLongTexts(ReadJson& value) {
  if (value.is_string()) {
    std::string& text = value.get_ref<std::string&>();
    if (text.size() > kMaxFileTextBytes) text.resize(WholeCharacters(text, kMaxFileTextBytes));
  }
  if (value.is_structured())
    for (ReadJson& item : value) CutLongTexts(item);
}

// The schema, parsed once (thread-safe, on first use).
const valijson::Schema& ResultSchema() {
  struct Parsed {
    valijson::Schema Rules;
    Parsed() {
      const ReadJson text = ReadJson::parse(kResultSchemaText);
      valijson::adapters::NlohmannJsonAdapter adapter(text);
      valijson::SchemaParser().populateSchema(adapter, Rules);
    }
  };
  static const Parsed schema;
  return schema.Rules;
}

// Raises an Exception naming the first value that breaks the schema's rules.
void CheckAgainstSchema(const ReadJson& doc) {
  valijson::Validator validator;
  valijson::ValidationResults errors;
  valijson::adapters::NlohmannJsonAdapter adapter(doc);
  if (validator.validate(ResultSchema(), adapter, &errors)) return;
  // The innermost failure comes first; the outer ones only repeat it.
  valijson::ValidationResults::Error first;
  errors.popError(first);
  const ReadJson* value = nullptr;
  const std::string path = PathOf(first.context, doc, &value);
  throw Exception(path + ": " + first.description + " (found " + Excerpt(*value) + ")");
}

// Parses with the nesting bounded, and stops soon after Ctrl-C: a saved
// result may be hundreds of megabytes.
ReadJson ParseBounded(const std::string& text) {
  return ReadJson::parse(text, [](int depth, ReadJson::parse_event_t, ReadJson&) {
    if (depth > kMaxNesting) throw Exception("values nested deeper than " + std::to_string(kMaxNesting) + " levels");
    ThrowIfInterrupted();
    return true;
  });
}

}  // namespace

std::string ResultsToJson(const ResultSet& Results, const Comparison* Against) {
  const Document doc{Results, Against};
  return WriteRecord(doc, DocumentFields(Results.Context.TscHz)).dump(2) + "\n";
}

ResultSet ResultsFromJson(const std::string& Text, const std::string& Source) {
  try {
    ReadJson doc = ParseBounded(Text);
    if (!doc.is_object() || doc.value("format", ReadJson()) != kFormatName ||
        doc.value("format_version", ReadJson()) != kFormatVersion)
      throw Exception("not a " + std::string(kFormatName) + " of version " + std::to_string(kFormatVersion));
    CutLongTexts(doc);
    CheckAgainstSchema(doc);
    Document read;
    ReadRecord(doc, read, DocumentFields(std::nullopt));
    // The schema holds the date to its form; February 30 is in that form.
    if (!DateMilliseconds(read.Results.Context.Date))
      throw Exception("context.date: " + read.Results.Context.Date + " is no date");
    return std::move(read.Results);
  } catch (const EInterrupted&) {
    throw;
  } catch (const nlohmann::json::parse_error& e) {
    throw Exception("Not a benchmark result: " + Source + ": not JSON (at byte " + std::to_string(e.byte) +
                    "); results are saved with --format json or --json FILE");
  } catch (const std::exception& e) {
    // nlohmann's errors name the place in the text.
    throw Exception("Not a benchmark result: " + Source + ": " + e.what());
  }
}

ResultSet ReadResultsFile(const std::string& Path) {
  MemoryStream file;
  file.LoadFromFile(Path);
  return ResultsFromJson(std::string(reinterpret_cast<const char*>(file.Data()), static_cast<size_t>(file.Size())),
                         Path);
}

std::vector<ResultFields> ResultJsonFields() {
  const auto rows = RowFields(std::nullopt);
  return {
      {"", NamesOf(DocumentFields(std::nullopt))},
      {"/properties/context", NamesOf(ContextFields())},
      {"/properties/context/properties/caches/items", NamesOf(CacheFields())},
      {"/properties/context/properties/assets/items", NamesOf(AssetFields())},
      {"/properties/runs/items", NamesOf(RunFields(std::nullopt))},
      {"/$defs/row", NamesOf(rows)},
      {"/$defs/row/properties/frame_seconds", NamesOf(FrameFields())},
      {"/properties/comparison", NamesOf(ComparisonFields())},
      {"/properties/comparison/properties/rows/items", NamesOf(ComparisonRowFields())},
  };
}

}  // namespace tbt
