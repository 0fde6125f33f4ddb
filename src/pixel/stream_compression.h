// zlib compression of streams and of byte ranges, and a streaming inflater
// that hands its output on in pieces of bounded size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tbt {

class MemoryStream;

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
