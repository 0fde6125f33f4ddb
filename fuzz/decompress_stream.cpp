// Fuzz target: DecompressStream on untrusted bytes, and CompressStream of
// the same bytes, which must inflate back to them. Only the zlib error is
// expected.
#include <cstring>

#include "fuzz_input.h"
#include "pixel/stream_compression.h"
#include "platform/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tbt;
  MemoryStream inflated = fuzz::StreamOf(data, size);
  try {
    DecompressStream(inflated);
    if (inflated.Position() != inflated.Size()) fuzz::Fail("position at the end after inflating");
  } catch (const EZLibError&) {
  }
  MemoryStream packed = fuzz::StreamOf(data, size);
  CompressStream(packed);
  DecompressStream(packed);
  if (packed.Size() != static_cast<int64_t>(size) || (size > 0 && std::memcmp(packed.Data(), data, size) != 0))
    fuzz::Fail("compress then inflate gives the input back");
  return 0;
}
