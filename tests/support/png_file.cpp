/*
 * Reads a PNG through libpng's simplified API into a plain byte image. Both entry points start a
 * zeroed image, let libpng parse the header, and pass the outcome to one shared finishing step
 * that checks the format, decodes or throws.
 */
#include "support/png_file.h"

#include <png.h>

#include <stdexcept>

namespace tbt::testing {
namespace {

// Finishes a read that png_image_begin_read_* started (ok its result),
// keeping the file's channels and refusing palettes and 16-bit samples.
PngImage FinishRead(png_image& image, bool ok) {
  // Frees libpng's read state before throwing; the message has already been copied into why by
  // then.
  const auto fail = [&image](const std::string& why) {
    png_image_free(&image);
    throw std::runtime_error("PNG: " + why);
  };
  if (!ok) fail(image.message);
  if (image.format & (PNG_FORMAT_FLAG_COLORMAP | PNG_FORMAT_FLAG_LINEAR)) fail("not 8-bit direct colour");
  PngImage out;
  out.Width = static_cast<int32_t>(image.width);
  out.Height = static_cast<int32_t>(image.height);
  out.Channels = static_cast<int32_t>(PNG_IMAGE_PIXEL_CHANNELS(image.format));
  out.Pixels.resize(PNG_IMAGE_SIZE(image));
  // Row stride 0 means tightly packed rows, top first.
  if (!png_image_finish_read(&image, nullptr, out.Pixels.data(), 0, nullptr)) fail(image.message);
  return out;
}

png_image Started() {
  png_image image{};
  // libpng refuses an image whose version is not set.
  image.version = PNG_IMAGE_VERSION;
  return image;
}

}  // namespace

PngImage DecodePng(const std::vector<uint8_t>& file) {
  png_image image = Started();
  return FinishRead(image, png_image_begin_read_from_memory(&image, file.data(), file.size()) != 0);
}

PngImage ReadPngFile(const std::string& path) {
  png_image image = Started();
  return FinishRead(image, png_image_begin_read_from_file(&image, path.c_str()) != 0);
}

}  // namespace tbt::testing
