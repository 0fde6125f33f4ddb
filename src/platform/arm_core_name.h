// Names of 64-bit ARM processors from the implementer and part numbers that
// their ID register (and Linux's cpuinfo) gives.
#pragma once

#include <cstdint>
#include <string>

namespace tbt {

// "ARM Cortex-A72" for the common cores; "<implementer> part 0x<part>" for a
// known implementer's other parts; "implementer 0x<i> part 0x<p>" otherwise.
std::string ArmCoreName(uint32_t implementer, uint32_t part);
// Whether the table above names this core (and not only its implementer).
bool ArmCoreIsKnown(uint32_t implementer, uint32_t part);

}  // namespace tbt
