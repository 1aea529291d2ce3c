/*
 * Checks the photo analysis at two levels: the brumelin functions called directly on histograms
 * and images, and the exported brumelin_auto_ calls that work on an engine context. Small helpers
 * paint synthetic photos whose right answer can be worked out by hand, such as a flat grey,
 * clipped rows, tilted lines or a bright patch. Expected exposures come from one formula helper,
 * with its limits written into the tables as plain numbers. The context tests put a photo straight
 * into ctx->source and also check that analysis leaves the parameters and the processed flag as
 * they were.
 */
#include "analysis/analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <opencv2/imgproc.hpp>
#include <string>

#include "brumelin.h"
#include "context.h"

namespace {

using brumelin::LumaHistogram;

// A 16-bit RGBA photo of one colour, channels as fractions of full scale.
cv::Mat uniform(cv::Size size, double r, double g, double b) {
  // The conversion to 16 bits rounds to the nearest value, so a level of 0.5 is stored as 32768
  // and lands in bin 128 of 255, not 127. Expected values below rely on this.
  return cv::Mat(size, CV_16UC4, cv::Scalar(r * 65535, g * 65535, b * 65535, 65535));
}

cv::Mat grey(cv::Size size, double level) { return uniform(size, level, level, level); }

// The formula before any limit: a median of 0.5 gives log2(0.9) * 0.35, about -0.053. It has no
// answer for a median of 0 and does not clamp, so cases that hit a limit state the limit instead.
float exposure_for_level(float median) { return std::log2(0.45f / median) * 0.35f; }

struct MedianCase {
  std::string name;
  std::vector<std::pair<int, uint32_t>> bins;
  float expected;
};

TEST(MedianExposure, MovesTheMedianTowardMidGreyWithinLimits) {
  // White would come out at log2(0.45) * 0.35, about -0.40, and is held at -0.25. In the last two
  // rows the total is 10, so half is 5: bin 100 reaches it with 5 pixels, but with 4 the median
  // moves on to bin 130.
  const MedianCase cases[] = {
      {"empty histogram counts as median 0.5", {}, exposure_for_level(0.5f)},
      {"black is raised by at most one stop", {{0, 100}}, 1.0f},
      {"white is lowered by at most a quarter stop", {{255, 100}}, -0.25f},
      {"level 0.45 is nearly left alone", {{115, 100}}, exposure_for_level(115 / 255.0f)},
      {"first bin that reaches half the count",
       {{100, 5}, {130, 5}},
       exposure_for_level(100 / 255.0f)},
      {"half not reached in the lower bin", {{100, 4}, {130, 6}}, exposure_for_level(130 / 255.0f)},
  };
  for (const MedianCase& c : cases) {
    // The braces zero every bin; the cases fill in only the few they need.
    LumaHistogram hist{};
    for (const auto& [bin, count] : c.bins) hist[bin] = count;
    EXPECT_NEAR(brumelin::median_exposure(hist), c.expected, 1e-6) << c.name;
  }
  // Pins the helper itself to a number, since the table above would not notice an error shared by
  // the helper and the code.
  EXPECT_NEAR(exposure_for_level(115 / 255.0f), -0.0011, 1e-4);
}

TEST(HistogramMoments, MeanAndDeviationOfLevels) {
  LumaHistogram hist{};
  // An empty histogram has no mean to compute, so it must give the middle level and no spread
  // rather than divide by zero.
  EXPECT_EQ(brumelin::histogram_moments(hist).mean, 0.5);
  EXPECT_EQ(brumelin::histogram_moments(hist).deviation, 0.0);
  hist[0] = 10;
  hist[255] = 10;
  EXPECT_NEAR(brumelin::histogram_moments(hist).mean, 0.5, 1e-12);
  EXPECT_NEAR(brumelin::histogram_moments(hist).deviation, 0.5, 1e-12);
}

TEST(AutoExposure, DarkBrightAndMidGreyPhotos) {
  struct {
    double level;
    float expected;
  } cases[] = {
      {0.45, exposure_for_level(115 / 255.0f)},  // about -0.001
      {0.1, exposure_for_level(26 / 255.0f)},    // dark: about +0.75
      {0.72, exposure_for_level(184 / 255.0f)},  // bright: about -0.2
      {0.0, 1.0f},
      {1.0, -0.25f},
  };
  // Each level passes through the image and its histogram, so the expectation uses the rounded
  // bin: 0.45 * 255 = 114.75 becomes 115, and 0.72 * 255 = 183.6 becomes 184.
  for (const auto& c : cases)
    EXPECT_NEAR(brumelin::auto_exposure(grey({640, 480}, c.level)), c.expected, 1e-5)
        << "level " << c.level;
}

// A 512 x 400 mid-grey photo with some rows white and some black.
cv::Mat with_clipped_rows(int white_rows, int black_rows) {
  // With 400 rows, four rows are exactly 1 % of the photo, which lets the cases sit right on the
  // clipping threshold.
  cv::Mat photo = grey({512, 400}, 0.5);
  photo.rowRange(0, white_rows).setTo(cv::Scalar::all(65535));
  photo.rowRange(400 - black_rows, 400).setTo(cv::Scalar(0, 0, 0, 65535));
  return photo;
}

TEST(AnalyzeImage, HighlightsAndShadowsFromClippedShares) {
  // Shadows rest at 15 when nothing is black. Both black cases fit one more point per percent: 20
  // of 400 rows is 5 % and gives 20, while 60 rows is 15 % and would give 30 but stops at 25.
  struct {
    int white_rows, black_rows;
    float highlights, shadows;
  } cases[] = {
      {20, 0, -25, 15},  // 5 % white
      {80, 0, -40, 15},  // 20 %: -50 limited
      {4, 0, 0, 15},     // 1 % or less is not clipping
      {0, 20, 0, 20},    // 5 % black
      {0, 60, 0, 25},    // 15 %: +30 limited
  };
  for (const auto& c : cases) {
    const auto r = brumelin::analyze_image(with_clipped_rows(c.white_rows, c.black_rows));
    EXPECT_NEAR(r[3], c.highlights, 1e-4) << c.white_rows << " white rows";
    EXPECT_NEAR(r[4], c.shadows, 1e-4) << c.black_rows << " black rows";
  }
}

TEST(AnalyzeImage, FlatPhotoGetsContrastAndSharpeningBusyOneNeither) {
  const auto flat = brumelin::analyze_image(grey({800, 600}, 0.5));
  EXPECT_FLOAT_EQ(flat[2], 22);   // deviation 0
  EXPECT_FLOAT_EQ(flat[14], 35);  // 100 limited to 35

  cv::Mat checker(400, 512, CV_16UC4, cv::Scalar(0, 0, 0, 65535));
  // The inner loop starts at column 0 or 1 by turns, so direct neighbours differ by the full
  // range. That makes both the spread of levels and the fine detail as large as they can be.
  for (int y = 0; y < checker.rows; ++y)
    for (int x = (y % 2); x < checker.cols; x += 2)
      checker.at<cv::Vec4w>(y, x) = cv::Vec4w(65535, 65535, 65535, 65535);
  const auto busy = brumelin::analyze_image(checker);
  EXPECT_FLOAT_EQ(busy[2], -15);
  EXPECT_FLOAT_EQ(busy[14], 0);
}

class AnalysisExports : public ::testing::Test {
 protected:
  // Every test gets a new context with no photo in it, which CommonFailures depends on.
  void SetUp() override { ctx = brumelin_create_context(); }
  void TearDown() override { brumelin_destroy_context(ctx); }
  EngineContext* ctx = nullptr;
};

TEST_F(AnalysisExports, AutoEnhanceFillsExactlyThe32Slots) {
  ctx->source = grey({800, 600}, 0.5);
  // One float more than the call may write. NaN fails EXPECT_NEAR, so a slot left unwritten is
  // caught, and the last element must still be NaN afterwards to show that nothing ran past the
  // end.
  float block[33];
  std::fill(std::begin(block), std::end(block), std::numeric_limits<float>::quiet_NaN());
  ASSERT_EQ(brumelin_auto_enhance(ctx, block), 0);
  const float exposure = exposure_for_level(128 / 255.0f);
  // The initialiser names 16 slots and the language sets the other 16 to zero, so slots 16 to 31
  // have to be written as 0 and not merely skipped.
  const float expected[32] = {exposure, 0, 22, 0, 15, 0, 5, 6500, 0, 5, 16, 6, 0, 0, 35, 1};
  for (int i = 0; i < 32; ++i) EXPECT_NEAR(block[i], expected[i], 1e-5) << "slot " << i;
  EXPECT_TRUE(std::isnan(block[32]));
}

TEST_F(AnalysisExports, WhiteBalanceIsNeutralEvenOnAColourCast) {
  ctx->source = uniform({640, 480}, 0.7, 0.5, 0.3);
  // Both start away from the expected result, so a call that returned 0 without writing them would
  // fail.
  float kelvin = 0, tint = 1;
  ASSERT_EQ(brumelin_auto_white_balance(ctx, &kelvin, &tint), 0);
  EXPECT_EQ(kelvin, 6500);
  EXPECT_EQ(tint, 0);
}

TEST_F(AnalysisExports, ReadTheLoadedPhotoAndLeaveTheContextAlone) {
  ctx->source = grey({640, 480}, 0.1);
  // If the analysis read a developed image instead of the source, two stops of exposure would
  // change the second reading.
  ctx->params.exposure = 2;
  float before = 0, after = 0;
  ASSERT_EQ(brumelin_auto_exposure(ctx, &before), 0);
  EXPECT_NEAR(before, exposure_for_level(26 / 255.0f), 1e-5);
  ASSERT_EQ(brumelin_process(ctx), 0);
  // Cleared by hand after processing, so that an analysis call which set the flag again would show
  // up below.
  ctx->processed = false;
  float block[32], v;
  ASSERT_EQ(brumelin_auto_enhance(ctx, block), 0);
  ASSERT_EQ(brumelin_auto_straighten(ctx, &v), 0);
  // One variable takes all the outputs because only the return code matters here.
  ASSERT_EQ(brumelin_auto_crop(ctx, &v, &v, &v, &v), 0);
  ASSERT_EQ(brumelin_auto_exposure(ctx, &after), 0);
  EXPECT_EQ(after, before);
  EXPECT_FALSE(ctx->processed);
  EXPECT_EQ(ctx->params.exposure, 2);
}

// Each entry wraps one exported call, and its flag says whether the outputs are complete. Where a
// call has several outputs only the last is null, so a check of the first pointer alone would not
// pass.
TEST_F(AnalysisExports, CommonFailures) {
  float a, b, c, d, block[32];
  const std::vector<std::pair<std::string, std::function<int32_t(EngineContext*, bool)>>> calls = {
      {"enhance",
       [&](EngineContext* x, bool out) { return brumelin_auto_enhance(x, out ? block : nullptr); }},
      {"white balance",
       [&](EngineContext* x, bool out) {
         return brumelin_auto_white_balance(x, &a, out ? &b : nullptr);
       }},
      {"exposure",
       [&](EngineContext* x, bool out) { return brumelin_auto_exposure(x, out ? &a : nullptr); }},
      {"straighten",
       [&](EngineContext* x, bool out) { return brumelin_auto_straighten(x, out ? &a : nullptr); }},
      {"crop", [&](EngineContext* x,
                   bool out) { return brumelin_auto_crop(x, &a, &b, &c, out ? &d : nullptr); }},
  };
  for (const auto& [name, call] : calls) {
    ctx->last_error.clear();
    EXPECT_EQ(call(nullptr, true), -1) << name;
    EXPECT_EQ(call(ctx, false), -1) << name;
    // The context has no photo, yet a null output leaves the message empty. The arguments must
    // therefore be checked before the image, and a bad argument must not set an error text.
    EXPECT_STREQ(brumelin_last_error(ctx), "") << name;
    EXPECT_EQ(call(ctx, true), -1) << name;
    EXPECT_STREQ(brumelin_last_error(ctx), "no image loaded") << name;
  }
}

// White 16-bit photo with dark lines at `degrees` (positive descends to the right).
cv::Mat lines_photo(double degrees) {
  cv::Mat rgb(600, 900, CV_8UC3, cv::Scalar::all(235));
  // Image rows count downward, so a positive slope sinks to the right. Over the 800 pixels of a
  // line, 2 degrees is a drop of 28 rows and 5 degrees one of 70, which keeps every line inside
  // the frame.
  const double t = std::tan(degrees * CV_PI / 180.0);
  for (int y0 = 100; y0 <= 500; y0 += 100)
    cv::line(rgb, {50, y0}, {850, y0 + static_cast<int>(std::lround(800 * t))}, cv::Scalar::all(20),
             3, cv::LINE_AA);
  return brumelin::to_image_buffer(rgb);
}

TEST(Straighten, LevelsTiltedLinesAndIgnoresSteepOnes) {
  // The result is the correction, not the tilt, so its sign is the opposite of the one given to
  // lines_photo. Transposing the level photo turns its lines upright; those must give exactly 0,
  // as must a photo without edges.
  struct {
    std::string name;
    cv::Mat photo;
    float expected, tolerance;
  } cases[] = {
      {"descending 2 degrees", lines_photo(2), -2, 0.25f},
      {"ascending 5 degrees", lines_photo(-5), 5, 0.25f},
      {"level", lines_photo(0), 0, 0.05f},
      {"verticals only", lines_photo(0).t(), 0, 0},
      {"no edges", grey({900, 600}, 0.5), 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(brumelin::straighten_angle(c.photo), c.expected, c.tolerance) << c.name;
}

TEST(ThirdsScore, SumsSquaresAroundTheFourPoints) {
  // On a map of ones a box sum is simply the area, which turns both expectations into pixel
  // counts.
  const brumelin::BoxSums ones(cv::Mat::ones(200, 200, CV_32F));
  // w = h = 100: half-size 4, so each point adds an 8 x 8 box.
  EXPECT_DOUBLE_EQ(brumelin::thirds_score(ones, 0, 0, 100, 100), 4 * 64);
  EXPECT_DOUBLE_EQ(ones.sum({10, 20, 30, 40}), 1200);
}

TEST(SaliencyMaps, NormalisedAndOfTheExpectedSize) {
  // The only edge is the step at column 80, so after scaling to 0..1 the gradient must peak there.
  // The spectral map has its own fixed size of 64 x 64, whatever the input.
  cv::Mat luma(120, 160, CV_32F, cv::Scalar(0.2f));
  luma(cv::Rect(80, 0, 80, 120)).setTo(0.8f);
  const cv::Mat spectral = brumelin::spectral_residual_saliency(luma);
  EXPECT_EQ(spectral.size(), cv::Size(64, 64));
  const cv::Mat gradient = brumelin::gradient_magnitude_map(luma);
  EXPECT_EQ(gradient.size(), luma.size());
  for (const cv::Mat& m : {spectral, gradient}) {
    double lo, hi;
    cv::minMaxLoc(m, &lo, &hi);
    EXPECT_NEAR(lo, 0, 1e-6);
    EXPECT_NEAR(hi, 1, 1e-6);
  }
  EXPECT_FLOAT_EQ(gradient.at<float>(60, 80), 1);  // the step
  EXPECT_FLOAT_EQ(gradient.at<float>(60, 20), 0);  // flat ground
}

// Noisy ground with a bright busy patch centred at (cx, cy), as fractions.
cv::Mat photo_with_patch(cv::Size size, double cx, double cy) {
  cv::Mat rgb(size, CV_8UC3);
  // A fixed seed gives the same ground on every run.
  cv::RNG rng(3);
  rng.fill(rgb, cv::RNG::UNIFORM, cv::Scalar::all(100), cv::Scalar::all(110));
  const cv::Point centre(static_cast<int>(cx * size.width), static_cast<int>(cy * size.height));
  // Discs are drawn from the largest down so that each smaller one covers the middle of the last.
  // Radii 60, 36 and 12 are bright, 48 and 24 dark.
  for (int r = 60; r > 0; r -= 12)
    cv::circle(rgb, centre, r, cv::Scalar::all(r % 24 ? 250 : 10), cv::FILLED);
  return brumelin::to_image_buffer(rgb);
}

// Fine noise everywhere: no window is more salient than another.
cv::Mat noise_photo(cv::Size size) {
  cv::Mat rgb(size, CV_8UC3);
  cv::RNG rng(5);
  // The upper bound of a uniform fill is exclusive, so 256 is needed to reach 255.
  rng.fill(rgb, cv::RNG::UNIFORM, cv::Scalar::all(0), cv::Scalar::all(256));
  return brumelin::to_image_buffer(rgb);
}

TEST(AutoCrop, LandscapeTakesTheLargestWindowThatFitsTheMargins) {
  // 512 x 341 for the analysis: at scale 1 the 2 % margins leave too little height.
  const auto c = brumelin::auto_crop(noise_photo({768, 512}));
  // The margins are 10 columns and 6 rows on each side, leaving 492 x 329. The expected 484 x 323
  // fits into that, and 323 * 1.5 = 484.5 shows it is 3:2 to within rounding.
  EXPECT_FLOAT_EQ(c.width, 484.0f / 512);
  EXPECT_FLOAT_EQ(c.height, 323.0f / 341);
  EXPECT_GE(c.x, 10.0f / 512);
  EXPECT_GE(c.y, 6.0f / 341);
  EXPECT_LE(c.x + c.width, 1.0f - 10.0f / 512 + 1e-6f);
  EXPECT_LE(c.y + c.height, 1.0f - 6.0f / 341 + 1e-6f);
}

TEST(AutoCrop, PortraitGetsALandscapeCropOverTheSubject) {
  const auto c = brumelin::auto_crop(photo_with_patch({512, 768}, 0.5, 0.82));
  EXPECT_GE(c.width, 409.0f / 512);  // scale 0.8, floored
  EXPECT_LE(c.width, 0.95f);
  // Width and height are fractions of different sides, so both go back to pixels before the ratio
  // is taken. At a width of 0.8 the crop is about 410 x 273 pixels, little more than a third of
  // the height, so its vertical place really is a choice.
  EXPECT_NEAR(c.width * 512 / (c.height * 768), 1.5, 0.01);
  EXPECT_LT(c.y, 0.82f);
  EXPECT_GT(c.y + c.height, 0.82f);
  EXPECT_GT(c.y, 0.4f);  // pulled toward the patch, away from the empty top
}

TEST(FindBestCrop, FallsBackToTheFullFrame) {
  // A margin of 0.3 on each side leaves 120 x 80 of the 300 x 200 image. Both cases must return
  // exactly 0, 0, 1, 1, a crop that changes nothing.
  struct {
    std::string name;
    cv::Mat image;
    float margin;
  } cases[] = {
      {"empty image", cv::Mat(), 0.02f},
      {"margins leave no room", cv::Mat(200, 300, CV_32FC4, cv::Scalar::all(0.5)), 0.3f},
  };
  for (const auto& c : cases) {
    const auto crop = brumelin::find_best_crop(c.image, 1.5f, c.margin);
    EXPECT_EQ(crop.x, 0) << c.name;
    EXPECT_EQ(crop.y, 0) << c.name;
    EXPECT_EQ(crop.width, 1) << c.name;
    EXPECT_EQ(crop.height, 1) << c.name;
  }
}

TEST(FindBestCrop, AspectOfZeroMeansThreeToTwo) {
  const cv::Mat image(341, 512, CV_32FC4, cv::Scalar::all(0.5));
  const auto zero = brumelin::find_best_crop(image, 0, 0.02f);
  const auto three_two = brumelin::find_best_crop(image, 1.5f, 0.02f);
  // Only the size is compared.
  EXPECT_EQ(zero.width, three_two.width);
  EXPECT_EQ(zero.height, three_two.height);
}

}  // namespace
