// Sizes read from image headers before decoding, and the refusal of images
// that declare far more pixels than any photo has.
#include "io/image_header.h"

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>

#include "brumelin.h"
#include "io/image_decode.h"
#include "phash.h"
#include "service_files.h"

namespace brumelin {
namespace {

using service_files::photo;
using service_files::read_bytes;
using service_files::ScratchDir;
using service_files::write_bytes;

// Writes the most significant byte first: 32000 is 0x7D00 and becomes 00 00 7D 00. The bytes are
// overwritten in place, so b must already reach at + 4.
void put_be32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}
// Writes the lowest n bytes of v, least significant first: 20000 is 0x4E20 and becomes 20 4E 00 00
// for n = 4.
void put_le(std::vector<uint8_t>& b, size_t at, uint32_t v, int n) {
  for (int i = 0; i < n; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t crc32_of(const uint8_t* data, size_t n) {
  uint32_t crc = 0xFFFFFFFF;
  for (size_t i = 0; i < n; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = crc >> 1 ^ (0xEDB88320 & (0 - (crc & 1)));
  }
  return ~crc;
}

// A real file of the format whose header is made to claim width x height
// (a PNG's with the checksum libpng checks made right again).
std::vector<uint8_t> claiming(const std::string& sample, uint32_t width, uint32_t height) {
  std::vector<uint8_t> b = read_bytes(photo(sample));
  const std::string ext = sample.substr(sample.rfind('.'));
  if (ext == ".png") {
    put_be32(b, 16, width);
    put_be32(b, 20, height);
    put_be32(b, 29, crc32_of(b.data() + 12, 17));
  } else if (ext == ".bmp") {
    put_le(b, 18, width, 4);
    put_le(b, 22, height, 4);
  }
  return b;
}

TEST(DeclaredSize, MatchesWhatTheDecoderDeliversForEverySample) {
  for (const char* sample :
       {"jpeg/sony_dsc-hx5v_gps.jpg", "jpeg/canon_sx60_pair_hdr_off.jpg",
        "jpeg/olympus_e-p3_lens.jpg", "other/htc_desire_gps.webp",
        "other/nikon_coolpix_p7000_exif.webp", "other/nikon_p6000_derived.bmp",
        "other/nikon_p6000_derived_exif.png", "other/nikon_p6000_derived_exif.tif",
        "other/png_exif_chunk_after_idat.png"}) {
    SCOPED_TRACE(sample);
    const std::vector<uint8_t> bytes = read_bytes(photo(sample));
    const cv::Mat decoded =
        cv::imdecode(bytes, cv::IMREAD_UNCHANGED | cv::IMREAD_IGNORE_ORIENTATION);
    const std::optional<DeclaredSize> size = declared_size(bytes);
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(size->width, decoded.cols);
    EXPECT_EQ(size->height, decoded.rows);
    EXPECT_EQ(size_refusal(bytes), "");
  }
  for (const std::vector<uint8_t>& nothing :
       std::vector<std::vector<uint8_t>>{{},
                                         {0xFF, 0xD8},
                                         {0xFF, 0xD8, 0xFF, 0xC0, 0x00},
                                         {'B', 'M', 0},
                                         {'R', 'I', 'F', 'F'},
                                         {'I', 'I', 42, 0}})
    EXPECT_FALSE(declared_size(nothing).has_value()) << nothing.size();
}

TEST(DeclaredSize, AnAbsurdSizeIsRefusedBeforeDecoding) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::string refusal;
  };
  const Case cases[] = {
      {"jpeg claiming 30000 x 30000", read_bytes(photo("hostile/jpeg_claims_30000x30000.jpg")),
       "image too large: its header declares 30000 x 30000 pixels, over 200 megapixels"},
      {"png claiming 32000 x 32000", claiming("other/nikon_p6000_derived_exif.png", 32000, 32000),
       "image too large: its header declares 32000 x 32000 pixels, over 200 megapixels"},
      {"bmp claiming 20000 x 10001", claiming("other/nikon_p6000_derived.bmp", 20000, 10001),
       "image too large: its header declares 20000 x 10001 pixels, over 200 megapixels"},
      {"bmp at exactly the limit", claiming("other/nikon_p6000_derived.bmp", 20000, 10000), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(size_refusal(c.bytes), c.refusal);
    if (c.refusal.empty()) continue;
    ScratchDir dir;
    const std::string path = dir.file(std::string("bomb") + (c.name[0] == 'j'   ? ".jpg"
                                                             : c.name[0] == 'p' ? ".png"
                                                                                : ".bmp"));
    write_bytes(path, c.bytes);
    EngineContext* ctx = brumelin_create_context();
    EXPECT_EQ(brumelin_load_arw(ctx, path.c_str(), 1), -1);
    EXPECT_EQ(std::string(brumelin_last_error(ctx)), c.refusal + ": " + path);
    brumelin_destroy_context(ctx);
  }
}

std::vector<uint8_t> encoded(const char* ext, const std::vector<int>& params = {}) {
  std::vector<uint8_t> bytes;
  cv::imencode(ext, cv::Mat(16, 16, CV_8UC3, cv::Scalar(40, 120, 200)), bytes, params);
  return bytes;
}

// A JPEG whose frame header claims width x height, with `stray` bytes after
// its first segment: libjpeg skips them with a warning and decodes on.
std::vector<uint8_t> jpeg_claiming(uint16_t width, uint16_t height, size_t stray) {
  std::vector<uint8_t> b = encoded(".jpg");
  for (size_t at = 2; at + 9 < b.size(); at += 2 + (b[at + 2] << 8 | b[at + 3])) {
    if (b[at + 1] != 0xC0) continue;
    b[at + 5] = static_cast<uint8_t>(height >> 8), b[at + 6] = static_cast<uint8_t>(height);
    b[at + 7] = static_cast<uint8_t>(width >> 8), b[at + 8] = static_cast<uint8_t>(width);
    break;
  }
  const size_t after_first_segment = 4 + (b[4] << 8 | b[5]);
  b.insert(b.begin() + static_cast<std::ptrdiff_t>(after_first_segment), stray, 0x00);
  return b;
}

// A lossless WebP whose header claims width x height (at most 16384 each).
std::vector<uint8_t> webp_claiming(uint32_t width, uint32_t height) {
  std::vector<uint8_t> b = encoded(".webp", {cv::IMWRITE_WEBP_QUALITY, 101});
  const uint32_t bits = (b[21] | b[22] << 8 | b[23] << 16 | uint32_t{b[24]} << 24) & 0xF0000000;
  put_le(b, 21, bits | (width - 1) | (height - 1) << 14, 4);
  return b;
}

// A BigTIFF of one grey strip whose directory claims width x height.
std::vector<uint8_t> bigtiff_claiming(uint32_t width, uint32_t height) {
  struct Entry {
    uint16_t tag, type;
    uint32_t value;
  };
  const Entry entries[] = {{256, 4, width}, {257, 4, height}, {258, 3, 8},
                           {259, 3, 1},     {262, 3, 1},      {273, 4, 16},
                           {277, 3, 1},     {278, 4, height}, {279, 4, 1}};
  std::vector<uint8_t> b = {'I', 'I', 0x2B, 0, 8, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0};
  b.resize(16 + 8 + 20 * std::size(entries) + 8);
  put_le(b, 16, std::size(entries), 4);
  for (size_t i = 0; i < std::size(entries); ++i) {
    const size_t at = 24 + 20 * i;
    put_le(b, at, entries[i].tag, 2);
    put_le(b, at + 2, entries[i].type, 2);
    put_le(b, at + 4, 1, 4);
    put_le(b, at + 12, entries[i].value, 4);
  }
  return b;
}

// An OS/2 bitmap (the 12-byte header with 16-bit sizes) of 24-bit pixels.
std::vector<uint8_t> os2_bitmap(uint16_t width, uint16_t height, size_t rows_stored) {
  const size_t row = (3 * size_t{width} + 3) / 4 * 4;
  std::vector<uint8_t> b(26 + row * rows_stored, 0x60);
  b[0] = 'B', b[1] = 'M';
  put_le(b, 2, static_cast<uint32_t>(b.size()), 4);
  put_le(b, 6, 0, 4);
  put_le(b, 10, 26, 4);
  put_le(b, 14, 12, 4);
  put_le(b, 18, width, 2);
  put_le(b, 20, height, 2);
  put_le(b, 22, 1, 2);
  put_le(b, 24, 24, 2);
  return b;
}

// Each format's header as its decoder reads it, where our own reading of
// the bytes once differed: every route that decodes an ordinary image
// (loading, the thumbnail, the hash, a raw's embedded JPEG preview) refuses
// the absurd ones before decoding, and decodes the sound ones.
TEST(DeclaredSize, EveryRouteRefusesWhatTheDecoderWouldMakeTooLarge) {
  struct Case {
    const char* name;
    const char* file;
    std::vector<uint8_t> bytes;
    const char* declares;  // "" when it must decode
  };
  const Case cases[] = {
      {"jpeg with stray bytes after its first segment", "stray.jpg", jpeg_claiming(30000, 30000, 3),
       "30000 x 30000"},
      {"jpeg with nothing stray", "plain.jpg", jpeg_claiming(30000, 30000, 0), "30000 x 30000"},
      {"sound jpeg with stray bytes", "small.jpg", jpeg_claiming(16, 16, 3), ""},
      {"png with its checksum right", "claims.png",
       claiming("other/nikon_p6000_derived_exif.png", 20000, 10001), "20000 x 10001"},
      {"lossless webp", "claims.webp", webp_claiming(16384, 16384), "16384 x 16384"},
      {"big tiff", "claims.tif", bigtiff_claiming(30000, 30000), "30000 x 30000"},
      {"os/2 bitmap claiming", "claims.bmp", os2_bitmap(30000, 30000, 1), "30000 x 30000"},
      {"sound os/2 bitmap", "small.bmp", os2_bitmap(4, 2, 2), ""},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file(c.file);
    write_bytes(path, c.bytes);
    const std::string refusal = *c.declares ? std::string("image too large: its header declares ") +
                                                  c.declares + " pixels, over 200 megapixels"
                                            : "";
    EXPECT_EQ(size_refusal(c.bytes), refusal);
    EngineContext* ctx = brumelin_create_context();
    const int32_t loaded = brumelin_load_arw(ctx, path.c_str(), 1);
    const std::string error = brumelin_last_error(ctx);
    brumelin_destroy_context(ctx);
    uint8_t* thumb = nullptr;
    int32_t thumb_size = 0;
    const int32_t thumbnailed = brumelin_extract_thumbnail(path.c_str(), &thumb, &thumb_size);
    brumelin_free_thumb(thumb);
    uint64_t hash = 1;
    const int32_t hashed = brumelin_phash(path.c_str(), &hash);
    const bool preview_decoded =
        !decode_reduced(c.bytes, cv::IMREAD_GRAYSCALE, kHashPreShrinkLongEdge).empty();
    if (refusal.empty()) {
      EXPECT_EQ(loaded, 0) << error;
      EXPECT_EQ(thumbnailed, 0);
      EXPECT_EQ(hashed, 0);
      EXPECT_TRUE(preview_decoded);
    } else {
      EXPECT_EQ(loaded, -1);
      EXPECT_EQ(error, refusal + ": " + path);
      EXPECT_EQ(thumbnailed, -1);
      EXPECT_EQ(hashed, -1);
      EXPECT_FALSE(preview_decoded);
    }
  }
}

// The image decoder also reads formats whose size nothing here reads (a
// pixel map, JPEG 2000, Radiance), some compressed so that a small file makes
// a vast picture: under a photo's name they are not decoded at all.
TEST(DeclaredSize, AFormatWithoutAKnownSizeIsNotDecoded) {
  const std::vector<uint8_t> pixel_map = encoded(".ppm");
  ASSERT_FALSE(cv::imdecode(pixel_map, cv::IMREAD_COLOR).empty());
  EXPECT_FALSE(declared_size(pixel_map).has_value());
  ScratchDir dir;
  const std::string path = dir.file("pixel_map.png");
  write_bytes(path, pixel_map);
  EngineContext* ctx = brumelin_create_context();
  EXPECT_EQ(brumelin_load_arw(ctx, path.c_str(), 1), -1);
  EXPECT_EQ(std::string(brumelin_last_error(ctx)), "OpenCV could not read: " + path);
  brumelin_destroy_context(ctx);
  uint64_t hash = 1;
  EXPECT_EQ(brumelin_phash(path.c_str(), &hash), -1);
}

}  // namespace
}  // namespace brumelin
