// The three image exports: what each writes (depth, channel order, quality),
// how writing fails, and the EXIF block spliced into JPEGs.
#include <fstream>
#include <functional>
#include <iterator>

#include "core_support.h"
#include "encoder.h"
#include "exif_block.h"
#include "loader.h"

namespace brumelin::test {
namespace {

std::vector<uint8_t> bytes_of(const std::string& path) { return read_whole_file(path); }

// A context whose developed image is exactly `source` (neutral settings).
ContextPtr context_with(const cv::Mat& source) {
  // The source goes in before the temperature is set, and every test here exports from the context
  // this returns, so the pixel values expected below are those of the source itself.
  auto ctx = make_context();
  put_source(ctx.get(), source);
  brumelin_set_temperature(ctx.get(), 6500);
  return ctx;
}

cv::Mat three_colours() {
  cv::Mat img(2, 3, CV_16UC4);
  // Samples are red, green, blue, alpha. The second pixel has alpha 0 yet its colour must come
  // through, so alpha is dropped and not multiplied in. The third straddles a rounding step: 385 /
  // 257 is 1.498 and 386 / 257 is 1.502.
  const cv::Vec4w px[] = {{65535, 0, 0, 65535}, {1, 30000, 65535, 0}, {385, 386, 257 * 9, 65535}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) img.at<cv::Vec4w>(y, x) = px[x];
  return img;
}

TEST(Export, PngAndTiffKeepSixteenBitsInBlueGreenRedOrder) {
  ScratchDir dir;
  auto ctx = context_with(three_colours());
  ASSERT_EQ(brumelin_export_png(ctx.get(), dir.file("deep.png").c_str(), 16, 0), 0);
  ASSERT_EQ(brumelin_export_tiff(ctx.get(), dir.file("deep.tiff").c_str(), 2, 1), 0);
  for (const char* name : {"deep.png", "deep.tiff"}) {
    const cv::Mat back = cv::imread(dir.file(name), cv::IMREAD_UNCHANGED);
    ASSERT_EQ(back.type(), CV_16UC3) << name;
    // Pure red is stored first in the source but reads back last, because OpenCV returns blue,
    // green, red.
    EXPECT_EQ(back.at<cv::Vec3w>(1, 0), cv::Vec3w(0, 0, 65535)) << name;
    EXPECT_EQ(back.at<cv::Vec3w>(1, 1), cv::Vec3w(65535, 30000, 1)) << name;
    EXPECT_EQ(back.at<cv::Vec3w>(1, 2), cv::Vec3w(257 * 9, 386, 385)) << name;
  }
}

TEST(Export, EightBitPngAndJpegRoundTheSamples) {
  ScratchDir dir;
  auto ctx = context_with(three_colours());
  // Only 8 asks for eight bits by name. The other three values are neither 8 nor 16 and must still
  // give an 8-bit file.
  for (int depth : {8, 0, 15, 32}) {
    const std::string path = dir.file("flat" + std::to_string(depth) + ".png");
    ASSERT_EQ(brumelin_export_png(ctx.get(), path.c_str(), depth, 1), 0);
    const cv::Mat back = cv::imread(path, cv::IMREAD_UNCHANGED);
    ASSERT_EQ(back.type(), CV_8UC3) << depth;
    EXPECT_EQ(back.at<cv::Vec3b>(0, 1), cv::Vec3b(255, 117, 0)) << depth;  // 30000/257 = 116.7
    // Rounding sends 385 to 1 and 386 to 2, where truncation would give 1 for both.
    EXPECT_EQ(back.at<cv::Vec3b>(0, 2), cv::Vec3b(9, 2, 1)) << depth;
  }
  // A flat colour survives JPEG compression closely enough to see the order.
  auto flat = context_with(uniform16(16, 16, cv::Scalar(65535, 32896, 0, 65535)));
  ASSERT_EQ(brumelin_export_jpeg(flat.get(), dir.file("flat.jpeg").c_str(), 100, 1, 0), 0);
  const cv::Mat back = cv::imread(dir.file("flat.jpeg"), cv::IMREAD_UNCHANGED);
  ASSERT_EQ(back.type(), CV_8UC3);
  // A pixel from the middle of the flat image. Green 32896 is 128 * 257, hence the expected 128.
  const cv::Vec3b bgr = back.at<cv::Vec3b>(8, 8);
  EXPECT_LE(bgr[0], 3);
  EXPECT_NEAR(bgr[1], 128, 3);
  EXPECT_GE(bgr[2], 252);
}

TEST(Export, JpegQualityIsLimitedToOneToHundred) {
  ScratchDir dir;
  auto ctx = context_with(checkerboard16(64, 48));
  auto jpeg = [&](int quality) {
    const std::string path = dir.file("q" + std::to_string(quality) + ".jpeg");
    EXPECT_EQ(brumelin_export_jpeg(ctx.get(), path.c_str(), quality, 1, 0), 0);
    return bytes_of(path);
  };
  // Whole files are compared, so an out-of-range quality must give the very bytes of the nearest
  // limit.
  EXPECT_EQ(jpeg(0), jpeg(1));
  EXPECT_EQ(jpeg(-40), jpeg(1));
  EXPECT_EQ(jpeg(250), jpeg(100));
  // Without this a quality that was ignored would pass the three equalities above.
  EXPECT_NE(jpeg(50), jpeg(100));
  EXPECT_LT(jpeg(1).size(), jpeg(100).size());
}

TEST(Export, TheExtensionPicksTheEncoder) {
  ScratchDir dir;
  auto ctx = context_with(three_colours());
  ASSERT_EQ(brumelin_export_jpeg(ctx.get(), dir.file("actually.png").c_str(), 90, 1, 1), 0);
  const auto bytes = bytes_of(dir.file("actually.png"));
  ASSERT_GE(bytes.size(), 4u);
  // A PNG signature has 'P' as its second byte. EXIF was requested too, and the file must still
  // decode as a PNG.
  EXPECT_EQ(bytes[1], 'P');
  EXPECT_EQ(cv::imread(dir.file("actually.png"), cv::IMREAD_UNCHANGED).type(), CV_8UC3);
}

TEST(Export, WriteFailuresAreReportedPerFormat) {
  auto ctx = context_with(three_colours());
  const std::pair<const char*, std::function<int32_t(const char*)>> exports[] = {
      {"JPEG write failed", [&](const char* p) { return brumelin_export_jpeg(ctx.get(), p, 90, 1, 1); }},
      {"PNG write failed", [&](const char* p) { return brumelin_export_png(ctx.get(), p, 16, 1); }},
      {"TIFF write failed", [&](const char* p) { return brumelin_export_tiff(ctx.get(), p, 0, 1); }},
  };
  for (const auto& [message, call] : exports)
    for (const char* path : {"/nonexistent-folder/out.jpeg", "/nonexistent-folder/out.png",
                             "/tmp/no-extension", "/tmp/unknown.xyz"}) {
      // Cleared before each call so that a message left by the previous path cannot satisfy the
      // check.
      ctx->last_error.clear();
      EXPECT_EQ(call(path), -1) << message << " " << path;
      EXPECT_EQ(ctx->last_error, message) << path;
    }
}

}  // namespace
}  // namespace brumelin::test
