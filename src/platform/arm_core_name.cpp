/*
 * Turns the two ID numbers into text by searching two constant tables from front to back, one
 * keyed by implementer and one by the pair of implementer and part. ArmCoreName looks for the pair
 * first, falls back to the vendor alone and then to the bare numbers. ArmCoreIsKnown shares the
 * pair lookup, so it is true exactly when ArmCoreName gives a core's own name.
 */
#include "platform/arm_core_name.h"

#include <cstdio>

namespace tbt {
namespace {

struct Implementer {
  uint32_t id;
  const char* name;
};

constexpr Implementer kImplementers[] = {
    {0x41, "ARM"},     {0x42, "Broadcom"}, {0x43, "Cavium"}, {0x46, "Fujitsu"}, {0x48, "HiSilicon"},
    {0x4e, "NVIDIA"},  {0x50, "APM"},      {0x51, "Qualcomm"}, {0x61, "Apple"}, {0xc0, "Ampere"},
};

struct Core {
  uint32_t implementer, part;
  const char* name;
};

// Each implementer used here needs a row in kImplementers, because ArmCoreName prints the vendor
// of a matched core without testing it for null.
constexpr Core kCores[] = {
    {0x41, 0xd03, "Cortex-A53"},  {0x41, 0xd04, "Cortex-A35"},   {0x41, 0xd05, "Cortex-A55"},
    {0x41, 0xd07, "Cortex-A57"},  {0x41, 0xd08, "Cortex-A72"},   {0x41, 0xd09, "Cortex-A73"},
    {0x41, 0xd0a, "Cortex-A75"},  {0x41, 0xd0b, "Cortex-A76"},   {0x41, 0xd0c, "Neoverse-N1"},
    {0x41, 0xd0d, "Cortex-A77"},  {0x41, 0xd40, "Neoverse-V1"},  {0x41, 0xd41, "Cortex-A78"},
    {0x41, 0xd44, "Cortex-X1"},   {0x41, 0xd46, "Cortex-A510"},  {0x41, 0xd47, "Cortex-A710"},
    {0x41, 0xd48, "Cortex-X2"},   {0x41, 0xd49, "Neoverse-N2"},  {0x41, 0xd4b, "Cortex-A78C"},
    {0x41, 0xd4d, "Cortex-A715"}, {0x41, 0xd4e, "Cortex-X3"},    {0x41, 0xd4f, "Neoverse-V2"},
    {0x41, 0xd80, "Cortex-A520"}, {0x41, 0xd81, "Cortex-A720"},  {0x41, 0xd82, "Cortex-X4"},
    {0x41, 0xd84, "Neoverse-V3"}, {0x41, 0xd8e, "Neoverse-N3"},  {0x43, 0x0af, "ThunderX2"},
    {0x46, 0x001, "A64FX"},       {0x48, 0xd01, "Kunpeng 920"},  {0x4e, 0x004, "Carmel"},
    {0x50, 0x000, "X-Gene"},      {0x51, 0x800, "Kryo 2xx Gold"}, {0x51, 0x801, "Kryo 2xx Silver"},
    {0x51, 0x802, "Kryo 3xx Gold"}, {0x51, 0x803, "Kryo 3xx Silver"}, {0x51, 0x804, "Kryo 4xx Gold"},
    {0x51, 0x805, "Kryo 4xx Silver"}, {0x61, 0x022, "M1"},       {0x61, 0x023, "M1"},
    {0x61, 0x024, "M1 Pro"},      {0x61, 0x025, "M1 Pro"},       {0x61, 0x028, "M1 Max"},
    {0x61, 0x029, "M1 Max"},      {0x61, 0x032, "M2"},           {0x61, 0x033, "M2"},
    {0xc0, 0xac3, "Ampere-1"},    {0xc0, 0xac4, "Ampere-1a"},
};

const char* ImplementerName(uint32_t implementer) {
  for (const Implementer& i : kImplementers)
    if (i.id == implementer) return i.name;
  return nullptr;
}

const char* CoreName(uint32_t implementer, uint32_t part) {
  // Both numbers must match, since a part number has meaning only within its implementer: 0xd03
  // under 0x41 is Cortex-A53, while 0x48 with 0xd03 finds nothing and ends as "HiSilicon part
  // 0xd03".
  for (const Core& c : kCores)
    if (c.implementer == implementer && c.part == part) return c.name;
  return nullptr;
}

}  // namespace

bool ArmCoreIsKnown(uint32_t implementer, uint32_t part) { return CoreName(implementer, part) != nullptr; }

std::string ArmCoreName(uint32_t implementer, uint32_t part) {
  char text[64];
  const char* vendor = ImplementerName(implementer);
  if (const char* core = CoreName(implementer, part)) {
    std::snprintf(text, sizeof text, "%s %s", vendor, core);
  } else if (vendor) {
    // Three digits are a minimum width: 0x42 with part 0x1 gives "Broadcom part 0x001", and a
    // larger part prints in full.
    std::snprintf(text, sizeof text, "%s part 0x%03x", vendor, part);
  } else {
    std::snprintf(text, sizeof text, "implementer 0x%02x part 0x%03x", implementer, part);
  }
  return text;
}

}  // namespace tbt
