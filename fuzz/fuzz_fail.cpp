/*
 * Reports a broken property on stderr, then aborts without returning.
 */
#include <cstdio>
#include <cstdlib>

#include "fuzz_input.h"

namespace tbt::fuzz {

void Fail(const char* property) {
  std::fprintf(stderr, "broken: %s\n", property);
  std::abort();
}

}  // namespace tbt::fuzz
