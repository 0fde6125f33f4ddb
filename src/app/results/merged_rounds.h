// Rounds of one build measured as separate runs, joined into one result as
// if they had been the timed runs of one: each row's time in every round
// (the round's fastest repeat), their median, and the median of the rounds'
// streaming limits.
#pragma once

#include <vector>

#include "app/results/results.h"
#include "app/results/trust_warnings.h"

namespace tbt {

// One result of the rounds (each a run with one timed repeat or more), in
// order. The context is the first round's, with Repeat the number of
// rounds; the warnings are every round's, each once, and those of the
// joined rows' spread, told as Detail asks. Raises Exception when the rounds did not measure the
// same runs and rows, or when there are none.
ResultSet MergeRounds(const std::vector<ResultSet>& Rounds, SpreadDetail Detail = SpreadDetail::Grouped);

}  // namespace tbt
