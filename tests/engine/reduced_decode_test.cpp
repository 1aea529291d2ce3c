// Thumbnails and hashes of large JPEGs and WebPs come from the decoder's own
// reduced scale instead of a full decode: against the full decode they must
// keep their size and orientation, stay within a few levels, and move the
// hash by at most two bits (on these photos it has not moved at all). Raw
// files are hashed from their embedded JPEG preview the same way (the Sony
// sample's hash moves by two bits).
#include <gtest/gtest.h>

#include <bit>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "brumelin.h"
#include "io/image_decode.h"
#include "io/thumbnail.h"
#include "phash.h"
#include "service_files.h"

using service_files::photo;
using service_files::ScratchDir;

namespace brumelin {
namespace {

// What the decoder gives without any reduction, shrunk afterwards.
cv::Mat full_decode_capped(const std::string& path, int flag, int cap) {
  return cap_long_edge(decode_file(path, flag), cap);
}

double mean_difference(const cv::Mat& a, const cv::Mat& b) {
  cv::Mat diff;
  cv::absdiff(a, b, diff);
  const cv::Scalar per_channel = cv::mean(diff);
  return (per_channel[0] + per_channel[1] + per_channel[2]) / a.channels();
}

std::string sample_name(const ::testing::TestParamInfo<const char*>& info) {
  std::string name = info.param;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

class SamplePhoto : public ::testing::TestWithParam<const char*> {};

TEST_P(SamplePhoto, ThumbnailPixelsMatchTheFullDecode) {
  const std::string path = photo(GetParam());
  const cv::Mat full = full_decode_capped(path, cv::IMREAD_COLOR, kThumbnailLongEdge);
  const cv::Mat fast = decode_capped(path, cv::IMREAD_COLOR, kThumbnailLongEdge);
  ASSERT_FALSE(full.empty());
  ASSERT_EQ(fast.size(), full.size());
  ASSERT_EQ(fast.type(), full.type());
  // Measured at most 1.15 levels on these photos; a shifted or turned
  // picture differs by tens.
  EXPECT_LE(mean_difference(fast, full), 1.5);
}

TEST_P(SamplePhoto, HashMovesAtMostTwoBits) {
  const std::string path = photo(GetParam());
  const uint64_t full =
      hash_of_grey(full_decode_capped(path, cv::IMREAD_GRAYSCALE, kHashPreShrinkLongEdge));
  uint64_t fast = 0;
  ASSERT_EQ(brumelin_phash(path.c_str(), &fast), 0);
  EXPECT_LE(std::popcount(full ^ fast), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Photos, SamplePhoto,
    ::testing::Values(
        "jpeg/canon_sx60_pair_hdr_off.jpg", "jpeg/canon_sx60_pair_hdr_on.jpg",
        "jpeg/google_pixel_fullres_gps.jpg", "jpeg/htc_t-mobile_g1_tahoe_gps.jpg",
        "jpeg/nikon_coolpix_p6000_gps.jpg", "jpeg/nikon_coolpix_p6000_gps_derived_half_q60.jpg",
        "jpeg/olympus_e-p3_lens.jpg", "jpeg/olympus_em1ii_bracket_1.jpg",
        "jpeg/olympus_em1ii_bracket_2.jpg", "jpeg/olympus_em1ii_bracket_3.jpg",
        "jpeg/sony_dsc-hx5v_gps.jpg", "jpeg/orientation/landscape_orient1.jpg",
        "jpeg/orientation/landscape_orient3.jpg", "jpeg/orientation/landscape_orient6.jpg",
        "jpeg/orientation/landscape_orient8.jpg", "jpeg/orientation/portrait_orient6.jpg",
        "other/htc_desire_gps.webp", "other/nikon_coolpix_p7000_exif.webp",
        "other/nikon_p6000_derived.bmp", "other/nikon_p6000_derived_exif.png",
        "other/nikon_p6000_derived_exif.tif", "other/png_exif_chunk_after_idat.png"),
    sample_name);

class SampleRaw : public ::testing::TestWithParam<const char*> {};

TEST_P(SampleRaw, PreviewHashMovesAtMostTwoBits) {
  const std::string path = photo(GetParam());
  const EmbeddedPreview preview = read_embedded_preview(path);
  ASSERT_EQ(preview.code, 0);
  ASSERT_FALSE(preview.jpeg.empty());
  const uint64_t full = hash_of_grey(cv::imdecode(preview.jpeg, cv::IMREAD_GRAYSCALE));
  uint64_t fast = 0;
  ASSERT_EQ(brumelin_phash(path.c_str(), &fast), 0);
  EXPECT_LE(std::popcount(full ^ fast), 2);
}

INSTANTIATE_TEST_SUITE_P(Photos, SampleRaw,
                         ::testing::Values("raw/generated/gen_livingroom_sony_synthetic.arw",
                                           "raw/generated/gen_kitchen_rggb_jpegpreview_gps.dng",
                                           "raw/bad/exiftool_fuji_s5pro_stripped.raf",
                                           "raw/bad/exiftool_panasonic_lx3_stripped.rw2",
                                           "raw/bad/gen_truncated_1MB.dng"),
                         sample_name);

}  // namespace
}  // namespace brumelin
