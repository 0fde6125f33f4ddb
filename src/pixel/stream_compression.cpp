/*
 * Turns bytes into zlib streams and back, in memory. Compression runs deflate into a growing
 * vector; inflation goes through ZStreamInflater, whose fixed buffer is emptied into a sink after
 * each step. A caller constructs the inflater, feeds it the pieces in order and then calls Finish,
 * since Feed alone accepts a stream cut short. The MemoryStream functions build on these and
 * decide when the target's content may change.
 */
#include "pixel/stream_compression.h"

#include <zlib.h>

#include <algorithm>
#include <utility>

#include "platform/errors.h"
#include "platform/memory_stream.h"

namespace tbt {

namespace {

// zlib counts in unsigned int; longer buffers go in slices of this size.
constexpr size_t kSlice = size_t{1} << 30;

class Deflater {
 public:
  Deflater() {
    if (deflateInit2(&z_, 9, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) throw EZLibError();
  }
  ~Deflater() { deflateEnd(&z_); }
  // zlib's internal state belongs to one z_stream; with a copy, two destructors would end it.
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  std::vector<uint8_t> Run(const uint8_t* data, size_t n) {
    std::vector<uint8_t> out;
    size_t used = 0;
    size_t remaining = n;
    // Set once: deflate advances next_in itself, so refilling avail_in is enough to go on with the
    // next slice.
    z_.next_in = const_cast<Bytef*>(data);
    z_.avail_in = 0;
    for (;;) {
      if (z_.avail_in == 0 && remaining > 0) {
        const size_t take = std::min(remaining, kSlice);
        z_.avail_in = static_cast<uInt>(take);
        remaining -= take;
      }
      // Grows only when full, doubling from 64 KiB to 128 and 256, so long outputs need few
      // reallocations.
      if (used == out.size()) out.resize(std::max<size_t>(64 * 1024, out.size() * 2));
      const size_t room = std::min(out.size() - used, kSlice);
      z_.next_out = out.data() + used;
      z_.avail_out = static_cast<uInt>(room);
      // Once Z_FINISH has been passed, zlib expects it on every later call; remaining never grows
      // again, so it stays. Empty input finishes at once and still gives a valid stream.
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

}  // namespace

struct ZStreamInflater::State {
  z_stream z{};
  InflateSink sink;
  std::vector<uint8_t> buffer;
  uint64_t total = 0;
  bool ended = false;
};

ZStreamInflater::ZStreamInflater(InflateSink sink, size_t chunk) : state_(std::make_unique<State>()) {
  state_->sink = std::move(sink);
  // At least one byte, since inflate can make no progress without room for output.
  state_->buffer.resize(std::max<size_t>(chunk, 1));
  if (inflateInit(&state_->z) != Z_OK) throw EZLibError();
}

ZStreamInflater::~ZStreamInflater() { inflateEnd(&state_->z); }

void ZStreamInflater::Feed(const uint8_t* data, size_t n) {
  State& s = *state_;
  while (n > 0 && !s.ended) {
    const size_t take = std::min(n, kSlice);
    s.z.next_in = const_cast<Bytef*>(data);
    s.z.avail_in = static_cast<uInt>(take);
    data += take;
    n -= take;
    // Until this input is used up and no output is pending (a full output
    // buffer may leave more behind).
    do {
      s.z.next_out = s.buffer.data();
      s.z.avail_out = static_cast<uInt>(s.buffer.size());
      const int r = inflate(&s.z, Z_NO_FLUSH);
      const size_t got = s.buffer.size() - s.z.avail_out;
      s.total += got;
      // The sink gets these bytes before r is checked, so output of a stream that fails later has
      // already been handed on. The next step overwrites the buffer, so a sink must copy what it
      // keeps.
      if (got > 0) s.sink(s.buffer.data(), got);
      if (r == Z_STREAM_END) s.ended = true;
      // Z_BUF_ERROR: no progress without more input, which Finish judges.
      else if (r == Z_BUF_ERROR) break;
      else if (r != Z_OK) throw EZLibError();
    } while (!s.ended && (s.z.avail_in > 0 || s.z.avail_out == 0));
  }
}

bool ZStreamInflater::Ended() const { return state_->ended; }

void ZStreamInflater::Finish() const {
  if (!state_->ended) throw EZLibError();
}

uint64_t ZStreamInflater::Total() const { return state_->total; }

std::vector<uint8_t> ZCompress(const uint8_t* data, size_t n) { return Deflater().Run(data, n); }

uint64_t ZInflate(const uint8_t* data, size_t n, const InflateSink& sink, size_t chunk) {
  ZStreamInflater inflater(sink, chunk);
  inflater.Feed(data, n);
  inflater.Finish();
  return inflater.Total();
}

void CompressStream(MemoryStream& Stream) {
  const std::vector<uint8_t> packed = ZCompress(Stream.Data(), static_cast<size_t>(Stream.Size()));
  // The packed copy is complete before the stream is touched, so a failed compression leaves the
  // stream as it was.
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
  // Done last, so that position 0 wins over the move to the end when Source and Dest are one
  // stream.
  Dest.SetPosition(0);
}

void DecompressStream(MemoryStream& Stream) {
  // Inflating into a separate stream keeps the input bytes intact until the whole result is good.
  // An empty stream stays empty instead of raising an error, because DecompressStreamTo skips the
  // inflater when nothing is left to read.
  MemoryStream inflated;
  Stream.SetPosition(0);
  DecompressStreamTo(Stream, inflated);
  Stream.SetPosition(0);
  Stream.SetSize(inflated.Size());
  Stream.Write(inflated.Data(), inflated.Size());
}

}  // namespace tbt
