// Fuzz target: TZRTexture::LoadFromStream on untrusted bytes, then what the
// game scene does with a loaded texture (PrepareBump), and a round trip
// through the writer. Errors of the format are expected, nothing else.
#include "fuzz_input.h"
#include "platform/errors.h"
#include "support/pixels.h"
#include "texture/tzr_tzrexture.h"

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
    if (!testing::SameBytes(t.ColorMap(), again.ColorMap()) || again.HasBump != t.HasBump ||
        (t.HasBump && !testing::SameBytes(t.BumpMap(), again.BumpMap())))
      fuzz::Fail("save and load give the same texture");
  }
  t.PrepareBump();
  return 0;
}
