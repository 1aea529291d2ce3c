// Sizes read from image headers before decoding, and the refusal of images
// that declare far more pixels than any photo has.
#include "image_header.h"

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>

#include "brumelin.h"
#include "loader.h"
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

// A real file of the format whose header is made to claim width x height.
std::vector<uint8_t> claiming(const std::string& sample, uint32_t width, uint32_t height) {
  std::vector<uint8_t> b = read_bytes(photo(sample));
  const std::string ext = sample.substr(sample.rfind('.'));
  // In a PNG the width follows the 8-byte signature and the length and type of the first chunk, 4
  // bytes each, hence offset 16.
  if (ext == ".png") {
    put_be32(b, 16, width);
    put_be32(b, 20, height);
  } else if (ext == ".bmp") {
    // In a BMP a 14-byte file header and the 4-byte size of the info header come before the width,
    // hence offset 18.
    put_le(b, 18, width, 4);
    put_le(b, 22, height, 4);
  }
  // A sample with another extension comes back unchanged, so a new format needs its own branch
  // above.
  return b;
}

TEST(DeclaredSize, MatchesWhatTheDecoderDeliversForEverySample) {
  for (const char* sample :
       {"jpeg/sony_dsc-hx5v_gps.jpg", "jpeg/canon_sx60_pair_hdr_off.jpg", "jpeg/olympus_e-p3_lens.jpg",
        "other/htc_desire_gps.webp", "other/nikon_coolpix_p7000_exif.webp", "other/nikon_p6000_derived.bmp",
        "other/nikon_p6000_derived_exif.png", "other/nikon_p6000_derived_exif.tif",
        "other/png_exif_chunk_after_idat.png"}) {
    SCOPED_TRACE(sample);
    const std::vector<uint8_t> bytes = read_bytes(photo(sample));
    // The header gives the size as stored. Turning the picture by its orientation tag could swap
    // width and height and break the comparison.
    const cv::Mat decoded = cv::imdecode(bytes, cv::IMREAD_UNCHANGED | cv::IMREAD_IGNORE_ORIENTATION);
    const std::optional<DeclaredSize> size = declared_size(bytes);
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(size->width, decoded.cols);
    EXPECT_EQ(size->height, decoded.rows);
    EXPECT_EQ(size_refusal(bytes), "");
  }
  // These inputs begin like a known format, or are empty, but end before any size. They must yield
  // no value instead of a read past the end.
  for (const std::vector<uint8_t>& nothing : std::vector<std::vector<uint8_t>>{
           {}, {0xFF, 0xD8}, {0xFF, 0xD8, 0xFF, 0xC0, 0x00}, {'B', 'M', 0}, {'R', 'I', 'F', 'F'}, {'I', 'I', 42, 0}})
    EXPECT_FALSE(declared_size(nothing).has_value()) << nothing.size();
}

// The limit itself is allowed: 20000 x 10000 is exactly 200 million pixels and passes, while one
// more row, 200,020,000 pixels, is refused.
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
    // An accepted size has no refusal for the load to report, so that case ends here.
    if (c.refusal.empty()) continue;
    ScratchDir dir;
    // The extension follows the first letter of the case name, with .bmp as the fallback. A new
    // case must be named accordingly, or its bytes get the wrong extension.
    const std::string path = dir.file(std::string("bomb") + (c.name[0] == 'j' ? ".jpg" : c.name[0] == 'p' ? ".png" : ".bmp"));
    write_bytes(path, c.bytes);
    EngineContext* ctx = brumelin_create_context();
    // EXPECT instead of ASSERT lets a failing check carry on to the destroy call below, which this
    // raw pointer needs.
    EXPECT_EQ(brumelin_load_arw(ctx, path.c_str(), 1), -1);
    EXPECT_EQ(std::string(brumelin_last_error(ctx)), c.refusal + ": " + path);
    brumelin_destroy_context(ctx);
  }
}

}  // namespace
}  // namespace brumelin
