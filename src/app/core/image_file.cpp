/*
 * Recognises PNG file names and hands a bitmap's pixels to the PNG writer.
 */
#include "app/core/image_file.h"

#include <algorithm>
#include <cctype>

#include "platform/png_writer.h"

namespace tbt {

bool IsPngName(const std::string& FileName) {
  const std::string extension = ".png";
  // The length is tested first, since the comparison walks four characters back from the name's
  // end.
  return FileName.size() >= extension.size() &&
         std::equal(extension.rbegin(), extension.rend(), FileName.rbegin(),
                    [](char e, char c) { return e == std::tolower(static_cast<unsigned char>(c)); });
}

void SavePng(const TBT& Image, const std::string& FileName) {
  SavePngRgb(FileName, Image.Width, Image.Height, Image.Bits, static_cast<size_t>(Image.LineSize));
}

}  // namespace tbt
