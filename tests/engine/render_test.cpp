// Preview rendering (8-bit conversion, buffer rules, the background-blur
// composite) and the four histograms.
#include "render.h"

#include <numeric>
#include <opencv2/imgproc.hpp>

#include "core_support.h"
#include "subject/background_blur.h"

namespace brumelin::test {
namespace {

// A context holding `source` with settings that leave it unchanged.
ContextPtr neutral_context(const cv::Mat& source) {
  auto ctx = make_context();
  put_source(ctx.get(), source);
  // The tests compare output bytes with the source values, so the temperature goes to 6500, at
  // which developing hands the pixels on unchanged.
  brumelin_set_temperature(ctx.get(), 6500);
  return ctx;
}

// Renders into a buffer sized from the source, four bytes a pixel, so it suits settings that keep
// the frame size. Without `rc` a failed render fails the test here; with `rc` the code is handed
// back for the caller to judge.
std::vector<uint8_t> preview(EngineContext* ctx, int32_t* rc = nullptr) {
  std::vector<uint8_t> buffer(static_cast<size_t>(ctx->source.total()) * 4);
  const int32_t result =
      brumelin_get_preview(ctx, buffer.data(), static_cast<int32_t>(buffer.size()));
  if (rc) *rc = result;
  EXPECT_TRUE(rc || result == 0) << brumelin_last_error(ctx);
  return buffer;
}

// The Mat is a view of the vector's memory, not a copy: the vector must outlive it, must not be
// resized meanwhile, and must hold width * height * 4 bytes.
cv::Mat as_mat(std::vector<uint8_t>& buffer, cv::Size size) {
  return cv::Mat(size, CV_8UC4, buffer.data());
}

TEST(Preview, HandsOutRgbaRoundedFrom16Bits) {
  cv::Mat source(1, 3, CV_16UC4);
  source.at<cv::Vec4w>(0, 0) = {65535, 0, 385, 65535};        // 385 / 257 = 1.498
  source.at<cv::Vec4w>(0, 1) = {386, 257 * 100, 128, 65535};  // 386 / 257 = 1.502
  source.at<cv::Vec4w>(0, 2) = {1, 2, 3, 65535};
  auto ctx = neutral_context(source);
  const auto bytes = preview(ctx.get());
  // 65535 / 255 = 257, so each 16-bit value is divided by 257 and rounded. In the second pixel 386
  // gives 2, 25700 gives 100 and 128 (0.498) gives 0; in the third, 1, 2 and 3 all round down to
  // 0.
  const std::vector<uint8_t> want = {255, 0, 1, 255, 2, 100, 0, 255, 0, 0, 0, 255};
  EXPECT_EQ(bytes, want);
  EXPECT_TRUE(ctx->processed);
  EXPECT_EQ(brumelin_get_width(ctx.get()), 3);
  EXPECT_EQ(brumelin_get_height(ctx.get()), 1);
}

TEST(Preview, NeedsExactlyWidthTimesHeightTimesFourBytes) {
  auto ctx = neutral_context(uniform16(5, 3, cv::Scalar(65535, 0, 0, 65535)));
  // Eight bytes more than the 60 the image takes, filled with a marker so that a write past the
  // end shows.
  std::vector<uint8_t> buffer(5 * 3 * 4 + 8, 0xAB);
  ASSERT_EQ(brumelin_get_preview(ctx.get(), buffer.data(), 5 * 3 * 4), 0);
  EXPECT_EQ(buffer[0], 255);
  EXPECT_EQ(buffer[5 * 3 * 4 - 1], 255);
  EXPECT_EQ(buffer[5 * 3 * 4], 0xAB) << "nothing past the image is written";
  std::fill(buffer.begin(), buffer.end(), 0xAB);
  // Cleared so that the check at the end can only pass if a refused call below has rendered again.
  ctx->processed = false;
  // One byte short (59), empty and negative sizes are all refused with the same code and message.
  for (int32_t size : {5 * 3 * 4 - 1, 0, -1}) {
    EXPECT_EQ(brumelin_get_preview(ctx.get(), buffer.data(), size), -1) << size;
    EXPECT_STREQ(brumelin_last_error(ctx.get()), "output buffer too small");
  }
  EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](uint8_t b) { return b == 0xAB; }));
  EXPECT_TRUE(ctx->processed) << "the render before the size check stands";
}

TEST(Preview, RendersAgainOnEveryCall) {
  // A grey well away from 0 and 65535 leaves the exposure room to change the bytes.
  auto ctx = neutral_context(uniform16(2, 2, cv::Scalar(20000, 20000, 20000, 65535)));
  const auto first = preview(ctx.get());
  brumelin_set_exposure(ctx.get(), 1);
  const auto second = preview(ctx.get());
  EXPECT_NE(first, second);
  EXPECT_EQ(brumelin_process(ctx.get()), 0);
  EXPECT_TRUE(ctx->processed);
}

TEST(Preview, ReportsAnEmptyRender) {
  // Decoded raw pixels without a working copy: there is a photo, but nothing to render.
  auto ctx = make_context();
  // Only the decoded pixels are filled and `source` stays empty. The 16-byte buffer is just right
  // for 2 x 2 RGBA, so the error cannot come from the size check.
  ctx->image.pixels = uniform16(2, 2, cv::Scalar::all(1));
  uint8_t buffer[16];
  EXPECT_EQ(brumelin_get_preview(ctx.get(), buffer, sizeof buffer), -1);
  EXPECT_STREQ(brumelin_last_error(ctx.get()), "pipeline produced empty result");
}

// ---- background blur ---------------------------------------------------------------

TEST(BackgroundBlur, KernelGrowsWithStrengthAndStaysOdd) {
  // Strengths 0 to 5 share the smallest kernel of 3, and close strengths may share one: 50 and 51
  // both give 31, 99 and 100 both give 61. GaussianBlur accepts only odd kernel sizes.
  const std::pair<float, int> cases[] = {{0, 3},   {0.5f, 3}, {1, 3},   {5, 3},   {10, 7},
                                         {50, 31}, {51, 31},  {99, 61}, {100, 61}};
  for (const auto& [strength, k] : cases) EXPECT_EQ(blur_kernel_size(strength), k) << strength;
}

// Keeps a sharp render of a 24 x 16 checkerboard as the reference, then switches the blur on. Each
// test supplies its own mask.
class BlurComposite : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx = neutral_context(checkerboard16(24, 16));
    // Has to be rendered before the mask flag and the strength are set, or the reference itself
    // could carry the blur.
    plain = preview(ctx.get());
    ctx->mask_valid = true;
    brumelin_set_bg_blur(ctx.get(), 50);
  }
  cv::Mat plain_blurred(int k) {
    cv::Mat blurred;
    // Strength 50 means a kernel of 31. A sigma of 0 lets OpenCV derive it from the kernel size,
    // and the composite must use the same to match bit for bit.
    cv::GaussianBlur(as_mat(plain, {24, 16}), blurred, {k, k}, 0, 0);
    return blurred;
  }
  ContextPtr ctx;
  std::vector<uint8_t> plain;
};

TEST_F(BlurComposite, SubjectStaysSharpAndBackgroundTakesTheBlur) {
  // Mask 255 keeps the sharp pixel and 0 takes the blurred one, so these two uniform masks test
  // each end alone.
  ctx->mask = cv::Mat(16, 24, CV_8UC1, cv::Scalar(255));
  EXPECT_EQ(preview(ctx.get()), plain);
  ctx->mask = cv::Mat(16, 24, CV_8UC1, cv::Scalar(0));
  auto blurred = preview(ctx.get());
  EXPECT_EQ(cv::norm(as_mat(blurred, {24, 16}), plain_blurred(31), cv::NORM_INF), 0);
  // Guards the comparison above: if blurring left the checkerboard as it was, a composite that did
  // nothing would pass too.
  EXPECT_NE(blurred, plain);
}

TEST_F(BlurComposite, AFeatheredEdgeBlendsBothAndTheRenderStaysSharp) {
  ctx->mask = cv::Mat(16, 24, CV_8UC1, cv::Scalar(0));
  // Columns 0 to 11 are subject, column 12 is half way and columns 13 to 23 are background, so
  // each zone can be checked on its own.
  ctx->mask(cv::Rect(0, 0, 12, 16)).setTo(255);
  ctx->mask.col(12).setTo(128);
  auto out = preview(ctx.get());
  const cv::Mat got = as_mat(out, {24, 16}), sharp = as_mat(plain, {24, 16});
  const cv::Mat soft = plain_blurred(31);
  EXPECT_EQ(cv::norm(got.colRange(0, 12), sharp.colRange(0, 12), cv::NORM_INF), 0);
  EXPECT_EQ(cv::norm(got.colRange(13, 24), soft.colRange(13, 24), cv::NORM_INF), 0);
  for (int y = 0; y < 16; ++y)
    for (int c = 0; c < 4; ++c) {
      // The mask value is the weight of the sharp pixel: 128 / 255 = 0.502 sharp plus 0.498
      // blurred. The tolerance allows for rounding to a whole level and a little float error.
      const float m = 128.0f / 255.0f;
      const float want = sharp.at<cv::Vec4b>(y, 12)[c] * m + soft.at<cv::Vec4b>(y, 12)[c] * (1 - m);
      EXPECT_NEAR(got.at<cv::Vec4b>(y, 12)[c], want, 0.5f + 1e-3f);
    }
  EXPECT_EQ(cv::norm(ctx->developed, ctx->source, cv::NORM_INF), 0) << "developed never blurred";
}

TEST_F(BlurComposite, AMaskOfAnotherSizeIsResizedToThePreview) {
  // A uniform mask stays uniform under any interpolation, so the expected picture does not depend
  // on how the mask is enlarged from 6 x 4.
  ctx->mask = cv::Mat(4, 6, CV_8UC1, cv::Scalar(0));
  auto out = preview(ctx.get());
  EXPECT_EQ(cv::norm(as_mat(out, {24, 16}), plain_blurred(31), cv::NORM_INF), 0);
  const cv::Mat big = mask_for_developed(*ctx, {24, 16});
  EXPECT_EQ(big.size(), cv::Size(24, 16));
}

TEST_F(BlurComposite, NeedsAValidMaskAndAStrength) {
  // An all-background mask would blur the whole picture, so if any of the three conditions were
  // ignored the result would differ from the plain render.
  ctx->mask = cv::Mat(16, 24, CV_8UC1, cv::Scalar(0));
  brumelin_set_bg_blur(ctx.get(), 0);
  EXPECT_EQ(preview(ctx.get()), plain);
  brumelin_set_bg_blur(ctx.get(), 50);
  ctx->mask_valid = false;
  EXPECT_EQ(preview(ctx.get()), plain);
  ctx->mask_valid = true;
  // The flag alone is not enough: an empty mask marked valid must also leave the picture sharp.
  ctx->mask.release();
  EXPECT_EQ(preview(ctx.get()), plain);
}

// ---- histogram ---------------------------------------------------------------------

struct Histograms {
  // The arrays start uninitialised, and the export has to overwrite all 256 bins of each.
  uint32_t red[256], green[256], blue[256], luminance[256];
  int32_t fetch(EngineContext* ctx) {
    return brumelin_get_histogram(ctx, red, green, blue, luminance);
  }
};

TEST(Histogram, PureRedFallsIntoTheExpectedBins) {
  // 7 x 3 gives 21 pixels, the count expected in each bin below. The odd alpha value must not
  // affect any histogram.
  auto ctx = neutral_context(uniform16(7, 3, cv::Scalar(65535, 0, 0, 12345)));
  Histograms h;
  std::fill(std::begin(h.red), std::end(h.red), 99u);  // stale counts must go
  ASSERT_EQ(h.fetch(ctx.get()), 0);
  EXPECT_EQ(h.red[255], 21u);
  EXPECT_EQ(h.green[0], 21u);
  EXPECT_EQ(h.blue[0], 21u);
  EXPECT_EQ(h.luminance[54], 21u);  // 0.2126 * 255 + 0.5 = 54.7
  // The sum shows that each pixel is counted once per histogram and that no stale count is left in
  // another bin.
  for (const uint32_t* bins : {h.red, h.green, h.blue, h.luminance})
    EXPECT_EQ(std::accumulate(bins, bins + 256, 0u), 21u);
}

TEST(Histogram, RoundsToTheNearestBin) {
  cv::Mat source(1, 2, CV_16UC4);
  // A bin is the value divided by 257 and rounded: 128 falls into bin 0 and 129 into bin 1. In the
  // next pixel 32896 is exactly 128 and 32767 is 127.498, so bin 127.
  source.at<cv::Vec4w>(0, 0) = {128, 129, 65535, 65535};  // 0.498 and 0.502 of a bin
  source.at<cv::Vec4w>(0, 1) = {32896, 32767, 0, 65535};  // 128.0 and 127.5 less a hair
  auto ctx = neutral_context(source);
  Histograms h;
  ASSERT_EQ(h.fetch(ctx.get()), 0);
  EXPECT_EQ(h.red[0], 1u);
  EXPECT_EQ(h.green[1], 1u);
  EXPECT_EQ(h.blue[255], 1u);
  EXPECT_EQ(h.red[128], 1u);
  EXPECT_EQ(h.green[127], 1u);
}

TEST(Histogram, CountsTheEarlierRenderUntilTheNextPreview) {
  auto ctx = neutral_context(uniform16(4, 4, cv::Scalar(20000, 20000, 20000, 65535)));
  Histograms before, after;
  ASSERT_EQ(before.fetch(ctx.get()), 0);
  // No preview was asked for, yet the context is marked as rendered after the first histogram.
  EXPECT_TRUE(ctx->processed);
  // Changing a setting does not refresh the counts; only the preview further down does, and the
  // last comparison then sees different bins.
  brumelin_set_exposure(ctx.get(), 1);
  ASSERT_EQ(after.fetch(ctx.get()), 0);
  EXPECT_TRUE(std::equal(before.luminance, before.luminance + 256, after.luminance));
  preview(ctx.get());
  ASSERT_EQ(after.fetch(ctx.get()), 0);
  EXPECT_FALSE(std::equal(before.luminance, before.luminance + 256, after.luminance));
}

}  // namespace
}  // namespace brumelin::test
