// Bounded inflation of an untrusted zlib stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tbt {

// Inflates one zlib stream of Size bytes and keeps only its first Limit
// bytes. The rest is still inflated, in chunks that are dropped at once, so
// the Adler-32 checksum is verified (EZLibError otherwise) while the memory
// held never exceeds Limit plus one chunk, however far the stream inflates.
// Like DecompressStreamTo, an empty input yields no bytes and no error.
std::vector<uint8_t> InflatePrefix(const uint8_t* Data, size_t Size, uint64_t Limit);

}  // namespace tbt
