// What every fuzz target shares: the input as a memory stream, and the entry
// point that libFuzzer or the replay main calls once per input.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/memory_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace tbt::fuzz {

inline MemoryStream StreamOf(const uint8_t* data, size_t size) {
  MemoryStream s;
  s.Write(data, static_cast<int64_t>(size));
  return s;
}

// Stops the run as a crash, naming the broken property, so that the input is
// kept.
[[noreturn]] void Fail(const char* property);

}  // namespace tbt::fuzz
