// What the results store's tests share across SQLite and PostgreSQL: a
// result with every field set, its comparison after a round trip, and
// writers in child processes.
#pragma once

#include <functional>
#include <string>

#include "app/history/results_store.h"
#include "app/results/results.h"

namespace tbt::testing {

// A result with two runs (instruction set and threads differ), rows with
// and without frame times, three repeats each, every context field set
// (and one asset without its checksum); Variant shifts its times and date.
ResultSet SampleResult(int Variant = 0);

// Every field of Loaded equals Recorded's, every repeat time exactly.
void ExpectSameResult(const ResultSet& Recorded, const ResultSet& Loaded);

// Runs Body in a forked child and returns its wait status; the child exits
// with 0 after Body, 1 when Body raised.
int InChild(const std::function<void()>& Body);

// Records, in Writers child processes started together, Runs results each
// into the store at Location; expects every child to end with 0, and the
// store to hold every run whole.
void ExpectConcurrentWritersLand(const std::string& Location, int Writers, int Runs);

// The runs in the store (made empty when missing), loaded whole.
size_t RunCount(const std::string& Location);

}  // namespace tbt::testing
