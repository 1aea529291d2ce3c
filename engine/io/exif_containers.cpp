// Chunk and box walking for PNG, WebP and CR3. Every length is checked
// against what is left of the file before it is followed: the files that
// reach a photo browser are often cut short or made to break readers.
#include "io/exif_containers.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <string_view>

namespace brumelin {

namespace {

// An EXIF block larger than this is no camera's; a chunk claiming more is damage.
constexpr uint64_t kMaxExifBytes = 16u << 20;

uint32_t big_endian32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

uint32_t little_endian32(const uint8_t* p) {
  return uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
}

// A file read by offset; every read says whether all its bytes were there.
class FileReader {
 public:
  explicit FileReader(const std::string& path) : in_(path, std::ios::binary) {
    if (in_) {
      in_.seekg(0, std::ios::end);
      size_ = static_cast<uint64_t>(std::max<std::streamoff>(0, in_.tellg()));
    }
  }
  uint64_t size() const { return size_; }  // 0 when the file did not open
  bool read(uint64_t offset, void* into, uint64_t count) {
    if (offset > size_ || count > size_ - offset) return false;
    in_.clear();
    in_.seekg(static_cast<std::streamoff>(offset));
    in_.read(static_cast<char*>(into), static_cast<std::streamsize>(count));
    return static_cast<uint64_t>(in_.gcount()) == count;
  }
  std::vector<uint8_t> bytes(uint64_t offset, uint64_t count) {
    if (count > kMaxExifBytes) return {};
    std::vector<uint8_t> out(count);
    if (!read(offset, out.data(), count)) return {};
    return out;
  }

 private:
  std::ifstream in_;
  uint64_t size_ = 0;
};

bool starts_as_tiff(const std::vector<uint8_t>& b) {
  return b.size() >= 8 && ((b[0] == 'I' && b[1] == 'I' && b[2] == 42 && b[3] == 0) ||
                           (b[0] == 'M' && b[1] == 'M' && b[2] == 0 && b[3] == 42));
}

// Writers disagree on whether the APP1 header "Exif\0\0" belongs in the chunk.
std::vector<uint8_t> tiff_only(std::vector<uint8_t> block) {
  static constexpr uint8_t kApp1Header[] = {'E', 'x', 'i', 'f', 0, 0};
  if (block.size() >= 6 && std::memcmp(block.data(), kApp1Header, 6) == 0)
    block.erase(block.begin(), block.begin() + 6);
  return starts_as_tiff(block) ? block : std::vector<uint8_t>{};
}

// ---- PNG ---------------------------------------------------------------------

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::vector<uint8_t> inflated(const uint8_t* data, size_t size) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return {};
  stream.next_in = const_cast<Bytef*>(data);
  stream.avail_in = static_cast<uInt>(size);
  std::vector<uint8_t> out;
  std::array<uint8_t, 16384> buffer;
  int status = Z_OK;
  while (status == Z_OK && out.size() <= 2 * kMaxExifBytes) {
    stream.next_out = buffer.data();
    stream.avail_out = buffer.size();
    status = inflate(&stream, Z_NO_FLUSH);
    out.insert(out.end(), buffer.data(), buffer.data() + (buffer.size() - stream.avail_out));
  }
  inflateEnd(&stream);
  return status == Z_STREAM_END ? out : std::vector<uint8_t>{};
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "\nexif\n    1234\n" then the bytes as hex digits over many lines.
std::vector<uint8_t> raw_profile_bytes(std::string_view text) {
  size_t at = 0;
  for (int line = 0; line < 3 && at != std::string_view::npos; ++line)
    at = text.find('\n', at + (line == 0 ? 0 : 1));
  if (at == std::string_view::npos) return {};
  std::vector<uint8_t> out;
  int high = -1;
  for (const char c : text.substr(at)) {
    const int digit = hex_digit(c);
    if (digit < 0) continue;
    if (high < 0) {
      high = digit;
    } else {
      out.push_back(static_cast<uint8_t>(high << 4 | digit));
      high = -1;
    }
  }
  return out;
}

bool is_raw_exif_profile(std::string_view keyword) {
  return keyword == "Raw profile type exif" || keyword == "Raw profile type APP1";
}

// The text of a tEXt, zTXt or iTXt chunk whose keyword names an EXIF profile.
std::vector<uint8_t> profile_text(std::string_view type, const std::vector<uint8_t>& chunk) {
  const auto* begin = chunk.data();
  const auto* end = begin + chunk.size();
  const auto* nul = std::find(begin, end, uint8_t{0});
  if (nul == end ||
      !is_raw_exif_profile({reinterpret_cast<const char*>(begin), size_t(nul - begin)}))
    return {};
  const uint8_t* text = nul + 1;
  if (type == "tEXt") return {text, end};
  if (type == "zTXt") {
    if (text >= end) return {};
    return inflated(text + 1, size_t(end - text - 1));  // after the compression method
  }
  // iTXt: compressed flag, method, then language and translated keyword, each NUL-ended.
  if (end - text < 2) return {};
  const bool compressed = text[0] != 0;
  const uint8_t* rest = text + 2;
  for (int skip = 0; skip < 2 && rest < end; ++skip) rest = std::find(rest, end, uint8_t{0}) + 1;
  if (rest > end) return {};
  return compressed ? inflated(rest, size_t(end - rest)) : std::vector<uint8_t>(rest, end);
}

// ---- CR3 (ISO base media boxes) ---------------------------------------------

struct Box {
  uint64_t body;  // offset of the content
  uint64_t end;
  std::array<char, 4> type;
};

// The boxes between `begin` and `end`, stopping at the first damaged header.
std::vector<Box> boxes_in(FileReader& file, uint64_t begin, uint64_t end) {
  std::vector<Box> boxes;
  uint64_t at = begin;
  while (at + 8 <= end) {
    uint8_t header[16];
    if (!file.read(at, header, 8)) break;
    uint64_t size = big_endian32(header);
    uint64_t header_size = 8;
    if (size == 1) {
      if (!file.read(at + 8, header + 8, 8)) break;
      size = uint64_t{big_endian32(header + 8)} << 32 | big_endian32(header + 12);
      header_size = 16;
    } else if (size == 0) {
      size = end - at;
    }
    if (size < header_size || size > end - at) break;
    Box box{at + header_size, at + size, {}};
    std::memcpy(box.type.data(), header + 4, 4);
    boxes.push_back(box);
    at += size;
  }
  return boxes;
}

const Box* find_box(const std::vector<Box>& boxes, std::string_view type) {
  for (const Box& box : boxes)
    if (std::string_view(box.type.data(), 4) == type) return &box;
  return nullptr;
}

constexpr uint8_t kCanonMetadataUuid[16] = {0x85, 0xc0, 0xb6, 0x87, 0x82, 0x0f, 0x11, 0xe0,
                                            0x81, 0x11, 0xf4, 0xce, 0x46, 0x2b, 0x6a, 0x48};

}  // namespace

ContainerKind container_kind_of(const std::vector<uint8_t>& b) {
  if (b.size() >= 8 && std::memcmp(b.data(), kPngSignature, 8) == 0) return ContainerKind::png;
  if (b.size() >= 12 && std::memcmp(b.data(), "RIFF", 4) == 0 &&
      std::memcmp(b.data() + 8, "WEBP", 4) == 0)
    return ContainerKind::webp;
  if (b.size() >= 12 && std::memcmp(b.data() + 4, "ftypcrx ", 8) == 0) return ContainerKind::cr3;
  return ContainerKind::other;
}

std::vector<uint8_t> png_exif_tiff(const std::string& path) {
  FileReader file(path);
  std::vector<uint8_t> from_text;
  for (uint64_t at = 8; at + 12 <= file.size();) {
    uint8_t header[8];
    if (!file.read(at, header, 8)) break;
    const uint64_t length = big_endian32(header);
    const std::string_view type(reinterpret_cast<const char*>(header + 4), 4);
    if (type == "IEND") break;
    const bool text = type == "tEXt" || type == "zTXt" || type == "iTXt";
    if (type == "eXIf") {
      // The chunk the format defines for it wins over any older text form.
      if (std::vector<uint8_t> tiff = tiff_only(file.bytes(at + 8, length)); !tiff.empty())
        return tiff;
    } else if (text && from_text.empty()) {
      const std::vector<uint8_t> t = profile_text(type, file.bytes(at + 8, length));
      from_text = tiff_only(raw_profile_bytes({reinterpret_cast<const char*>(t.data()), t.size()}));
    }
    at += 12 + length;
  }
  return from_text;
}

std::vector<uint8_t> webp_exif_tiff(const std::string& path) {
  FileReader file(path);
  uint8_t riff[12];
  if (!file.read(0, riff, 12)) return {};
  const uint64_t end = std::min<uint64_t>(file.size(), uint64_t{little_endian32(riff + 4)} + 8);
  for (uint64_t at = 12; at + 8 <= end;) {
    uint8_t header[8];
    if (!file.read(at, header, 8)) break;
    const uint64_t length = little_endian32(header + 4);
    if (std::memcmp(header, "EXIF", 4) == 0) return tiff_only(file.bytes(at + 8, length));
    at += 8 + length + (length & 1);  // chunks are padded to an even length
  }
  return {};
}

std::optional<Cr3ExifBoxes> cr3_exif_boxes(const std::string& path) {
  FileReader file(path);
  const std::vector<Box> top = boxes_in(file, 0, file.size());
  const Box* moov = find_box(top, "moov");
  if (!moov) return std::nullopt;
  for (const Box& box : boxes_in(file, moov->body, moov->end)) {
    uint8_t uuid[16];
    if (std::string_view(box.type.data(), 4) != "uuid" || box.end - box.body < 16 ||
        !file.read(box.body, uuid, 16) || std::memcmp(uuid, kCanonMetadataUuid, 16) != 0)
      continue;
    const std::vector<Box> inner = boxes_in(file, box.body + 16, box.end);
    const auto tiff_of = [&](std::string_view type) {
      const Box* b = find_box(inner, type);
      return b ? tiff_only(file.bytes(b->body, b->end - b->body)) : std::vector<uint8_t>{};
    };
    Cr3ExifBoxes found{tiff_of("CMT1"), tiff_of("CMT2"), tiff_of("CMT4")};
    if (found.ifd0.empty() && found.exif.empty()) return std::nullopt;
    return found;
  }
  return std::nullopt;
}

}  // namespace brumelin
