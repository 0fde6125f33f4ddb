#include "app/cli/result_outputs.h"

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <utility>

#include "app/cli/standard_output.h"
#include "app/formats/chart_file.h"
#include "app/formats/result_formats.h"
#include "app/history/results_store.h"
#include "platform/file_io.h"
#include "platform/interruption.h"
#include "platform/memory_stream.h"

namespace tbt {

std::string ResultFileName(const std::string& Path) { return std::filesystem::path(Path).filename().string(); }

namespace {

// The results in one format, to standard output or to a file (named on
// standard error once it has been written whole).
class TextOutput final : public ResultOutput {
 public:
  TextOutput(const ResultFormat& format, std::string path, bool verbose)
      : format_(format), path_(std::move(path)), verbose_(verbose) {
    if (!path_.empty()) CheckWritable(path_);
  }
  void Prepare(const FinishedRun& run) override { text_ = format_.Write(run.Results, run.Comparison, verbose_); }
  void Commit() override {
    if (path_.empty()) {
      WriteStandardOutput(text_);
      return;
    }
    MemoryStream file;
    file.Write(text_.data(), static_cast<int64_t>(text_.size()));
    file.SaveToFile(path_);
    std::cerr << "Written " << path_ << std::endl;
  }

 private:
  const ResultFormat& format_;
  const std::string path_;
  const bool verbose_;
  std::string text_;
};

// The bars of every compared result and of this one, named as the
// comparison names them (files, or builds under --against; "now" for a run
// measured now).
class ChartOutput final : public ResultOutput {
 public:
  explicit ChartOutput(const CliOptions& o) : options_(o) { CheckWritable(o.Chart); }
  void Prepare(const FinishedRun& run) override {
    std::vector<NamedResults> charted;
    // Compared results come with their comparison, which names them.
    for (size_t i = 0; i < run.Compared.size(); ++i)
      charted.push_back({run.Comparison->Results[i].Name, &run.Compared[i]});
    charted.push_back({options_.Input.empty() ? "now" : ResultFileName(options_.Input), &run.Results});
    chart_.emplace(ChartOfResults(charted), options_.ChartAxisScale, options_.Chart);
  }
  void Commit() override {
    chart_->Save();
    std::cerr << "Written " << options_.Chart << std::endl;
  }

 private:
  const CliOptions& options_;
  std::optional<ChartFile> chart_;
};

// The result's warnings, after the files they are about.
class WarningsOutput final : public ResultOutput {
 public:
  void Prepare(const FinishedRun& run) override { warnings_ = run.Results.Warnings; }
  void Commit() override {
    for (const std::string& warning : warnings_) std::cerr << "Warning: " << warning << std::endl;
  }

 private:
  std::vector<std::string> warnings_;
};

// The result recorded in the results database (--record), last: a run is
// recorded only once everything else about it has been written.
class StoreOutput final : public ResultOutput {
 public:
  explicit StoreOutput(const std::string& db) : store_(OpenResultsStore(db, StoreAccess::Write)) {}
  void Prepare(const FinishedRun& run) override { results_ = &run.Results; }
  void Commit() override {
    const int64_t run = store_.Record(*results_);
    // Stored: a stop that comes from now on no longer makes this a failure.
    MarkWorkDone();
    std::cerr << "Recorded as run " << run << " in " << store_.Where() << std::endl;
  }

 private:
  ResultsStore store_;
  const ResultSet* results_ = nullptr;
};

}  // namespace

ResultOutputs PlanOutputs(const CliOptions& o) {
  ResultOutputs outputs;
  outputs.push_back(std::make_unique<TextOutput>(*o.Format, o.Output, o.Verbose));
  for (const ResultFile& file : o.Files)
    outputs.push_back(std::make_unique<TextOutput>(*file.Format, file.Path, o.Verbose));
  if (!o.Chart.empty()) outputs.push_back(std::make_unique<ChartOutput>(o));
  outputs.push_back(std::make_unique<WarningsOutput>());
  if (o.Record) outputs.push_back(std::make_unique<StoreOutput>(o.Db));
  return outputs;
}

void WriteOutputs(const ResultOutputs& Outputs, const FinishedRun& Run) {
  for (const auto& output : Outputs) output->Prepare(Run);
  for (const auto& output : Outputs) output->Commit();
}

}  // namespace tbt
