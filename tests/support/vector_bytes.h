// The vector size of the target the kernels dispatch to now. Highway 1.0.3
// declares hwy::VectorBytes but its library does not export it.
#pragma once

#include <cstddef>

namespace tbt::testing {

size_t ActiveVectorBytes();

}  // namespace tbt::testing
