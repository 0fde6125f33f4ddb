// Whole files in and out, safe against targets that are not what they seem.
//
// Writing: a regular file (or a new one) is written to a temporary file in
// the folder of the resolved target and renamed over it, so that a failed
// write never leaves a partial file; a symbolic link is followed and stays;
// an existing file keeps its mode (and its owner where the process may set
// it). Character devices, FIFOs and sockets are written straight through
// (`-o /dev/stdout`, a pipe a reader waits on). A directory or any other
// kind of target is refused.
//
// Reading: only regular files, at most kMaxReadBytes, are read; anything
// else is refused before a byte is read, so that a FIFO cannot stall the
// reader and /dev/zero cannot fill the memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tbt {

// The largest file read whole. The real asset files are a few MB and saved
// results a few hundred KB; the largest valid pixel stream is held to 1 GiB
// of pixels, but its files are compressed or come from our own writer. 256
// MiB leaves room for every honest file while keeping a hostile one cheap.
inline constexpr int64_t kMaxReadBytes = int64_t{256} << 20;

// The file's bytes. Raises EFOpenError ("Cannot open file "<full path>".
// <reason>") for a file that cannot be opened or read, is not a regular
// file, or is larger than kMaxReadBytes.
std::vector<uint8_t> ReadWholeFile(const std::string& Path);

// Writes the bytes to Path as described above; raises Exception ("Cannot
// create file" / "Cannot write file" "<full path>". <reason>) on failure.
void WriteWholeFile(const std::string& Path, const uint8_t* Data, size_t Size);

// Raises as WriteWholeFile would for a target it cannot write: an empty
// name, a folder that does not exist or cannot be written, a directory or
// another kind of target that is refused. Nothing is created. Meant to be
// called before long work whose result goes to Path.
void CheckWritable(const std::string& Path);

// The absolute, normalised form of Path, for messages.
std::string FullPath(const std::string& Path);

}  // namespace tbt
