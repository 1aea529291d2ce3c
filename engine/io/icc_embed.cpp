// The profile goes in after encoding: OpenCV's encoders write none, and each
// format has one fixed place for it.
#include "io/icc_embed.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

namespace brumelin {
namespace {

void put_u16_be(std::vector<uint8_t>& out, size_t value) {
  out.push_back(static_cast<uint8_t>(value >> 8));
  out.push_back(static_cast<uint8_t>(value));
}

void put_u32_be(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

bool starts_with(const std::vector<uint8_t>& bytes, std::initializer_list<uint8_t> prefix) {
  return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

// ---- JPEG: APP2 segments "ICC_PROFILE\0", sequence number, count, part.

constexpr char kIccMarker[] = "ICC_PROFILE";             // with its NUL: 12 bytes
constexpr size_t kJpegIccHeader = 2 + 12 + 2;            // length, marker, number and count
constexpr size_t kJpegIccPart = 65535 - kJpegIccHeader;  // the length counts itself

// Past SOI and the APP0/APP1 segments that must stay first; 0 if not a JPEG.
size_t after_leading_app_segments(const std::vector<uint8_t>& jpeg) {
  if (!starts_with(jpeg, {0xFF, 0xD8})) return 0;
  size_t pos = 2;
  while (pos + 4 <= jpeg.size() && jpeg[pos] == 0xFF &&
         (jpeg[pos + 1] == 0xE0 || jpeg[pos + 1] == 0xE1)) {
    const size_t next = pos + 2 + ((size_t{jpeg[pos + 2]} << 8) | jpeg[pos + 3]);
    if (next > jpeg.size()) return 0;
    pos = next;
  }
  return pos;
}

std::vector<uint8_t> jpeg_with_profile(const std::vector<uint8_t>& jpeg,
                                       const std::vector<uint8_t>& profile) {
  const size_t insert_at = after_leading_app_segments(jpeg);
  const size_t parts = (profile.size() + kJpegIccPart - 1) / kJpegIccPart;
  if (insert_at == 0 || parts == 0 || parts > 255) return {};
  std::vector<uint8_t> out(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(insert_at));
  for (size_t i = 0; i < parts; ++i) {
    const size_t begin = i * kJpegIccPart;
    const size_t size = std::min(kJpegIccPart, profile.size() - begin);
    out.insert(out.end(), {0xFF, 0xE2});
    put_u16_be(out, kJpegIccHeader + size);
    out.insert(out.end(), kIccMarker, kIccMarker + sizeof kIccMarker);
    out.push_back(static_cast<uint8_t>(i + 1));
    out.push_back(static_cast<uint8_t>(parts));
    out.insert(out.end(), profile.begin() + static_cast<std::ptrdiff_t>(begin),
               profile.begin() + static_cast<std::ptrdiff_t>(begin + size));
  }
  out.insert(out.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(insert_at), jpeg.end());
  return out;
}

// ---- PNG: an iCCP chunk (name, NUL, method 0, zlib stream) right after IHDR.

constexpr size_t kPngSignature = 8;
constexpr size_t kPngIhdrEnd = kPngSignature + 4 + 4 + 13 + 4;

std::vector<uint8_t> deflated(const std::vector<uint8_t>& bytes) {
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::vector<uint8_t> out(size);
  if (compress2(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()),
                Z_BEST_COMPRESSION) != Z_OK)
    return {};
  out.resize(size);
  return out;
}

std::vector<uint8_t> png_with_profile(const std::vector<uint8_t>& png,
                                      const std::vector<uint8_t>& profile, const char* name) {
  if (png.size() < kPngIhdrEnd || std::memcmp(&png[12], "IHDR", 4) != 0) return {};
  const std::vector<uint8_t> stream = deflated(profile);
  const size_t name_length = std::min<size_t>(std::strlen(name), 79);
  if (stream.empty() || name_length == 0) return {};
  std::vector<uint8_t> chunk;  // type and data, what the CRC covers
  chunk.insert(chunk.end(), {'i', 'C', 'C', 'P'});
  chunk.insert(chunk.end(), name, name + name_length);
  chunk.insert(chunk.end(), {0, 0});
  chunk.insert(chunk.end(), stream.begin(), stream.end());
  std::vector<uint8_t> out(png.begin(), png.begin() + kPngIhdrEnd);
  put_u32_be(out, static_cast<uint32_t>(chunk.size() - 4));
  out.insert(out.end(), chunk.begin(), chunk.end());
  put_u32_be(out, static_cast<uint32_t>(crc32(0, chunk.data(), static_cast<uInt>(chunk.size()))));
  out.insert(out.end(), png.begin() + kPngIhdrEnd, png.end());
  return out;
}

// ---- TIFF: the first directory rewritten at the end with tag 34675 added,
// pointing at the profile written before it; everything else stays where
// the encoder put it, so every other offset in the file holds.

constexpr uint16_t kIccTag = 34675;
constexpr uint16_t kTypeUndefined = 7;

class TiffBytes {
 public:
  explicit TiffBytes(std::vector<uint8_t>& bytes) : b_(bytes), little_(bytes[0] == 'I') {}
  uint32_t get(size_t at, int size) const { return get_from(&b_[at], size); }
  uint32_t get_from(const uint8_t* bytes, int size) const {
    uint32_t value = 0;
    for (int i = 0; i < size; ++i) {
      const uint32_t byte = bytes[i];
      value |= little_ ? byte << (8 * i) : byte << (8 * (size - 1 - i));
    }
    return value;
  }
  void put(size_t at, uint32_t value, int size) {
    for (int i = 0; i < size; ++i)
      b_[at + static_cast<size_t>(i)] =
          static_cast<uint8_t>(little_ ? value >> (8 * i) : value >> (8 * (size - 1 - i)));
  }
  void append(uint32_t value, int size) {
    b_.resize(b_.size() + static_cast<size_t>(size));
    put(b_.size() - static_cast<size_t>(size), value, size);
  }

 private:
  std::vector<uint8_t>& b_;
  bool little_;
};

// In place: a 16-bit TIFF is the largest file an export writes, and only
// its end changes.
std::vector<uint8_t> tiff_with_profile(std::vector<uint8_t> tiff,
                                       const std::vector<uint8_t>& profile) {
  if (tiff.size() < 8) return {};
  TiffBytes t(tiff);
  const size_t ifd = t.get(4, 4);
  if (t.get(2, 2) != 42 || ifd + 2 > tiff.size()) return {};
  const size_t count = t.get(ifd, 2);
  const size_t entries = ifd + 2;
  if (entries + count * 12 + 4 > tiff.size()) return {};
  const uint32_t next_ifd = t.get(entries + count * 12, 4);
  // Copied out first: the appends below may move the buffer.
  const std::vector<uint8_t> old_entries(
      tiff.begin() + static_cast<std::ptrdiff_t>(entries),
      tiff.begin() + static_cast<std::ptrdiff_t>(entries + count * 12));
  tiff.reserve(tiff.size() + profile.size() + (count + 1) * 12 + 8);
  if (tiff.size() % 2) tiff.push_back(0);  // values start on a word boundary
  const auto profile_at = static_cast<uint32_t>(tiff.size());
  tiff.insert(tiff.end(), profile.begin(), profile.end());
  if (tiff.size() % 2) tiff.push_back(0);
  const auto new_ifd = static_cast<uint32_t>(tiff.size());
  t.append(static_cast<uint32_t>(count + 1), 2);
  bool placed = false;
  for (size_t i = 0; i <= count; ++i) {
    const auto entry = old_entries.begin() + static_cast<std::ptrdiff_t>(i * 12);
    // Tags stay in ascending order, as readers expect; the profile's goes in
    // before the first larger one (the encoder writes none of its own).
    if (!placed && (i == count || t.get_from(&*entry, 2) > kIccTag)) {
      t.append(kIccTag, 2);
      t.append(kTypeUndefined, 2);
      t.append(static_cast<uint32_t>(profile.size()), 4);
      t.append(profile_at, 4);
      placed = true;
    }
    if (i == count) break;
    tiff.insert(tiff.end(), entry, entry + 12);
  }
  t.append(next_ifd, 4);
  t.put(4, new_ifd, 4);
  return tiff;
}

}  // namespace

std::vector<uint8_t> with_icc_profile(std::vector<uint8_t> encoded,
                                      const std::vector<uint8_t>& profile, const char* name) {
  if (profile.empty()) return {};
  if (starts_with(encoded, {0xFF, 0xD8})) return jpeg_with_profile(encoded, profile);
  if (starts_with(encoded, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}))
    return png_with_profile(encoded, profile, name);
  if (starts_with(encoded, {'I', 'I', 42, 0}) || starts_with(encoded, {'M', 'M', 0, 42}))
    return tiff_with_profile(std::move(encoded), profile);
  return encoded;
}

}  // namespace brumelin
