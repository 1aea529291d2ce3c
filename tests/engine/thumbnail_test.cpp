/*
 * Compares the C thumbnail call with references built independently of it. Ordinary photos are
 * drawn here, written to a scratch directory and checked against OpenCV's own shrink and encode;
 * raws come from fixtures or a generator script and are checked against the preview LibRaw
 * unpacks, or against known colours. Successful calls go through extract(), which copies the
 * returned block and gives it back to the library, so the tests work on plain vectors. Embedded
 * JPEG previews must come through untouched, while bitmap previews may differ slightly because
 * they are encoded again.
 */
#include <gtest/gtest.h>
#include <libraw/libraw.h>

#include <memory>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "brumelin.h"
#include "service_files.h"

using service_files::photo;
using service_files::ScratchDir;

namespace {

struct Thumbnail {
  int32_t rc = 0;
  std::vector<uint8_t> bytes;
};

// Both outputs start as junk, so the failure branch proves that a failed call resets them to null
// and zero instead of leaving them alone. On success the bytes must be copied before the block is
// freed.
Thumbnail extract(const std::string& path) {
  uint8_t* block = reinterpret_cast<uint8_t*>(0x1);  // must be overwritten
  int32_t size = 12345;
  Thumbnail t;
  t.rc = brumelin_extract_thumbnail(path.c_str(), &block, &size);
  if (t.rc != 0) {
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(size, 0);
    return t;
  }
  t.bytes.assign(block, block + size);
  brumelin_free_thumb(block);
  return t;
}

cv::Mat decode_jpeg(const std::vector<uint8_t>& jpeg) {
  return cv::imdecode(jpeg, cv::IMREAD_COLOR);
}

// The embedded preview exactly as LibRaw unpacks it from the file.
std::vector<uint8_t> unpacked_preview_bytes(const std::string& path) {
  auto proc = std::make_unique<LibRaw>(0);
  std::vector<uint8_t> bytes;
  if (proc->open_file(path.c_str()) != LIBRAW_SUCCESS || proc->unpack_thumb() != LIBRAW_SUCCESS)
    return bytes;
  const libraw_thumbnail_t& t = proc->imgdata.thumbnail;
  // EXPECT is used because gtest's ASSERT macros need a function that returns void.
  EXPECT_EQ(t.tformat, LIBRAW_THUMBNAIL_JPEG);
  // t.thumb belongs to proc and goes away with it, so the bytes are copied out before the return.
  bytes.assign(t.thumb, t.thumb + t.tlength);
  return bytes;
}

// Returns an empty image when the file cannot be read or its preview is not a bitmap; the caller
// has to check for that before comparing.
cv::Mat libraw_preview_bitmap_bgr(const std::string& path) {
  auto proc = std::make_unique<LibRaw>(0);
  cv::Mat bgr;
  if (proc->open_file(path.c_str()) != LIBRAW_SUCCESS || proc->unpack_thumb() != LIBRAW_SUCCESS)
    return bgr;
  int rc = 0;
  libraw_processed_image_t* t = proc->dcraw_make_mem_thumb(&rc);
  // The Mat built on t->data only borrows that memory. cvtColor writes into bgr's own buffer, so t
  // can be released afterwards.
  if (t && rc == LIBRAW_SUCCESS && t->type == LIBRAW_IMAGE_BITMAP)
    cv::cvtColor(cv::Mat(t->height, t->width, CV_8UC3, t->data), bgr, cv::COLOR_RGB2BGR);
  if (t) LibRaw::dcraw_clear_mem(t);
  return bgr;
}

// Blue grows with x and green with y while red stays at 128. In an image 160 wide, x = 80 gives
// blue 80 * 255 / 160 = 127.
cv::Mat synthetic_photo(int width, int height) {
  cv::Mat img(height, width, CV_8UC3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      img.at<cv::Vec3b>(y, x) = {static_cast<uint8_t>(x * 255 / width),
                                 static_cast<uint8_t>(y * 255 / height), 128};
  return img;
}

}  // namespace

struct OrdinaryThumbCase {
  const char* name;
  int width, height;
  int thumb_width, thumb_height;
  // A JPEG or WebP many times the thumbnail's size is decoded at a reduced
  // scale: its pixels come close to the full decode's instead of matching it.
  bool reduced = false;
};

class OrdinaryThumbnail : public ::testing::TestWithParam<OrdinaryThumbCase> {};

// The thumbnail is the area-shrunk picture encoded at quality 75: an
// independent encode of the expected pixels must give the same bytes, or
// nearly the same picture where the decoder reduced the photo.
TEST_P(OrdinaryThumbnail, ShrinksToTheLongEdgeAndEncodesAtQuality75) {
  const OrdinaryThumbCase& c = GetParam();
  ScratchDir dir;
  const std::string path = dir.file(c.name);
  const cv::Mat original = synthetic_photo(c.width, c.height);
  ASSERT_TRUE(cv::imwrite(path, original));

  const Thumbnail t = extract(path);
  ASSERT_EQ(t.rc, 0);
  const cv::Mat thumb = decode_jpeg(t.bytes);
  EXPECT_EQ(thumb.cols, c.thumb_width);
  EXPECT_EQ(thumb.rows, c.thumb_height);

  // The reference starts from the file rather than from original, so the loss of a JPEG or WebP
  // encode is present on both sides.
  cv::Mat expected = cv::imread(path, cv::IMREAD_COLOR);
  if (expected.cols != c.thumb_width || expected.rows != c.thumb_height) {
    // Small pictures are not enlarged and skip this step. A 300 x 600 picture has f = 160 / 600
    // and becomes 80 x 160.
    const double f = 160.0 / std::max(expected.cols, expected.rows);
    cv::resize(expected, expected, cv::Size(), f, f, cv::INTER_AREA);
  }
  std::vector<uint8_t> reference;
  cv::imencode(".jpg", expected, reference, {cv::IMWRITE_JPEG_QUALITY, 75});
  if (!c.reduced) {
    EXPECT_EQ(t.bytes, reference);
    return;
  }
  cv::Mat diff;
  cv::absdiff(thumb, decode_jpeg(reference), diff);
  const cv::Scalar mean = cv::mean(diff);
  EXPECT_LE((mean[0] + mean[1] + mean[2]) / 3, 1.5);
}

INSTANTIATE_TEST_SUITE_P(Sizes, OrdinaryThumbnail,
                         ::testing::Values(OrdinaryThumbCase{"big.jpg", 4000, 3000, 160, 120, true},
                                           OrdinaryThumbCase{"small.png", 100, 80, 100, 80},
                                           OrdinaryThumbCase{"tall.TIFF", 300, 600, 80, 160},
                                           OrdinaryThumbCase{"edge.bmp", 160, 40, 160, 40},
                                           OrdinaryThumbCase{"just_over.Jpeg", 161, 161, 160, 160},
                                           OrdinaryThumbCase{"lossless.webp", 640, 480, 160, 120,
                                                             true}),
                         [](const auto& row) {
                           // gtest allows only letters, digits and underscores in a parameter
                           // name, so big.jpg is listed as big_jpg.
                           std::string name = row.param.name;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

class EmbeddedJpegPreview : public ::testing::TestWithParam<const char*> {};

TEST_P(EmbeddedJpegPreview, IsReturnedByteForByte) {
  const std::string path = photo(GetParam());
  const std::vector<uint8_t> expected = unpacked_preview_bytes(path);
  ASSERT_FALSE(expected.empty());
  const Thumbnail t = extract(path);
  ASSERT_EQ(t.rc, 0);
  EXPECT_EQ(t.bytes, expected);
  EXPECT_EQ(extract(path).bytes, expected) << "a second call gives the same bytes";
}

INSTANTIATE_TEST_SUITE_P(
    Raws, EmbeddedJpegPreview,
    ::testing::Values("raw/generated/gen_kitchen_rggb_jpegpreview_gps.dng",
                      "raw/generated/gen_livingroom_sony_synthetic.arw",  // synthetic ARW
                      "raw/bad/gen_truncated_1MB.dng",  // preview survives the cut
                      "raw/bad/exiftool_fuji_s5pro_stripped.raf"));

// 1024 x 768 is far above the 160-pixel edge used for ordinary photos: an embedded JPEG is not
// shrunk.
TEST(EmbeddedJpegPreview, KeepsItsOwnSizeWhateverItIs) {
  const Thumbnail t = extract(photo("raw/generated/gen_kitchen_rggb_jpegpreview_gps.dng"));
  ASSERT_EQ(t.rc, 0);
  const cv::Mat thumb = decode_jpeg(t.bytes);
  EXPECT_EQ(thumb.cols, 1024);
  EXPECT_EQ(thumb.rows, 768);
}

class BitmapPreview : public ::testing::TestWithParam<const char*> {};

// Bitmap previews are re-encoded at their own size with their colours: the
// result stays close to LibRaw's bitmap pixel by pixel and channel by channel
// (the orient6 fixture is strongly orange, so a red-blue swap shows).
TEST_P(BitmapPreview, IsEncodedAtItsOwnSizeWithItsColours) {
  const std::string path = photo(GetParam());
  const cv::Mat bitmap = libraw_preview_bitmap_bgr(path);
  ASSERT_FALSE(bitmap.empty());
  const Thumbnail t = extract(path);
  ASSERT_EQ(t.rc, 0);
  const cv::Mat thumb = decode_jpeg(t.bytes);
  ASSERT_EQ(thumb.size(), bitmap.size());
  // The L1 norm sums over pixels and channels, so dividing by total() * 3 gives the mean error per
  // sample. The channel means below catch a colour shift that this average could hide.
  EXPECT_LT(cv::norm(thumb, bitmap, cv::NORM_L1) / (bitmap.total() * 3), 6.0);
  const cv::Scalar got = cv::mean(thumb), want = cv::mean(bitmap);
  for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(got[ch], want[ch], 3.0) << "channel " << ch;
}

INSTANTIATE_TEST_SUITE_P(Raws, BitmapPreview,
                         ::testing::Values("raw/real/nikon_coolscan_iv_scanner_rgb.nef",
                                           "raw/generated/gen_bggr_rgbthumb_orient6.dng"));

// A generated raw whose bitmap preview is red on the left and blue on the right.
TEST(BitmapPreview, KeepsRedAndBlueApart) {
  ScratchDir dir;
  cv::Mat halves(64, 96, CV_8UC3, cv::Scalar(220, 30, 30));  // blue in BGR order
  halves.colRange(0, 48).setTo(cv::Scalar(30, 30, 220));     // red
  const std::string source = dir.file("halves.png"), raw = dir.file("halves.dng");
  ASSERT_TRUE(cv::imwrite(source, halves));
  // Both size options equal the source's long edge, and the check below expects a 96 x 64 preview.
  // A script that cannot run, for instance because Python is absent, leads to a skip and not a
  // failure.
  const std::string command = "/usr/bin/python3 " BRUMELIN_TOOLS "/rgb2dng.py '" + source + "' '" +
                              raw +
                              "' --preview rgb --preview-size 96 --max-size 96 >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) GTEST_SKIP() << "raw generator unavailable";

  const Thumbnail t = extract(raw);
  ASSERT_EQ(t.rc, 0);
  const cv::Mat thumb = decode_jpeg(t.bytes);
  ASSERT_EQ(thumb.size(), cv::Size(96, 64));
  // Each sample lies 32 columns from the boundary at column 48, away from JPEG blur. The drawn red
  // and blue differ by 190, so a margin of 100 leaves room for conversion losses but not for a
  // swap.
  const cv::Vec3b left = thumb.at<cv::Vec3b>(32, 16), right = thumb.at<cv::Vec3b>(32, 80);
  EXPECT_GT(left[2], left[0] + 100) << "left half should stay red";
  EXPECT_GT(right[0], right[2] + 100) << "right half should stay blue";
}

TEST(RawThumbnail, WithoutEmbeddedPreviewIsMinusTwo) {
  for (const char* name :
       {"raw/generated/gen_grbg_12bit_nopreview.dng", "raw/real/blackmagic_pocket4k_cinemadng.dng",
        "raw/bad/exiftool_canon_300d_stripped.crw"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(extract(photo(name)).rc, -2);
  }
}

TEST(Thumbnail, NullArgumentsAreRejected) {
  uint8_t* block = nullptr;
  int32_t size = 0;
  const std::string path = photo("jpeg/sony_dsc-hx5v_gps.jpg");
  EXPECT_EQ(brumelin_extract_thumbnail(nullptr, &block, &size), -1);
  EXPECT_EQ(brumelin_extract_thumbnail(path.c_str(), nullptr, &size), -1);
  EXPECT_EQ(brumelin_extract_thumbnail(path.c_str(), &block, nullptr), -1);
  // Freeing null must be accepted, since a failed extraction leaves the caller with a null block.
  brumelin_free_thumb(nullptr);
}
