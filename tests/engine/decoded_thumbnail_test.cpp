// Raws whose camera stored no usable preview get a thumbnail and a hash from
// their own pixels through the "or decode" exports, while the exports of the
// embedded preview keep their results.
#include <gtest/gtest.h>

#include <bit>
#include <opencv2/imgcodecs.hpp>

#include "brumelin.h"
#include "service_files.h"

using service_files::photo;

namespace {

struct Block {
  int32_t rc = 0;
  std::vector<uint8_t> bytes;
};

Block thumbnail_or_decode(const std::string& path, int32_t long_edge) {
  uint8_t* block = nullptr;
  int32_t size = 0;
  Block out;
  out.rc = brumelin_thumbnail_or_decode(path.c_str(), long_edge, &block, &size);
  if (block) out.bytes.assign(block, block + size);
  brumelin_free_thumb(block);
  return out;
}

Block extract(const std::string& path) {
  uint8_t* block = nullptr;
  int32_t size = 0;
  Block out;
  out.rc = brumelin_extract_thumbnail(path.c_str(), &block, &size);
  if (block) out.bytes.assign(block, block + size);
  brumelin_free_thumb(block);
  return out;
}

struct Hash {
  int32_t rc = 0;
  uint64_t value = 0;
};

Hash hash_of(int32_t (*export_fn)(const char*, uint64_t*), const std::string& path) {
  Hash h;
  h.rc = export_fn(path.c_str(), &h.value);
  return h;
}

struct NoPreviewRaw {
  const char* file;
  int width, height;   // of the raw as LibRaw decodes it
  const char* source;  // the photo it was made from, when there is one
};

// The three sample raws that carry no embedded preview.
const NoPreviewRaw kNoPreview[] = {
    {"raw/real/blackmagic_pocket4k_cinemadng.dng", 4128, 2176, nullptr},
    {"raw/real/canon550d_magiclantern_colorchart.dng", 1734, 1156, nullptr},
    {"raw/generated/gen_grbg_12bit_nopreview.dng", 960, 720, "jpeg/olympus_e-p3_lens.jpg"},
};

class NoPreview : public ::testing::TestWithParam<NoPreviewRaw> {};

TEST_P(NoPreview, TheOldExportsStillReportTheMissingPreview) {
  const std::string path = photo(GetParam().file);
  EXPECT_LT(extract(path).rc, 0);
  const Hash h = hash_of(brumelin_phash, path);
  EXPECT_LT(h.rc, 0);
  EXPECT_EQ(h.value, 0u);
}

TEST_P(NoPreview, GetsAThumbnailOfItsOwnPixelsAtTheAskedSize) {
  const NoPreviewRaw& raw = GetParam();
  for (int32_t edge : {256, 512}) {
    SCOPED_TRACE(edge);
    const Block t = thumbnail_or_decode(photo(raw.file), edge);
    ASSERT_EQ(t.rc, BRUMELIN_OK);
    const cv::Mat picture = cv::imdecode(t.bytes, cv::IMREAD_COLOR);
    ASSERT_FALSE(picture.empty());
    // The long edge as asked, never more than the half-size decode has,
    // the raw's shape kept.
    EXPECT_EQ(std::max(picture.cols, picture.rows),
              std::min(edge, std::max(raw.width, raw.height) / 2));
    EXPECT_NEAR(double(picture.cols) / picture.rows, double(raw.width) / raw.height, 0.02);
    // A picture, not a black or flat tile.
    cv::Scalar mean, deviation;
    cv::meanStdDev(picture, mean, deviation);
    EXPECT_GT(mean[1], 10.0);
    EXPECT_GT(deviation[1], 5.0);
  }
}

TEST_P(NoPreview, GetsAHashCloseToThePhotoItWasMadeFrom) {
  const NoPreviewRaw& raw = GetParam();
  const Hash h = hash_of(brumelin_phash_or_decode, photo(raw.file));
  ASSERT_EQ(h.rc, BRUMELIN_OK);
  EXPECT_NE(h.value, 0u);
  if (!raw.source) return;
  const Hash source = hash_of(brumelin_phash, photo(raw.source));
  ASSERT_EQ(source.rc, BRUMELIN_OK);
  EXPECT_LE(std::popcount(h.value ^ source.value), 10);
}

INSTANTIATE_TEST_SUITE_P(SampleRaws, NoPreview, ::testing::ValuesIn(kNoPreview));

// Where there is a preview (JPEG, bitmap) or an ordinary image, the new exports
// answer as the old ones do: the same bytes for raws, the same hash.
class WithPreview : public ::testing::TestWithParam<const char*> {};

TEST_P(WithPreview, AnswersAsTheEmbeddedPreviewExports) {
  const std::string path = photo(GetParam());
  EXPECT_EQ(hash_of(brumelin_phash_or_decode, path).value, hash_of(brumelin_phash, path).value);
  const Block old_way = extract(path);
  const Block new_way = thumbnail_or_decode(path, 256);
  ASSERT_EQ(old_way.rc, BRUMELIN_OK);
  ASSERT_EQ(new_way.rc, BRUMELIN_OK);
  EXPECT_EQ(new_way.bytes, old_way.bytes);
}

INSTANTIATE_TEST_SUITE_P(SampleRaws, WithPreview,
                         ::testing::Values("raw/generated/gen_kitchen_rggb_jpegpreview_gps.dng",
                                           "raw/generated/gen_bggr_rgbthumb_orient6.dng",
                                           "raw/real/nikon_coolscan_iv_scanner_rgb.nef"));

TEST(ThumbnailOrDecode, OrdinaryImagesAreShrunkToTheAskedEdge) {
  const Block t = thumbnail_or_decode(photo("jpeg/olympus_e-p3_lens.jpg"), 512);
  ASSERT_EQ(t.rc, BRUMELIN_OK);
  const cv::Mat picture = cv::imdecode(t.bytes, cv::IMREAD_COLOR);
  EXPECT_EQ(std::max(picture.cols, picture.rows), 512);
}

TEST(ThumbnailOrDecode, FilesThatDoNotDecodeStillFail) {
  for (const char* file :
       {"raw/bad/empty_zero_bytes.nef", "raw/bad/exiftool_sigma_dp2_stripped.x3f"}) {
    SCOPED_TRACE(file);
    const Block t = thumbnail_or_decode(photo(file), 256);
    EXPECT_LT(t.rc, 0);
    EXPECT_TRUE(t.bytes.empty());
    EXPECT_LT(hash_of(brumelin_phash_or_decode, photo(file)).rc, 0);
  }
  EXPECT_EQ(brumelin_thumbnail_or_decode(nullptr, 256, nullptr, nullptr), BRUMELIN_ERR);
  EXPECT_EQ(brumelin_phash_or_decode(nullptr, nullptr), BRUMELIN_ERR);
}

}  // namespace
