/*
 * Holds an image as one buffer of rows, bottom row first, each padded to four bytes, and moves it
 * to and from BMP files. The setters for width, height and format go through Reshape, which builds
 * a new buffer and carries over the overlapping pixels. ScanLine turns a row number counted from
 * the top into a place in that buffer. Saving copies the buffer out as it stands, while loading
 * checks the file in local variables and replaces the bitmap last, so a failed load leaves the old
 * image. Format, width, height and buffer must change together.
 */
#include "platform/bitmap.h"

#include <algorithm>
#include <cstring>

#include "platform/errors.h"
#include "platform/memory_stream.h"

namespace tbt {
namespace {

int BitsOf(PixelFormat f) {
  switch (f) {
    case PixelFormat::pf8bit: return 8;
    case PixelFormat::pf24bit: return 24;
    case PixelFormat::pf32bit: return 32;
  }
  return 24;
}

// Reads pixel x of a row as 0x00RRGGBB (palette resolved), fourth byte apart.
uint32_t ReadColour(const uint8_t* row, int x, PixelFormat f, const std::array<uint32_t, 256>& palette) {
  switch (f) {
    case PixelFormat::pf8bit: return palette[row[x]] & 0xFFFFFFu;
    // Stored as blue, green, red: bytes 0x10, 0x20, 0x30 give 0x302010.
    case PixelFormat::pf24bit: return row[3 * x] | (row[3 * x + 1] << 8) | (row[3 * x + 2] << 16);
    case PixelFormat::pf32bit: {
      uint32_t v;
      std::memcpy(&v, row + 4 * x, 4);
      return v;
    }
  }
  return 0;
}

void WriteColour(uint8_t* row, int x, PixelFormat f, uint32_t v) {
  switch (f) {
    case PixelFormat::pf8bit: row[x] = 0; break;
    case PixelFormat::pf24bit:
      row[3 * x] = static_cast<uint8_t>(v);
      row[3 * x + 1] = static_cast<uint8_t>(v >> 8);
      row[3 * x + 2] = static_cast<uint8_t>(v >> 16);
      break;
    case PixelFormat::pf32bit: std::memcpy(row + 4 * x, &v, 4); break;
  }
}

void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) { std::memcpy(&b[at], &v, 2); }
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); }
uint32_t Get32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
uint16_t Get16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

constexpr size_t kFileHeader = 14;
constexpr size_t kInfoHeader = 40;

}  // namespace

std::array<uint32_t, 256> TBitmap::GreyPalette() {
  std::array<uint32_t, 256> p{};
  for (uint32_t i = 0; i < 256; ++i) p[i] = i | (i << 8) | (i << 16);
  return p;
}

int TBitmap::BitsPerPixel() const { return BitsOf(format_); }

int TBitmap::RowBytesFor(PixelFormat format, int width) {
  // Rounds the row up to whole 32-bit units. Five 24-bit pixels take 120 bits: 151 >> 3 is 18, and
  // clearing the low two bits leaves 16 bytes for 15 bytes of pixels. Width 0 gives 0.
  return ((BitsOf(format) * width + 31) >> 3) & ~3;
}

int TBitmap::RowBytes() const { return RowBytesFor(format_, width_); }

void TBitmap::Reshape(PixelFormat format, int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  // An unchanged shape keeps the buffer; a changed one replaces it, so pointers from ScanLine must
  // not be kept across the call.
  if (format == format_ && width == width_ && height == height_) return;
  const int newRow = RowBytesFor(format, width);
  std::vector<uint8_t> out(static_cast<size_t>(newRow) * static_cast<size_t>(height), 0);
  const int keepW = std::min(width, width_);
  const int keepH = std::min(height, height_);
  for (int r = 0; r < keepH; ++r) {
    const uint8_t* src = ScanLine(r);
    // The overlap is anchored at the top left, so the row is placed by the new height: growing
    // from 2 rows to 3 moves the top row from buffer row 1 to 2 and leaves row 0 zero.
    uint8_t* dst = out.data() + static_cast<size_t>(height - 1 - r) * newRow;
    if (format == format_) {
      std::memcpy(dst, src, static_cast<size_t>(RowBytesFor(format, keepW)));
      continue;
    }
    for (int x = 0; x < keepW; ++x) {
      uint32_t v = ReadColour(src, x, format_, palette_);
      if (format_ != PixelFormat::pf32bit) v &= 0xFFFFFFu;  // a new fourth byte is 0
      WriteColour(dst, x, format, v);
    }
  }
  // The members change only now, because ScanLine and ReadColour above still need the old shape
  // and buffer.
  pixels_ = std::move(out);
  format_ = format;
  width_ = width;
  height_ = height;
}

void TBitmap::SetWidth(int width) { Reshape(format_, width, height_); }
void TBitmap::SetHeight(int height) { Reshape(format_, width_, height); }
void TBitmap::SetPixelFormat(PixelFormat format) { Reshape(format, width_, height_); }

uint8_t* TBitmap::ScanLine(int r) {
  return const_cast<uint8_t*>(static_cast<const TBitmap*>(this)->ScanLine(r));
}

const uint8_t* TBitmap::ScanLine(int r) const {
  if (r < 0 || r >= height_) throw EListError(r);
  return pixels_.data() + static_cast<size_t>(height_ - 1 - r) * RowBytes();
}

void TBitmap::SaveToFile(const std::string& path) const {
  const size_t paletteBytes = format_ == PixelFormat::pf8bit ? 256 * 4 : 0;
  const size_t offset = kFileHeader + kInfoHeader + paletteBytes;
  std::vector<uint8_t> b(offset + pixels_.size(), 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, static_cast<uint32_t>(b.size()));
  Put32(b, 10, static_cast<uint32_t>(offset));
  // Fields not set stay 0 from the vector's fill, among them the compression field at 30, which
  // LoadFromFile requires to be 0.
  Put32(b, 14, kInfoHeader);
  Put32(b, 18, static_cast<uint32_t>(width_));
  Put32(b, 22, static_cast<uint32_t>(height_));  // positive: rows bottom-up
  Put16(b, 26, 1);
  Put16(b, 28, static_cast<uint16_t>(BitsPerPixel()));
  Put32(b, 34, static_cast<uint32_t>(pixels_.size()));
  Put32(b, 38, 2835);  // 72 dots per inch
  Put32(b, 42, 2835);
  for (size_t i = 0; i < paletteBytes / 4; ++i) Put32(b, kFileHeader + kInfoHeader + 4 * i, palette_[i]);
  if (!pixels_.empty()) std::memcpy(b.data() + offset, pixels_.data(), pixels_.size());
  MemoryStream s;
  s.Write(b.data(), static_cast<int64_t>(b.size()));
  s.SaveToFile(path);
}

void TBitmap::LoadFromFile(const std::string& path) {
  MemoryStream s;
  s.LoadFromFile(path);
  const uint8_t* p = s.Data();
  const size_t size = static_cast<size_t>(s.Size());
  auto bad = [&] { return Exception("Bitmap image is not valid: " + path); };
  // The size test comes first, so the fixed header reads here and below stay inside the data.
  if (size < kFileHeader + kInfoHeader || p[0] != 'B' || p[1] != 'M') throw bad();
  const uint32_t offset = Get32(p + 10);
  const auto width = static_cast<int32_t>(Get32(p + 18));
  const auto rawHeight = static_cast<int32_t>(Get32(p + 22));
  const uint16_t bits = Get16(p + 28);
  const uint32_t compression = Get32(p + 30);
  // INT32_MIN is refused because its negation below does not fit in an int.
  if (compression != 0 || width < 0 || rawHeight == INT32_MIN) throw bad();
  PixelFormat format;
  if (bits == 8) format = PixelFormat::pf8bit;
  else if (bits == 24) format = PixelFormat::pf24bit;
  else if (bits == 32) format = PixelFormat::pf32bit;
  else throw bad();
  const int height = rawHeight < 0 ? -rawHeight : rawHeight;
  const size_t row = static_cast<size_t>(RowBytesFor(format, width));
  // Testing the offset first keeps size - offset from wrapping around.
  if (offset > size || row * static_cast<size_t>(height) > size - offset) throw bad();
  std::array<uint32_t, 256> palette = GreyPalette();
  if (format == PixelFormat::pf8bit) {
    const size_t infoSize = Get32(p + 14);
    const size_t start = kFileHeader + infoSize;
    // Entries end where the pixels begin, and the rest stay grey: a 40-byte info header with
    // pixels at 118 gives (118 - 54) / 4 = 16 entries.
    for (size_t i = 0; i < 256 && start + 4 * i + 4 <= offset; ++i) palette[i] = Get32(p + start + 4 * i) & 0xFFFFFFu;
  }
  std::vector<uint8_t> pixels(row * static_cast<size_t>(height));
  for (int m = 0; m < height; ++m) {
    // Stored bottom-up unless the height is negative.
    const int fileRow = rawHeight < 0 ? height - 1 - m : m;
    // With a stored height of -3, buffer row 0, the bottom one, comes from file row 2.
    std::memcpy(pixels.data() + static_cast<size_t>(m) * row, p + offset + static_cast<size_t>(fileRow) * row, row);
  }
  width_ = width;
  height_ = height;
  format_ = format;
  palette_ = palette;
  pixels_ = std::move(pixels);
}

}  // namespace tbt
