/*
 * Recognises an image format by its leading bytes, then walks that format's header to the width
 * and height. declared_size picks the parser, and each parser reads the buffer through Bytes,
 * whose number readers do no bounds checks of their own. A parser that cannot find the size gives
 * nullopt, which size_refusal treats as no objection. Nothing is kept between calls.
 */
#include "image_header.h"

#include <cstdlib>
#include <cstring>

namespace brumelin {
namespace {

class Bytes {
 public:
  explicit Bytes(const std::vector<uint8_t>& bytes) : b_(bytes) {}
  // Subtracting instead of adding at + n keeps a huge offset from wrapping round: with 10 bytes,
  // has(8, 3) compares 3 with 2 and fails.
  bool has(size_t at, size_t n) const { return at <= b_.size() && n <= b_.size() - at; }
  bool starts(size_t at, const char* text) const {
    const size_t n = std::strlen(text);
    return has(at, n) && std::memcmp(b_.data() + at, text, n) == 0;
  }
  // Unchecked, as are the wider readers built on it, so has() must cover the range first.
  uint32_t u8(size_t at) const { return b_[at]; }
  uint32_t u16be(size_t at) const { return u8(at) << 8 | u8(at + 1); }
  uint32_t u16le(size_t at) const { return u8(at) | u8(at + 1) << 8; }
  uint32_t u24le(size_t at) const { return u16le(at) | u8(at + 2) << 16; }
  uint32_t u32be(size_t at) const { return u16be(at) << 16 | u16be(at + 2); }
  uint32_t u32le(size_t at) const { return u16le(at) | u16le(at + 2) << 16; }

 private:
  // A reference, so the vector must outlive this view.
  const std::vector<uint8_t>& b_;
};

bool is_start_of_frame(uint32_t marker) {
  // C4 (Huffman tables), C8 (reserved) and CC (arithmetic conditioning) share the range.
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

std::optional<DeclaredSize> jpeg_size(const Bytes& b) {
  // Skips the two-byte start-of-image marker that is_jpeg has matched.
  size_t at = 2;
  while (b.has(at, 4)) {
    if (b.u8(at) != 0xFF) return std::nullopt;
    const uint32_t marker = b.u8(at + 1);
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length follows
      at += 2;
      continue;
    }
    if (is_start_of_frame(marker)) {
      if (!b.has(at + 5, 4)) return std::nullopt;
      // Height comes before width here, after the marker, the length and one precision byte.
      return DeclaredSize{b.u16be(at + 7), b.u16be(at + 5)};
    }
    // The segment length counts its own two bytes but not the marker's: a length of 16 moves on by
    // 18.
    at += 2 + b.u16be(at + 2);
  }
  return std::nullopt;
}

std::optional<DeclaredSize> png_size(const Bytes& b) {
  if (!b.starts(12, "IHDR") || !b.has(16, 8)) return std::nullopt;
  return DeclaredSize{b.u32be(16), b.u32be(20)};
}

std::optional<DeclaredSize> webp_size(const Bytes& b) {
  // Both sides are stored less one in 24 bits, so 7F 07 00 reads as 1919 and means 1920.
  if (b.starts(12, "VP8X") && b.has(24, 6)) return DeclaredSize{int64_t{b.u24le(24)} + 1, int64_t{b.u24le(27)} + 1};
  if (b.starts(12, "VP8L") && b.has(21, 4)) {
    const uint32_t bits = b.u32le(21);
    // Two 14-bit fields packed back to back, each one less than the side.
    return DeclaredSize{int64_t{bits & 0x3FFF} + 1, int64_t{(bits >> 14) & 0x3FFF} + 1};
  }
  // The top two bits of each field are a scaling hint, not size.
  if (b.starts(12, "VP8 ") && b.has(26, 4)) return DeclaredSize{b.u16le(26) & 0x3FFF, b.u16le(28) & 0x3FFF};
  return std::nullopt;
}

std::optional<DeclaredSize> bmp_size(const Bytes& b) {
  if (!b.has(18, 8)) return std::nullopt;
  // The height is negative for rows stored top-down.
  const auto height = static_cast<int32_t>(b.u32le(22));
  return DeclaredSize{static_cast<int32_t>(b.u32le(18)), std::llabs(int64_t{height})};
}

std::optional<DeclaredSize> tiff_size(const Bytes& b) {
  const bool little = b.starts(0, "II");
  auto u16 = [&](size_t at) { return little ? b.u16le(at) : b.u16be(at); };
  auto u32 = [&](size_t at) { return little ? b.u32le(at) : b.u32be(at); };
  const uint32_t ifd = u32(4);
  if (!b.has(ifd, 2)) return std::nullopt;
  DeclaredSize size;
  for (uint32_t i = 0, count = u16(ifd); i < count && b.has(ifd + 2 + 12 * i, 12); ++i) {
    const size_t entry = ifd + 2 + 12 * size_t{i};
    const uint32_t tag = u16(entry), type = u16(entry + 2);
    // A SHORT fills only the first two bytes of the value field: big-endian 640 is 02 80 00 00,
    // which read as a LONG would give 41943040.
    const int64_t value = type == 3 ? u16(entry + 8) : u32(entry + 8);  // SHORT or LONG
    if (tag == 256) size.width = value;
    if (tag == 257) size.height = value;
  }
  // Zero also means the tag was not found.
  if (size.width == 0 || size.height == 0) return std::nullopt;
  return size;
}

}  // namespace

bool is_jpeg(const std::vector<uint8_t>& bytes) {
  const Bytes b(bytes);
  return b.has(0, 2) && b.u8(0) == 0xFF && b.u8(1) == 0xD8;
}

bool is_webp(const std::vector<uint8_t>& bytes) {
  const Bytes b(bytes);
  return b.starts(0, "RIFF") && b.starts(8, "WEBP");
}

std::optional<DeclaredSize> declared_size(const std::vector<uint8_t>& bytes) {
  const Bytes b(bytes);
  if (is_jpeg(bytes)) return jpeg_size(b);
  if (b.starts(0, "\x89PNG\r\n\x1a\n")) return png_size(b);
  if (is_webp(bytes)) return webp_size(b);
  if (b.starts(0, "BM")) return bmp_size(b);
  if ((b.starts(0, "II") && b.has(2, 6) && b.u16le(2) == 42) || (b.starts(0, "MM") && b.has(2, 6) && b.u16be(2) == 42))
    return tiff_size(b);
  return std::nullopt;
}

std::string size_refusal(const std::vector<uint8_t>& bytes) {
  const std::optional<DeclaredSize> size = declared_size(bytes);
  // The limit itself passes: 20000 x 10000 is accepted.
  if (!size || size->width * size->height <= kMaxOrdinaryPixels) return {};
  return "image too large: its header declares " + std::to_string(size->width) + " x " +
         std::to_string(size->height) + " pixels, over " + std::to_string(kMaxOrdinaryPixels / 1'000'000) +
         " megapixels";
}

}  // namespace brumelin
