// The instruction set the vector kernels run on. The best one the processor
// supports is chosen at start; a user may pin any compiled one by name.
// "emu128" is Highway's portable target: it emulates 128-bit vectors lane by
// lane in C++, which is what a processor without SSSE3 runs; it is not the
// plain C++ a user would write (tbtbench --isa all measures that beside it).
#pragma once

#include <string>
#include <vector>

namespace tbt {

// The targets compiled into this build and supported here, best first.
std::vector<std::string> AvailableTargets();
// The target the kernels dispatch to now.
std::string ActiveTarget();
// Pins the kernels to one target; false (nothing changed) for an unknown or
// unavailable name.
bool SelectTarget(const std::string& name);
// Back to the best available target.
void ResetTarget();

}  // namespace tbt
