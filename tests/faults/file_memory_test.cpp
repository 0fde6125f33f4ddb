// Loading any file of at most 1 MB takes at most about 64 MB beyond the image
// it describes, whatever it declares: huge sizes, decompression bombs,
// offsets past the end. Each crafted file is written to disk and loaded in a
// forked child whose peak resident memory is measured.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "pixel/tzr_bitmap.h"
#include "platform/errors.h"
#include "platform/memory_stream.h"
#include "support/crafted_streams.h"
#include "support/peak_memory.h"
#include "support/zlib_bomb.h"
#include "texture/tzr_tzrexture.h"

namespace tbt {
namespace {

namespace fs = std::filesystem;
using testing::TextureFile;
using testing::TextureHeader;
using testing::ZlibBomb;
using testing::ZrbtStream;
using Bytes = std::vector<uint8_t>;

constexpr long kAllowanceKb = 64 * 1024;
constexpr int kBombMib = 256;
constexpr uint32_t kBombBytes = uint32_t{kBombMib} << 20;

// What a load ended in.
enum Outcome : long { kUnchanged = 0, kLoaded = 1, kReadError = 3, kZlibError = 4, kOtherError = 5 };

// Loads the file into a fresh buffer or texture; the colour map's size goes
// to *w and *h.
using Loader = std::function<void(const std::string& path, int32_t* w, int32_t* h)>;

void LoadBuffer(const std::string& path, int32_t* w, int32_t* h) {
  TBT b;
  b.LoadFromFile(path);
  *w = b.Width, *h = b.Height;
}

void LoadTexture(const std::string& path, int32_t* w, int32_t* h) {
  TZRTexture t;
  t.LoadFromFile(path);
  *w = t.ColorMap().Width, *h = t.ColorMap().Height;
}

struct Case {
  const char* what;
  Bytes file;
  Loader load;
  Outcome outcome;
  int32_t width = 0, height = 0;  // of the image described, when it loads
};

// A 128 x 128 pattern that compresses well.
Bytes Pattern() {
  Bytes image(128 * 128 * 4);
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 7 / 5);
  return image;
}

Bytes Concat(Bytes a, const Bytes& b) {
  a.resize(a.size() + b.size());
  std::copy(b.begin(), b.end(), a.end() - static_cast<ptrdiff_t>(b.size()));
  return a;
}

// A texture payload holding the inner header and a 1 x 1 raw colour stream
// whose payload size claims kBombBytes - 20 of zeros, compressed as a bomb.
Bytes OnePixelTextureBomb(uint32_t colourSize) {
  const Bytes head = Concat(Bytes(40, 0), ZrbtStream(1, 1, 0, {}, kBombBytes - 20));
  return TextureFile({.compressed = true, .colourSize = colourSize}, ZlibBomb(head, kBombMib));
}

// A valid compressed texture of a side x side colour map of zeros.
Bytes LargeBlankTexture(int32_t side) {
  TZRTexture t;
  t.ColorMap().SetSize(side, side);
  MemoryStream s;
  t.SaveToStream(s, "blank", /*Compress=*/true);
  return Bytes(s.Data(), s.Data() + s.Size());
}

std::vector<Case> Cases() {
  const Bytes pattern = Pattern();
  const Bytes nested = ZrbtStream(128, 128, 1, ZlibBomb(pattern, kBombMib));
  std::vector<Case> cases;
  cases.push_back({"buffer declaring 2^31-1 x 2^31-1", ZrbtStream(0x7FFFFFFF, 0x7FFFFFFF, 0, Bytes(64, 1)),
                   LoadBuffer, kUnchanged});
  cases.push_back({"buffer declaring 16384 x 16384 with 1 MB of pixels",
                   ZrbtStream(16384, 16384, 0, Bytes(1000000, 9)), LoadBuffer, kLoaded, 16384, 16384});
  cases.push_back({"buffer declaring 100 payload bytes past its end", ZrbtStream(4, 4, 0, Bytes(64, 1), 164),
                   LoadBuffer, kUnchanged});
  cases.push_back({"buffer whose 128 x 128 pixels inflate on to 256 MiB, refused past its bound",
                   ZrbtStream(128, 128, 1, ZlibBomb(pattern, kBombMib)), LoadBuffer, kZlibError, 128, 128});
  cases.push_back({"buffer bomb with a bad checksum at its end",
                   ZrbtStream(128, 128, 1, ZlibBomb(pattern, kBombMib, /*breakChecksum=*/true)), LoadBuffer,
                   kZlibError, 128, 128});
  cases.push_back({"texture whose colour stream reaches 4 GiB past its end",
                   TextureFile({.colourSize = 0xFFFFFFF0u}, Concat(Bytes(40, 0), ZrbtStream(2, 2, 0, Bytes(16, 3)))),
                   LoadTexture, kReadError});
  cases.push_back({"texture whose payload inflates to a 256 MiB stream of one pixel",
                   OnePixelTextureBomb(kBombBytes), LoadTexture, kLoaded, 1, 1});
  cases.push_back({"texture bomb whose colour range reaches past the inflated payload",
                   OnePixelTextureBomb(0xFFFFFFF0u), LoadTexture, kReadError});
  cases.push_back({"texture holding a compressed colour stream that inflates to 256 MiB, refused past its bound",
                   TextureFile({.colourSize = static_cast<uint32_t>(nested.size())}, Concat(Bytes(40, 0), nested)),
                   LoadTexture, kZlibError});
  cases.push_back({"valid compressed texture of 4096 x 4096", LargeBlankTexture(4096), LoadTexture, kLoaded,
                   4096, 4096});
  return cases;
}

TEST(FileMemory, AFileOfAtMostOneMegabyteTakesAtMost64MegabytesBeyondItsImage) {
  if (!testing::kResidentSizeIsMeaningful) GTEST_SKIP() << "resident sizes mean nothing under a sanitizer";
  const fs::path folder = fs::temp_directory_path() / ("tbt_file_memory_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    ASSERT_LE(c.file.size(), 1u << 20);
    const std::string path = (folder / "crafted").string();
    MemoryStream s;
    s.Write(c.file.data(), static_cast<int64_t>(c.file.size()));
    s.SaveToFile(path);

    const testing::Measured m = testing::MeasurePeakGrowth([&]() -> long {
      int32_t w = 0, h = 0;
      try {
        c.load(path, &w, &h);
      } catch (const EFileDataError& e) {
        // Names the file, then the reader's own message.
        const std::string what = e.what();
        const auto endsWith = [&](const std::string& tail) {
          return what.size() >= tail.size() && what.compare(what.size() - tail.size(), tail.size(), tail) == 0;
        };
        if (endsWith(". " + std::string(EReadError().what()))) return kReadError;
        if (endsWith(". " + std::string(EZLibError().what()))) return kZlibError;
        return kOtherError;
      } catch (...) {
        return kOtherError;
      }
      if (w == 0 && h == 0) return kUnchanged;
      return w == c.width && h == c.height ? kLoaded : kOtherError;
    });
    EXPECT_EQ(c.outcome, m.result);
    const long imageKb = c.outcome == kLoaded ? long{c.width} * c.height * 4 / 1024 : 0;
    EXPECT_GE(m.growthKb, 0);
    EXPECT_LE(m.growthKb, imageKb + kAllowanceKb) << "for an image of " << imageKb << " kB";
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace tbt
