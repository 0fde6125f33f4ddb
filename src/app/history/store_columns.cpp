/*
 * Ties the stored fields of a run and of its rows to named database columns. Each column pairs a
 * function that turns the field into an SqlValue for writing with one that puts a value read back
 * into the object. Both directions sit side by side in one list, so a field's conversion has to be
 * changed in both halves together. Absent optional fields travel as NULL, and numbers are read
 * through the Sql helpers, which also accept the text PostgreSQL returns. The readers fill an
 * object step by step, and the frame columns depend on being applied in list order.
 */
#include "app/history/store_columns.h"

#include <cstdlib>
#include <sstream>

#include "app/core/text_join.h"
#include "app/core/work_checksum.h"

namespace tbt {
namespace {

// A default SqlValue holds monostate, which is NULL. The 32-bit overload widens first because the
// variant's only integer alternative is int64_t.
SqlValue Optional(const std::optional<double>& v) { return v ? SqlValue(*v) : SqlValue(); }
SqlValue Optional(const std::optional<int32_t>& v) { return v ? SqlValue(int64_t{*v}) : SqlValue(); }
SqlValue Optional(const std::optional<std::string>& v) { return v ? SqlValue(*v) : SqlValue(); }
// The NULL test comes first because SqlReal turns NULL into 0, which would make an unknown
// measurement look like a real zero.
std::optional<double> OptionalReal(const SqlValue& v) {
  return SqlIsNull(v) ? std::nullopt : std::optional(SqlReal(v));
}
int32_t Int32(const SqlValue& v) { return static_cast<int32_t>(SqlInt(v)); }

// The instruction sets are kept as one text, in order; their names hold no
// commas.
std::vector<std::string> SplitSets(const std::string& text) {
  // "a,b" gives two names. An empty text gives an empty list rather than one empty name, because
  // the first getline already fails.
  std::vector<std::string> sets;
  std::istringstream in(text);
  for (std::string set; std::getline(in, set, ',');) sets.push_back(set);
  return sets;
}

using C = RunContext;
using R = StoredRow;

// A frame percentile: the first one read decides whether the row has any.
template <double FramePercentiles::*Field>
StoreColumn<R> FrameColumn(const char* name) {
  // A row without frames writes NULL in each frame column, so absence survives the round trip.
  return {name, [](const R& r) { return r.Series.Frames ? SqlValue((*r.Series.Frames).*Field) : SqlValue(); },
          [](const SqlValue& v, R& r) {
            // P50 has to be applied before the other percentiles. A P50 that is not NULL creates
            // Frames, and the others are stored only once it exists: a P95 applied first would be
            // dropped. When P50 is NULL, the remaining frame columns are ignored.
            if (Field == &FramePercentiles::P50 && !SqlIsNull(v)) r.Series.Frames.emplace();
            if (r.Series.Frames) (*r.Series.Frames).*Field = SqlReal(v);
          }};
}

}  // namespace

// The columns of one run. Seed takes the text route because SqlValue's integer is signed and ends
// at 2^63 - 1, so a seed such as 18446744073709551615 would not fit. A seed text that starts with
// no number reads back as 0.
const std::vector<StoreColumn<RunContext>>& RunColumns() {
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  static const std::vector<StoreColumn<C>> columns = {
      {"tool", [](const C& c) { return SqlValue(c.Tool); }, [](const SqlValue& v, C& c) { c.Tool = SqlText(v); }},
      {"version", [](const C& c) { return SqlValue(c.Version); },
       [](const SqlValue& v, C& c) { c.Version = SqlText(v); }},
      {"build_type", [](const C& c) { return SqlValue(c.BuildType); },
       [](const SqlValue& v, C& c) { c.BuildType = SqlText(v); }},
      {"compiler", [](const C& c) { return SqlValue(c.Compiler); },
       [](const SqlValue& v, C& c) { c.Compiler = SqlText(v); }},
      {"git_commit", [](const C& c) { return Optional(c.GitCommit); },
       [](const SqlValue& v, C& c) {
         // NULL leaves the field untouched instead of clearing it, so the reader expects a fresh
         // RunContext; one reused from another run would keep that run's commit.
         if (!SqlIsNull(v)) c.GitCommit = SqlText(v);
       }},
      {"instruction_sets", [](const C& c) { return SqlValue(Join(c.InstructionSets, ",")); },
       [](const SqlValue& v, C& c) { c.InstructionSets = SplitSets(SqlText(v)); }},
      {"host", [](const C& c) { return SqlValue(c.Host); }, [](const SqlValue& v, C& c) { c.Host = SqlText(v); }},
      {"processor", [](const C& c) { return SqlValue(c.Processor); },
       [](const SqlValue& v, C& c) { c.Processor = SqlText(v); }},
      {"cores", [](const C& c) { return SqlValue(int64_t{c.Cores}); },
       [](const SqlValue& v, C& c) { c.Cores = Int32(v); }},
      {"operating_system", [](const C& c) { return SqlValue(c.OperatingSystem); },
       [](const SqlValue& v, C& c) { c.OperatingSystem = SqlText(v); }},
      {"date", [](const C& c) { return SqlValue(c.Date); }, [](const SqlValue& v, C& c) { c.Date = SqlText(v); }},
      // To 2^64 - 1: kept as text, as in the JSON result.
      {"seed", [](const C& c) { return SqlValue(std::to_string(c.Seed)); },
       [](const SqlValue& v, C& c) { c.Seed = std::strtoull(SqlText(v).c_str(), nullptr, 10); }},
      {"repeat", [](const C& c) { return SqlValue(int64_t{c.Repeat}); },
       [](const SqlValue& v, C& c) { c.Repeat = Int32(v); }},
      {"load_average", [](const C& c) { return Optional(c.LoadAverage); },
       [](const SqlValue& v, C& c) { c.LoadAverage = OptionalReal(v); }},
      {"pinned_cpu", [](const C& c) { return Optional(c.PinnedCpu); },
       [](const SqlValue& v, C& c) {
         // As with the commit, NULL changes nothing here, whereas the load average and tsc_hz are
         // overwritten with an empty optional.
         if (!SqlIsNull(v)) c.PinnedCpu = Int32(v);
       }},
      {"tsc_hz", [](const C& c) { return Optional(c.TscHz); },
       [](const SqlValue& v, C& c) { c.TscHz = OptionalReal(v); }},
  };
  return columns;
}

// The columns of one row, including its place among the targets and within its target. A checksum
// is kept as text, and one that ChecksumFromText cannot read becomes 0 instead of raising an
// error. The agreement flag is written as 1 or 0, and any other nonzero number also reads as true.
const std::vector<StoreColumn<StoredRow>>& RowColumns() {
  // The frame columns at the end must keep frame_p50 ahead of the other three, since its reader
  // creates the Frames they fill.
  static const std::vector<StoreColumn<R>> columns = {
      {"target_position", [](const R& r) { return SqlValue(r.TargetPosition); },
       [](const SqlValue& v, R& r) { r.TargetPosition = SqlInt(v); }},
      {"target", [](const R& r) { return SqlValue(r.Target); }, [](const SqlValue& v, R& r) { r.Target = SqlText(v); }},
      {"threads", [](const R& r) { return SqlValue(int64_t{r.Threads}); },
       [](const SqlValue& v, R& r) { r.Threads = Int32(v); }},
      {"position", [](const R& r) { return SqlValue(r.Position); },
       [](const SqlValue& v, R& r) { r.Position = SqlInt(v); }},
      {"test", [](const R& r) { return SqlValue(r.Series.Row.Test); },
       [](const SqlValue& v, R& r) { r.Series.Row.Test = SqlText(v); }},
      {"routine", [](const R& r) { return SqlValue(r.Series.Row.Routine); },
       [](const SqlValue& v, R& r) { r.Series.Row.Routine = SqlText(v); }},
      {"width", [](const R& r) { return SqlValue(int64_t{r.Series.Row.Width}); },
       [](const SqlValue& v, R& r) { r.Series.Row.Width = Int32(v); }},
      {"height", [](const R& r) { return SqlValue(int64_t{r.Series.Row.Height}); },
       [](const SqlValue& v, R& r) { r.Series.Row.Height = Int32(v); }},
      {"pixels", [](const R& r) { return SqlValue(r.Series.Row.Pixels); },
       [](const SqlValue& v, R& r) { r.Series.Row.Pixels = SqlInt(v); }},
      {"count", [](const R& r) { return SqlValue(int64_t{r.Series.Row.Count}); },
       [](const SqlValue& v, R& r) { r.Series.Row.Count = Int32(v); }},
      {"seconds", [](const R& r) { return SqlValue(r.Series.Row.Seconds); },
       [](const SqlValue& v, R& r) { r.Series.Row.Seconds = SqlReal(v); }},
      {"fps", [](const R& r) { return SqlValue(r.Series.Row.Fps); },
       [](const SqlValue& v, R& r) { r.Series.Row.Fps = SqlReal(v); }},
      {"checksum", [](const R& r) { return SqlValue(ChecksumText(r.Series.Row.Checksum)); },
       [](const SqlValue& v, R& r) { r.Series.Row.Checksum = ChecksumFromText(SqlText(v)).value_or(0); }},
      {"limit_pixels_per_second", [](const R& r) { return SqlValue(r.Series.Row.LimitPixelsPerSecond); },
       [](const SqlValue& v, R& r) { r.Series.Row.LimitPixelsPerSecond = SqlReal(v); }},
      {"checksums_agree", [](const R& r) { return SqlValue(int64_t{r.Series.ChecksumsAgree}); },
       [](const SqlValue& v, R& r) { r.Series.ChecksumsAgree = SqlInt(v) != 0; }},
      FrameColumn<&FramePercentiles::P50>("frame_p50"),
      FrameColumn<&FramePercentiles::P95>("frame_p95"),
      FrameColumn<&FramePercentiles::P99>("frame_p99"),
      FrameColumn<&FramePercentiles::Max>("frame_max"),
  };
  return columns;
}

}  // namespace tbt
