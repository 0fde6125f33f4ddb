#include "app/results/trust_warnings.h"

#include <algorithm>

#include "app/core/number_text.h"
#include "app/core/run_label.h"

namespace tbt {

std::vector<std::string> LoadWarnings(std::optional<double> LoadAverage, int32_t Cores) {
  if (!LoadAverage || *LoadAverage <= Cores / 2.0) return {};
  return {"the machine looks busy: load average " + FormatNum(*LoadAverage, 2) + " over the last minute on " +
          std::to_string(Cores) + " processors"};
}

std::vector<std::string> ClockWarnings(const std::vector<double>& Mhz) {
  if (Mhz.empty()) return {};
  const auto [low, high] = std::minmax_element(Mhz.begin(), Mhz.end());
  if (*high - *low <= *low / 10) return {};
  return {"the processor clock changed between " + FormatNum(*low, 0) + " and " + FormatNum(*high, 0) +
          " MHz during the runs"};
}

std::vector<std::string> RowWarnings(const std::vector<TargetResults>& Runs) {
  std::vector<std::string> warnings;
  for (const TargetResults& run : Runs)
    for (const RowSeries& s : run.Rows) {
      const std::string row = RunLabel(run.Target, run.Threads) + ", " + s.Row.Test + ", " + s.Row.Routine;
      if (s.Spread() > kWideSpread)
        warnings.push_back("wide spread of " + PercentText(s.Spread()) + " between the runs of " + row);
      if (!s.ChecksumsAgree) warnings.push_back("the runs of " + row + " left different destinations");
    }
  return warnings;
}

void MarkSavedWarnings(ResultSet& Saved) {
  for (std::string& warning : Saved.Warnings)
    if (warning.rfind(kSavedRunMark, 0) != 0) warning.insert(0, kSavedRunMark);
}

}  // namespace tbt
