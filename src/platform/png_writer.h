// PNG files, for pictures meant to be looked at: exported frames and charts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tbt {

// Encodes Height rows of Width pixels of four bytes R, G, B, A (rows Stride
// bytes apart, the top row first) as an 8-bit RGB PNG. The alpha byte is
// dropped: viewers would otherwise blend the picture with their background.
std::vector<uint8_t> EncodePngRgb(int32_t Width, int32_t Height, const uint8_t* Rgba, size_t Stride);

// Writes EncodePngRgb's bytes to a file, replacing it only once complete;
// raises on failure with the full path and the system's reason.
void SavePngRgb(const std::string& Path, int32_t Width, int32_t Height, const uint8_t* Rgba, size_t Stride);

}  // namespace tbt
