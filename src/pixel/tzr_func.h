// Unit tzr_func: the angle helpers of the drawing routines (a quarter-turn
// sine table with 1024 steps per full turn) and zlib compression of streams.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tbt {

class MemoryStream;

// ---------------------------------------------------------------- angles

// Entry i holds sin(i * pi / 512) for i = 0..255 (the angle formed in
// extended precision, the sine rounded to single precision). Built before
// main, ahead of every other static initialiser, and read-only afterwards;
// there is no entry for 256.
extern const std::array<float, 256> SineTable;

// K = 512 / pi as the nearest single (0x4322F983).
inline constexpr float kStepsPerRadian = 162.9746551513672f;

// Round(K * x): the product in extended precision, halves to even. The
// result is reduced modulo 2^32 into a signed 32-bit value, which keeps the
// angle (1024 divides 2^32) for any finite x; NaN and infinities give 0.
int32_t RadToSteps(float x);
// Sine of s steps (1024 per turn) from the table, mirrored as 255 - (i and
// 255) in the second and fourth quarters: SinSteps(256) = T[255] = 0.9999812.
float SinSteps(int32_t s);
// SinSteps(s + 256), the sum wrapping around modulo 2^32.
float CosSteps(int32_t s);
// a when a >= b, otherwise b.
inline int32_t Max(int32_t a, int32_t b) { return a >= b ? a : b; }

// ------------------------------------------------------ stream compression
// zlib format (RFC 1950): deflate at level 9, window bits 15, memory level 8,
// default strategy. Every zlib failure raises EZLibError ("Error").

// Replaces the stream's whole content with its zlib form; position at the end.
void CompressStream(MemoryStream& Stream);
// Replaces the stream's whole content with the data inflated from it (bytes
// after the end of the zlib stream are ignored); position at the end.
void DecompressStream(MemoryStream& Stream);
// Inflates Source from its position to its end and writes the result into
// Dest at Dest's position; Dest's position is 0 afterwards, also when Source
// has nothing left. On an error Dest is unchanged.
void DecompressStreamTo(MemoryStream& Source, MemoryStream& Dest);

// The zlib form of n bytes.
std::vector<uint8_t> ZCompress(const uint8_t* data, size_t n);

using InflateSink = std::function<void(const uint8_t* data, size_t n)>;

// Inflates one zlib stream handed over in pieces, in order, verifying its
// header and Adler-32 checksum, and hands the output to the sink in pieces
// as it comes. The pieces point into memory that the inflater reuses: at
// most `chunk` bytes are held, whatever the inflated size, so a stream
// inside another can be read without ever holding either whole.
class ZStreamInflater {
 public:
  explicit ZStreamInflater(InflateSink sink, size_t chunk = 64 * 1024);
  ~ZStreamInflater();
  ZStreamInflater(const ZStreamInflater&) = delete;
  ZStreamInflater& operator=(const ZStreamInflater&) = delete;

  // Inflates n more bytes. Raises EZLibError for invalid data; bytes after
  // the stream's end are ignored.
  void Feed(const uint8_t* data, size_t n);
  // Whether the stream's end (and its checksum) has been read.
  bool Ended() const;
  // After the last piece: raises EZLibError unless the stream has ended, so
  // that a stream cut short, or no stream at all, is an error.
  void Finish() const;
  // Bytes inflated so far.
  uint64_t Total() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Inflates one zlib stream of n bytes (see ZStreamInflater) and returns the
// inflated length. Raises EZLibError for a stream that is invalid, cut
// short, empty or fails its checksum.
uint64_t ZInflate(const uint8_t* data, size_t n, const InflateSink& sink, size_t chunk = 64 * 1024);

}  // namespace tbt
