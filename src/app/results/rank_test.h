// The rank test the gate judges a row by: it takes the repeats' times as
// they come, without assuming their noise is normal (a busy neighbour makes
// it anything but).
#pragma once

#include <vector>

namespace tbt {

// The one-sided p-value of the Mann-Whitney U test that Later's values tend
// to be larger than Earlier's: the chance, were both drawn from one
// distribution, of a U statistic at least as extreme as the one seen. Ties
// count half. Exact for small samples (the product of the sizes up to
// 2500), by the normal approximation with continuity correction above. 1
// for an empty side.
double RankTestPValue(const std::vector<double>& Later, const std::vector<double>& Earlier);

}  // namespace tbt
