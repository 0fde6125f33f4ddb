// Fuzz target: TZRTexture::LoadFromStream on untrusted bytes, then what the
// game scene does with a loaded texture (PrepareBump), and a round trip
// through the writer. Errors of the format are expected, nothing else.
#include <cstring>

#include "fuzz_input.h"
#include "platform/errors.h"
#include "texture/tzr_tzrexture.h"

namespace {

bool SamePixels(const tbt::TBT& a, const tbt::TBT& b) {
  return a.Width == b.Width && a.Height == b.Height &&
         (a.ByteCount() == 0 || std::memcmp(a.Bits, b.Bits, static_cast<size_t>(a.ByteCount())) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tbt;
  MemoryStream stream = fuzz::StreamOf(data, size);
  TZRTexture t;
  try {
    t.LoadFromStream(stream);
  } catch (const EZLibError&) {
    return 0;
  } catch (const EReadError&) {
    return 0;
  }
  // Round trips stay cheap: large (mostly empty) images are only loaded.
  if (t.ColorMap().ByteCount() + t.BumpMap().ByteCount() > (int64_t{1} << 20)) return 0;
  for (const bool compress : {false, true}) {
    MemoryStream saved;
    t.SaveToStream(saved, "fuzz", compress);
    TZRTexture again;
    again.LoadFromStream(saved);
    if (!SamePixels(t.ColorMap(), again.ColorMap()) || again.HasBump != t.HasBump ||
        (t.HasBump && !SamePixels(t.BumpMap(), again.BumpMap())))
      fuzz::Fail("save and load give the same texture");
  }
  t.PrepareBump();
  return 0;
}
