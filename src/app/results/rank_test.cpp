#include "app/results/rank_test.h"

#include <algorithm>
#include <cmath>

namespace tbt {
namespace {

// How many of the C(n + m, n) orderings of two samples of sizes n and m give
// each U from 0 to n * m: f(n, m, u) = f(n - 1, m, u - m) + f(n, m - 1, u),
// built up one size at a time.
std::vector<double> UCounts(size_t n, size_t m) {
  // row[j][u]: the counts for sizes (i, j) while i grows.
  std::vector<std::vector<double>> row(m + 1);
  for (size_t j = 0; j <= m; ++j) row[j] = {1};
  for (size_t i = 1; i <= n; ++i) {
    std::vector<std::vector<double>> next(m + 1);
    next[0] = {1};
    for (size_t j = 1; j <= m; ++j) {
      next[j].assign(i * j + 1, 0);
      for (size_t u = 0; u < row[j].size(); ++u) next[j][u + j] += row[j][u];
      for (size_t u = 0; u < next[j - 1].size(); ++u) next[j][u] += next[j - 1][u];
    }
    row = std::move(next);
  }
  return row[m];
}

constexpr double kMaxExactPairs = 2500;

}  // namespace

double RankTestPValue(const std::vector<double>& Later, const std::vector<double>& Earlier) {
  if (Later.empty() || Earlier.empty()) return 1;
  // U counts the pairs where the later value is the smaller: a small U says
  // the later values are larger.
  double u = 0;
  for (const double a : Later)
    for (const double b : Earlier) u += a < b ? 1 : a == b ? 0.5 : 0;
  const double n = static_cast<double>(Later.size()), m = static_cast<double>(Earlier.size());
  if (n * m <= kMaxExactPairs) {
    const std::vector<double> counts = UCounts(Later.size(), Earlier.size());
    double below = 0, all = 0;
    for (size_t k = 0; k < counts.size(); ++k) {
      all += counts[k];
      if (static_cast<double>(k) <= u) below += counts[k];
    }
    return below / all;
  }
  const double mean = n * m / 2, sd = std::sqrt(n * m * (n + m + 1) / 12);
  return 0.5 * std::erfc((mean - (u + 0.5)) / sd / std::sqrt(2.0));
}

}  // namespace tbt
