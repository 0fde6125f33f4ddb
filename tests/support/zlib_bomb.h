// Decompression bombs for the tests of the readers: small zlib streams that
// inflate to far more than they hold.
#pragma once

#include <cstdint>
#include <vector>

namespace tbt::testing {

// The zlib stream of `prefix` followed by `mib` MiB of zeros, about 1 KB of
// deflate data per MiB; with breakChecksum its Adler-32 is wrong.
std::vector<uint8_t> ZlibBomb(const std::vector<uint8_t>& prefix, int mib, bool breakChecksum = false);

}  // namespace tbt::testing
