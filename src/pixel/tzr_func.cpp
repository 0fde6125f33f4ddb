#include "pixel/tzr_func.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/errors.h"
#include "platform/memory_stream.h"
#include "platform/numeric.h"

namespace tbt {

// ---------------------------------------------------------------- angles

namespace {

std::array<float, 256> BuildSineTable() {
  std::array<float, 256> table{};
  // pi in extended precision; i * pi / 512 and its sine in extended, then
  // rounded once to single.
  constexpr Extended kPi = 3.141592653589793238462643383279502884L;
  for (int i = 0; i < 256; ++i) table[i] = static_cast<float>(std::sin(static_cast<Extended>(i) * kPi / 512));
  return table;
}

}  // namespace

// Priority 101 runs before every initialiser without a priority, so code
// that draws from a static initialiser elsewhere still finds the table.
__attribute__((init_priority(101))) const std::array<float, 256> SineTable = BuildSineTable();

int32_t RadToSteps(float x) {
  const Extended product = static_cast<Extended>(kStepsPerRadian) * static_cast<Extended>(x);
  if (!std::isfinite(product)) return 0;
  // Halves to even (the default rounding mode). The rounded value is an
  // integer held exactly; reducing it modulo 2^32 is exact as well.
  const Extended rounded = std::fmod(std::nearbyint(product), 4294967296.0L);
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(rounded)));
}

float SinSteps(int32_t s) {
  bool negative = s < 0;
  // |s| in unsigned arithmetic, so that INT32_MIN has a magnitude too.
  const uint32_t a = negative ? 0u - static_cast<uint32_t>(s) : static_cast<uint32_t>(s);
  const uint32_t q = a >> 8;
  uint32_t i = a & 1023;
  if (q & 2) {
    i &= 511;
    negative = !negative;
  }
  if (q & 1) i = 255 - (i & 255);
  const float t = SineTable[i];
  return negative ? -t : t;
}

float CosSteps(int32_t s) { return SinSteps(static_cast<int32_t>(static_cast<uint32_t>(s) + 256u)); }

// ------------------------------------------------------ stream compression

namespace {

// zlib counts in unsigned int; longer buffers go in slices of this size.
constexpr size_t kSlice = size_t{1} << 30;

class Deflater {
 public:
  Deflater() {
    if (deflateInit2(&z_, 9, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) throw EZLibError();
  }
  ~Deflater() { deflateEnd(&z_); }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  std::vector<uint8_t> Run(const uint8_t* data, size_t n) {
    std::vector<uint8_t> out;
    size_t used = 0;
    size_t remaining = n;
    z_.next_in = const_cast<Bytef*>(data);
    z_.avail_in = 0;
    for (;;) {
      if (z_.avail_in == 0 && remaining > 0) {
        const size_t take = std::min(remaining, kSlice);
        z_.avail_in = static_cast<uInt>(take);
        remaining -= take;
      }
      if (used == out.size()) out.resize(std::max<size_t>(64 * 1024, out.size() * 2));
      const size_t room = std::min(out.size() - used, kSlice);
      z_.next_out = out.data() + used;
      z_.avail_out = static_cast<uInt>(room);
      const int flush = remaining == 0 ? Z_FINISH : Z_NO_FLUSH;
      const int r = deflate(&z_, flush);
      used += room - z_.avail_out;
      if (r == Z_STREAM_END) break;
      // Input and room are always offered, so anything but progress
      // (Z_BUF_ERROR included) is a failure.
      if (r != Z_OK) throw EZLibError();
    }
    out.resize(used);
    out.shrink_to_fit();
    return out;
  }

 private:
  z_stream z_{};
};

class Inflater {
 public:
  Inflater(const uint8_t* data, size_t n) : remaining_(n) {
    z_.next_in = const_cast<Bytef*>(data);
    z_.avail_in = 0;
    if (inflateInit(&z_) != Z_OK) throw EZLibError();
  }
  ~Inflater() { inflateEnd(&z_); }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  bool Done() const { return done_; }
  // Where the next output byte goes: just past the last byte stored.
  const uint8_t* NextOut() const { return z_.next_out; }

  // Inflates into out[0 .. room) until it is full or the stream ends;
  // returns the bytes produced.
  size_t Step(uint8_t* out, size_t room) {
    room = std::min(room, kSlice);
    z_.next_out = out;
    z_.avail_out = static_cast<uInt>(room);
    while (!done_ && z_.avail_out > 0) {
      if (z_.avail_in == 0 && remaining_ > 0) {
        const size_t take = std::min(remaining_, kSlice);
        z_.avail_in = static_cast<uInt>(take);
        remaining_ -= take;
      }
      const int r = inflate(&z_, Z_NO_FLUSH);
      if (r == Z_STREAM_END) {
        done_ = true;
      } else if (r != Z_OK) {
        // Z_BUF_ERROR with room left means the input ran out before the
        // stream's end: cut short. Everything else is invalid data.
        throw EZLibError();
      }
    }
    return room - z_.avail_out;
  }

 private:
  z_stream z_{};
  size_t remaining_;
  bool done_ = false;
};

}  // namespace

std::vector<uint8_t> ZCompress(const uint8_t* data, size_t n) { return Deflater().Run(data, n); }

uint64_t ZInflate(const uint8_t* data, size_t n, const InflateSink& sink, size_t chunk) {
  Inflater inflater(data, n);
  std::vector<uint8_t> buffer(std::max<size_t>(chunk, 1));
  uint64_t total = 0;
  while (!inflater.Done()) {
    const size_t got = inflater.Step(buffer.data(), buffer.size());
    total += got;
    if (got > 0) sink(buffer.data(), got);
  }
  return total;
}

uint64_t ZInflateInto(const uint8_t* data, size_t n, uint8_t* out, size_t capacity, size_t* written) {
  size_t kept = 0;
  if (!written) written = &kept;
  *written = 0;
  Inflater inflater(data, n);
  uint64_t total = 0;
  try {
    while (!inflater.Done() && total < capacity) total += inflater.Step(out + total, capacity - total);
  } catch (...) {
    // zlib has moved its output pointer past every byte it stored.
    *written = static_cast<size_t>(inflater.NextOut() - out);
    throw;
  }
  *written = static_cast<size_t>(total);
  if (inflater.Done()) return total;
  // The image is full: inflate the rest only to verify it, then drop it.
  uint8_t scratch[16 * 1024];
  while (!inflater.Done()) total += inflater.Step(scratch, sizeof scratch);
  return total;
}

void CompressStream(MemoryStream& Stream) {
  const std::vector<uint8_t> packed = ZCompress(Stream.Data(), static_cast<size_t>(Stream.Size()));
  Stream.SetPosition(0);
  Stream.SetSize(static_cast<int64_t>(packed.size()));
  Stream.Write(packed.data(), static_cast<int64_t>(packed.size()));
}

void DecompressStreamTo(MemoryStream& Source, MemoryStream& Dest) {
  const int64_t n = Source.Size() - Source.Position();
  if (n > 0) {
    const uint8_t* data = Source.Data() + Source.Position();
    const int64_t destSize = Dest.Size(), destPosition = Dest.Position();
    if (destPosition >= destSize && &Dest != &Source) {
      // Appending: inflate straight into Dest, and take it back on an error.
      try {
        ZInflate(data, static_cast<size_t>(n),
                 [&](const uint8_t* piece, size_t count) { Dest.Write(piece, static_cast<int64_t>(count)); });
      } catch (...) {
        Dest.SetSize(destSize);
        Dest.SetPosition(destPosition);
        throw;
      }
    } else {
      // Overwriting: Dest's bytes change only once the whole stream is good.
      std::vector<uint8_t> result;
      ZInflate(data, static_cast<size_t>(n),
               [&](const uint8_t* piece, size_t count) { result.insert(result.end(), piece, piece + count); });
      Dest.Write(result.data(), static_cast<int64_t>(result.size()));
    }
    Source.SetPosition(Source.Size());
  }
  Dest.SetPosition(0);
}

void DecompressStream(MemoryStream& Stream) {
  MemoryStream inflated;
  Stream.SetPosition(0);
  DecompressStreamTo(Stream, inflated);
  Stream.SetPosition(0);
  Stream.SetSize(inflated.Size());
  Stream.Write(inflated.Data(), inflated.Size());
}

}  // namespace tbt
