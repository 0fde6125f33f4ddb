// Fuzz target: TBT::LoadFromStream on untrusted bytes. Whatever it reads
// must be a consistent buffer, written back and read again to the same
// pixels; errors of the format are expected, nothing else.
#include <cstring>

#include "fuzz_input.h"
#include "pixel/tzr_bitmap.h"
#include "platform/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tbt;
  MemoryStream stream = fuzz::StreamOf(data, size);
  TBT b;
  try {
    b.LoadFromStream(stream);
  } catch (const EZLibError&) {
    return 0;
  }
  if (b.LineSize != 4 * b.Width || (b.ByteCount() > 0) != (b.Bits != nullptr)) fuzz::Fail("buffer shape");
  // Round trips stay cheap: large (mostly empty) images are only loaded.
  if (b.ByteCount() > (int64_t{1} << 20)) return 0;
  for (const bool compressed : {false, true}) {
    b.Compressed = compressed;
    MemoryStream saved;
    b.SaveToStream(saved);
    TBT again;
    again.LoadFromStream(saved);
    if (again.Width != b.Width || again.Height != b.Height ||
        (b.ByteCount() > 0 && std::memcmp(again.Bits, b.Bits, static_cast<size_t>(b.ByteCount())) != 0))
      fuzz::Fail("save and load give the same pixels");
  }
  return 0;
}
