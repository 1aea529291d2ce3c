/*
 * Runs the lens corrections, the vignette and the grain on small float RGBA pictures, in place,
 * with neutral settings plus the values under test, then reads back single pixels or whole planes.
 * The pictures are mostly flat or hold their own coordinates, so the expected numbers can be
 * worked out by hand. Tables of cases feed one parameterised body per effect, and plain tests
 * cover what does not fit a table. Two tests go through develop_image with 16-bit sources instead,
 * to see the effects together with cropping and geometry. Alpha starts opaque and must stay so.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <ostream>

#include "coordinate_image.h"
#include "pipeline/colour.h"
#include "pipeline/develop.h"
#include "pipeline/stages.h"

using namespace brumelin;

namespace {

// Takes the width first, while the cv::Mat constructor wants rows first, hence the swap.
cv::Mat uniform(int w, int h, float v) { return cv::Mat(h, w, CV_32FC4, cv::Scalar(v, v, v, 1)); }

// Settings under which only the stages named by the test run.
DevelopParams neutral() {
  DevelopParams p;
  // The temperature is the one field set by hand. The rest rely on the defaults of DevelopParams,
  // so a field whose default changes the picture would shift the expected values of the tests
  // here.
  p.temperature = 6500;
  return p;
}

// Copies one channel into a matrix of its own, because cv::countNonZero accepts single-channel
// input only. Writing to the result does not reach img.
cv::Mat channel(const cv::Mat& img, int c) {
  cv::Mat plane;
  cv::extractChannel(img, plane, c);
  return plane;
}

}  // namespace

struct DistortionCase {
  // GoogleTest finds this friend by argument-dependent lookup and prints the name when a case
  // fails. Without it the report would show the raw bytes of the struct.
  friend void PrintTo(const DistortionCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  float distortion;
  // Given as x, y. Reading with at(cv::Point) keeps that order, unlike at(row, column) used
  // elsewhere in these tests.
  cv::Point at;
  float source_x;
};

class DistortionTest : public ::testing::TestWithParam<DistortionCase> {};

// Red of the coordinate picture is read as the source column and green as the source row, so the
// output pixel itself tells where it was sampled. The points lie on the middle row, where a radial
// shift moves x and must leave y as it was.
TEST_P(DistortionTest, SamplesAlongTheRadius) {
  const DistortionCase& c = GetParam();
  cv::Mat img = coordinate_image(200, 100);
  DevelopParams p = neutral();
  p.distortion = c.distortion;
  apply_lens_corrections(img, p);
  const cv::Vec4f v = img.at<cv::Vec4f>(c.at);
  EXPECT_NEAR(v[0], c.source_x, 1e-3);
  EXPECT_NEAR(v[1], c.at.y, 1e-3);
  EXPECT_EQ(v[3], 1.0f);
}

// The centre is column 100 and the edge offset of 100 counts as radius 1. At strength 100 the
// offset shrinks by half the squared radius: column 150 has radius 0.5, so 50 * (1 - 0.5 * 0.25) =
// 43.75, which gives 143.75. At -100 the left edge grows to an offset of 150, column -50, before
// the reflection.
INSTANTIATE_TEST_SUITE_P(
    Lens, DistortionTest,
    ::testing::Values(
        // Positive: the edge samples half way to the centre (picture pushed out).
        DistortionCase{"PositiveLeftEdge", 100, {0, 50}, 50},
        DistortionCase{"PositiveCentreStays", 100, {100, 50}, 100},
        DistortionCase{"PositiveHalfWay", 100, {150, 50}, 143.75f},
        // Negative: the edge samples from outside, reflected back (-50 -> 49).
        DistortionCase{"NegativeLeftEdgeReflects", -100, {0, 50}, 49},
        DistortionCase{"NegativeCentreStays", -100, {100, 50}, 100}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(Lens, ChromaticAberrationEnlargesRedAndShrinksBlueAboutTheCentre) {
  cv::Mat img = coordinate_image(2000, 1000);
  // Blue is filled with ones so that a zero found later can come only from the border around the
  // shrunken plane.
  img.forEach<cv::Vec4f>([](cv::Vec4f& px, const int*) { px[2] = 1.0f; });
  DevelopParams p = neutral();
  p.ca_correction = 100;
  apply_lens_corrections(img, p);

  // Red: scaled to 2006 x 1003 and cut at column 3, so the edges come from
  // further inside while the middle stays put.
  const cv::Mat red = channel(img, 0);
  // Resizing maps pixel centres: output column 0 is column 3 of the enlarged plane, so its source
  // is (3 + 0.5) / 1.003 - 0.5, about 2.99. The right edge is column 2002 there and comes from
  // about 1996.01.
  EXPECT_NEAR(red.at<float>(500, 0), 3.5f / 1.003f - 0.5f, 1e-2);
  EXPECT_NEAR(red.at<float>(500, 1999), 2002.5f / 1.003f - 0.5f, 1e-2);
  EXPECT_NEAR(red.at<float>(500, 1000), 1000.0f, 1e-2);

  // Blue: scaled to 1994 x 997 and placed at column 3, row 1 of a zero plane.
  const cv::Mat blue = channel(img, 2);
  // The total count and the count inside the rectangle must both equal 1994 * 997. Together they
  // prove that the rectangle is filled and that nothing lies outside it.
  EXPECT_EQ(cv::countNonZero(blue), 1994 * 997);
  EXPECT_EQ(cv::countNonZero(blue(cv::Rect(3, 1, 1994, 997))), 1994 * 997);

  // Comparing two matrices gives a mask that is non-zero where they differ, so a count of zero
  // means green was not resampled at all.
  EXPECT_TRUE(cv::countNonZero(channel(img, 1) != channel(coordinate_image(2000, 1000), 1)) == 0);
  EXPECT_EQ(cv::countNonZero(channel(img, 3) != 1.0f), 0);
}

TEST(Lens, LensVignetteBrightensTheCornersByHalfAtMost) {
  cv::Mat img = uniform(40, 20, 0.4f);
  DevelopParams p = neutral();
  p.lens_vignette = 100;
  apply_lens_corrections(img, p);
  // Full strength multiplies the corner by 1.5, so 0.4 becomes 0.6. The centre pixel has no
  // distance from the middle and must match exactly.
  EXPECT_NEAR(img.at<cv::Vec4f>(0, 0)[0], 0.6f, 1e-6);
  EXPECT_NEAR(img.at<cv::Vec4f>(0, 0)[2], 0.6f, 1e-6);
  EXPECT_EQ(img.at<cv::Vec4f>(10, 20)[1], 0.4f);
  EXPECT_EQ(img.at<cv::Vec4f>(0, 0)[3], 1.0f);

  // Here 0.9 * 1.5 would be 1.35, so the result has to stop at 1.
  cv::Mat bright = uniform(40, 20, 0.9f);
  apply_lens_corrections(bright, p);
  EXPECT_EQ(bright.at<cv::Vec4f>(0, 0)[0], 1.0f);  // clamped
}

// Running the four corrections in one call must equal four calls with one correction each, in the
// order distortion, chromatic aberration, vignette, defringe. Noise is used because a flat picture
// would hide a swapped geometric step. The comparison is exact, so reordering the stages or
// rounding between them breaks it.
TEST(Lens, StepsApplyInTheirOrderWhenCombined) {
  cv::Mat random(40, 60, CV_32FC4);
  cv::randu(random, 0.0f, 1.0f);
  random.forEach<cv::Vec4f>([](cv::Vec4f& px, const int*) { px[3] = 1.0f; });
  DevelopParams all = neutral();
  all.distortion = -30;
  all.ca_correction = 100;
  all.lens_vignette = 80;
  all.defringe = 70;
  cv::Mat combined = random.clone();
  apply_lens_corrections(combined, all);

  cv::Mat stepwise = random.clone();
  for (int step = 0; step < 4; ++step) {
    DevelopParams one = neutral();
    if (step == 0) one.distortion = all.distortion;
    if (step == 1) one.ca_correction = all.ca_correction;
    if (step == 2) one.lens_vignette = all.lens_vignette;
    if (step == 3) one.defringe = all.defringe;
    apply_lens_corrections(stepwise, one);
  }
  EXPECT_EQ(cv::norm(combined, stepwise, cv::NORM_INF), 0);
}

struct DefringeCase {
  friend void PrintTo(const DefringeCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  cv::Vec3f rgb;
  float defringe;
  // At strength 100 the saturation is halved, and at 50 it loses a quarter: 0.8 becomes 0.6.
  float saturation_after;  // < 0: the pixel must stay exactly as it was
};

class DefringeTest : public ::testing::TestWithParam<DefringeCase> {};

TEST_P(DefringeTest, DesaturatesOnlySaturatedFringeHues) {
  const DefringeCase& c = GetParam();
  cv::Mat img(1, 1, CV_32FC4, cv::Scalar(c.rgb[0], c.rgb[1], c.rgb[2], 1));
  DevelopParams p = neutral();
  p.defringe = c.defringe;
  apply_lens_corrections(img, p);
  const cv::Vec4f out = img.at<cv::Vec4f>(0, 0);
  EXPECT_EQ(out[3], 1.0f);
  if (c.saturation_after < 0) {
    // Exact equality matters here: a spared pixel must not pick up rounding from a trip through
    // HSL and back.
    EXPECT_EQ(out, cv::Vec4f(c.rgb[0], c.rgb[1], c.rgb[2], 1));
    return;
  }
  // The hue and lightness to compare with are computed from the input colour, since the table
  // states only the saturation expected afterwards.
  const Hsl before = rgb_to_hsl(c.rgb[0], c.rgb[1], c.rgb[2]);
  const Hsl after = rgb_to_hsl(out[0], out[1], out[2]);
  EXPECT_NEAR(after.s, c.saturation_after, 1e-4);
  EXPECT_NEAR(after.h, before.h, 1e-4);
  EXPECT_NEAR(after.l, before.l, 1e-4);
}

namespace {
// Lets the table state colours by hue, saturation and lightness, all from 0 to 1. The test
// converts back with rgb_to_hsl, so its tolerances also cover the error of that round trip.
cv::Vec3f from_hsl(float h, float s, float l) {
  const Rgb rgb = hsl_to_rgb(h, s, l);
  return {rgb.r, rgb.g, rgb.b};
}
}  // namespace

INSTANTIATE_TEST_SUITE_P(
    Lens, DefringeTest,
    ::testing::Values(
        DefringeCase{"PurpleHalved", from_hsl(0.75f, 0.8f, 0.5f), 100, 0.4f},
        DefringeCase{"MagentaHalved", from_hsl(0.84f, 0.6f, 0.4f), 100, 0.3f},
        DefringeCase{"GreenHalved", from_hsl(0.3f, 0.5f, 0.6f), 100, 0.25f},
        DefringeCase{"FaintPurpleHalvedAtFullStrength", from_hsl(0.7f, 0.1f, 0.5f), 100, 0.05f},
        DefringeCase{"HalfStrengthReducesByAQuarter", from_hsl(0.75f, 0.8f, 0.5f), 50, 0.6f},
        DefringeCase{"HalfStrengthSparesFaintFringes", from_hsl(0.75f, 0.2f, 0.5f), 50, -1},
        DefringeCase{"RedUntouched", from_hsl(0.0f, 0.9f, 0.5f), 100, -1},
        DefringeCase{"BlueUntouched", from_hsl(0.6f, 0.9f, 0.5f), 100, -1},
        // Hue exactly 0.25 (green 1, red 0.5) and 0.4 (green 1, blue 0.4).
        DefringeCase{"HueBoundaryLow", {0.5f, 1.0f, 0.0f}, 100, -1},
        DefringeCase{"HueBoundaryHigh", {0.0f, 1.0f, 0.4f}, 100, -1}),
    [](const auto& row) { return std::string(row.param.name); });

struct VignetteCase {
  friend void PrintTo(const VignetteCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  float amount, midpoint, roundness;
  cv::Point at;  // on a 100 x 50 frame of 0.5 grey
  float expected;
};

class VignetteTest : public ::testing::TestWithParam<VignetteCase> {};

// A positive amount moves the value toward 1 and a negative one toward 0, in proportion to the
// weight. With amount -50 and full weight, 0.5 becomes 0.5 * (1 - 0.5) = 0.25.
TEST_P(VignetteTest, WeighsByDistanceFromTheFrameCentre) {
  const VignetteCase& c = GetParam();
  cv::Mat img = uniform(100, 50, 0.5f);
  DevelopParams p = neutral();
  p.vignette_amount = c.amount;
  p.vignette_midpoint = c.midpoint;
  p.vignette_roundness = c.roundness;
  apply_vignette(img, p);
  const cv::Vec4f v = img.at<cv::Vec4f>(c.at);
  EXPECT_NEAR(v[0], c.expected, 1e-5);
  EXPECT_EQ(v[0], v[2]);
  EXPECT_EQ(v[3], 1.0f);
}

// Distances are measured in half frame sizes: column 75 is (75 - 50) / 50 = 0.5 from the centre.
// The smooth step there is 0.5 * 0.5 * (3 - 2 * 0.5) = 0.5, and lightening 0.5 by half of the
// remaining 0.5 gives 0.75. The corner has distance 1.41, beyond the ellipse, so midpoint 100
// still darkens it.
INSTANTIATE_TEST_SUITE_P(Effects, VignetteTest,
                         ::testing::Values(
                             // Middle of the left edge: d = 1, full weight from midpoint 0 on.
                             VignetteCase{"PositiveLightensTowardWhite", 100, 0, 0, {0, 25}, 1.0f},
                             VignetteCase{"NegativeDarkensTowardBlack", -100, 0, 0, {0, 25}, 0.0f},
                             VignetteCase{"HalfStrength", -50, 0, 0, {0, 25}, 0.25f},
                             VignetteCase{"CentreUntouched", -100, 0, 0, {50, 25}, 0.5f},
                             // Midpoint 100: nothing inside the ellipse through the edge middles.
                             VignetteCase{"MidpointFullInside", -100, 100, 0, {10, 25}, 0.5f},
                             VignetteCase{"MidpointFullCorner", -100, 100, 0, {0, 0}, 0.0f},
                             // d = 0.5 between midpoint 0 and the edge: S = 0.5.
                             VignetteCase{"SmoothStep", 100, 0, 0, {75, 25}, 0.75f}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(Effects, VignetteRoundnessBlendsTowardRectangularContours) {
  DevelopParams p = neutral();
  p.vignette_amount = 100;
  p.vignette_midpoint = 0;
  // Starts from black, so with amount 100 each output value is the vignette weight itself.
  const auto vignetted = [&](float roundness) {
    p.vignette_roundness = roundness;
    cv::Mat img = uniform(100, 100, 0.0f);
    apply_vignette(img, p);
    return img;
  };
  // Offsets (0.6, 0) and (0.6, 0.6) from the centre.
  const cv::Mat rectangular = vignetted(-100);
  EXPECT_NEAR(rectangular.at<cv::Vec4f>(50, 80)[0], rectangular.at<cv::Vec4f>(80, 80)[0], 1e-6);
  const cv::Mat elliptic = vignetted(0);
  // With elliptic contours the distances are 0.6 and about 0.85, so the diagonal point is clearly
  // lighter. With rectangular ones the larger offset counts, which is 0.6 for both points.
  EXPECT_LT(elliptic.at<cv::Vec4f>(50, 80)[0], elliptic.at<cv::Vec4f>(80, 80)[0] - 0.1f);
  EXPECT_EQ(cv::norm(vignetted(50), elliptic, cv::NORM_INF), 0);
}

TEST(Effects, VignetteIsCentredOnTheCroppedFrame) {
  cv::Mat source(60, 120, CV_16UC4, cv::Scalar(30000, 30000, 30000, 65535));
  DevelopParams p = neutral();
  // The centre of the uncropped source would fall on column 0 of the result, so a vignette centred
  // there would fail the checks below.
  p.crop = {0.5f, 0, 0.5f, 1};  // the right half, 60 x 60
  p.vignette_amount = -100;
  cv::Mat developed;
  develop_image(source, p, developed);
  ASSERT_EQ(developed.size(), cv::Size(60, 60));
  EXPECT_EQ(developed.at<cv::Vec4w>(30, 30)[0], 30000);  // the new centre is untouched
  EXPECT_EQ(developed.at<cv::Vec4w>(0, 0)[0], 0);        // every corner fully dark
  EXPECT_EQ(developed.at<cv::Vec4w>(59, 59)[0], 0);
  cv::Mat mirrored;
  cv::flip(developed, mirrored, 1);
  // Column x of the mirror is column 59 - x of the picture. Leaving out column 0, which has no
  // partner, pairs column 1 with 59, 2 with 58 and so on around 30.
  cv::Mat shifted = mirrored(cv::Rect(0, 0, 59, 60));  // symmetric about column 30
  EXPECT_EQ(cv::norm(developed(cv::Rect(1, 0, 59, 60)), shifted, cv::NORM_INF), 0);
}

TEST(Effects, GrainAmountZeroOrNegativeIsSkipped) {
  for (float amount : {0.0f, -10.0f}) {
    cv::Mat img = uniform(16, 16, 0.5f);
    DevelopParams p = neutral();
    p.grain_amount = amount;
    apply_grain(img, p);
    EXPECT_EQ(cv::norm(img, uniform(16, 16, 0.5f), cv::NORM_INF), 0);
  }
}

// The spread must be 0.05 at amount 100 for every grain size. Blurring noise narrows its spread,
// so coarse grain reaches the same figure only if it is scaled up again. Mid grey leaves ten
// spreads of room on either side, which keeps clamping from distorting the statistics.
TEST(Effects, GrainIsMonochromeZeroMeanNoiseOfTheStatedSpread) {
  const struct {
    float size;
    bool coarse;
  } cases[] = {{0, false}, {1, false}, {25, true}, {100, true}};
  for (const auto& c : cases) {
    cv::Mat img = uniform(256, 256, 0.5f);
    DevelopParams p = neutral();
    p.grain_amount = 100;
    p.grain_size = c.size;
    apply_grain(img, p);
    const cv::Mat red = channel(img, 0) - 0.5f;
    cv::Scalar mean, spread;
    cv::meanStdDev(red, mean, spread);
    EXPECT_NEAR(mean[0], 0.0, 0.002) << c.size;
    EXPECT_NEAR(spread[0], 0.05, 0.0025) << c.size;
    EXPECT_EQ(cv::norm(channel(img, 0), channel(img, 1), cv::NORM_INF), 0);
    EXPECT_EQ(cv::norm(channel(img, 0), channel(img, 2), cv::NORM_INF), 0);
    EXPECT_EQ(cv::countNonZero(channel(img, 3) != 1.0f), 0);
    // Neighbouring pixels correlate only once the grain is blurred coarser.
    const double neighbour = red(cv::Rect(0, 0, 255, 256)).dot(red(cv::Rect(1, 0, 255, 256))) /
                             (255.0 * 256 * spread[0] * spread[0]);
    // The value is the product of each pixel with its right neighbour, averaged over 255 * 256
    // pairs and divided by the variance: near 0 for independent pixels, near 1 for smooth grain.
    if (c.coarse)
      EXPECT_GT(neighbour, 0.5) << c.size;
    else
      EXPECT_LT(std::fabs(neighbour), 0.05) << c.size;
  }
}

TEST(Effects, GrainIsTheSameOnEveryRender) {
  DevelopParams p = neutral();
  p.grain_amount = 60;
  cv::Mat first = uniform(64, 32, 0.5f);
  cv::Mat second = first.clone();
  apply_grain(first, p);
  apply_grain(second, p);
  EXPECT_EQ(cv::norm(first, second, cv::NORM_INF), 0);
  // Guards the comparison above, which would also hold if no grain had been added.
  EXPECT_GT(cv::norm(first, uniform(64, 32, 0.5f), cv::NORM_INF), 0);
}

TEST(Effects, AlphaStaysOpaqueWhateverTheLensGeometryAndEffects) {
  cv::Mat source(45, 70, CV_16UC4);
  cv::randu(source, 0, 65536);
  source.forEach<cv::Vec4w>([](cv::Vec4w& px, const int*) { px[3] = 65535; });
  // Turns on lens, geometry and effect settings together at strong values. The sign flips
  // distortion, rotation, perspective and vignette, so both directions of sampling beyond the
  // frame are tried.
  const auto everything = [](float sign) {
    DevelopParams p = neutral();
    p.distortion = 100 * sign;
    p.ca_correction = 100;
    p.lens_vignette = 100;
    p.defringe = 100;
    p.flip_h = p.flip_v = 1;
    p.rotation = 45 * sign;
    p.perspective_h = 100 * sign;
    p.perspective_v = -100 * sign;
    p.crop = {0.1f, 0.05f, 0.7f, 0.8f};
    p.vignette_amount = 100 * sign;
    p.vignette_midpoint = 0;
    p.vignette_roundness = -100;
    p.grain_amount = 100;
    p.grain_size = 100;
    return p;
  };
  for (float sign : {1.0f, -1.0f}) {
    cv::Mat developed;
    develop_image(source, everything(sign), developed);
    ASSERT_FALSE(developed.empty());
    EXPECT_EQ(cv::countNonZero(channel(developed, 3) != 65535), 0) << sign;
  }
}

// A small correction shrinks the blue plane by a single pixel on one axis and
// enlarges red by none on the other; the plane must still come back whole.
TEST(Lens, ChromaticAberrationOnePixelShortKeepsTheFrame) {
  struct Case {
    int width, height;
    float ca;
  };
  for (const Case c : {Case{2000, 1333, 20}, Case{333, 999, 50}, Case{1001, 17, 35}}) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " ca " << c.ca);
    cv::Mat img(c.height, c.width, CV_32FC4, cv::Scalar(0.5f, 0.5f, 0.5f, 1.0f));
    DevelopParams p = neutral();
    p.ca_correction = c.ca;
    ASSERT_NO_THROW(apply_lens_corrections(img, p));
    EXPECT_EQ(img.size(), cv::Size(c.width, c.height));
    EXPECT_EQ(cv::countNonZero(channel(img, 3) != 1.0f), 0);
    // Resampling a flat plane must give the same flat value, so the middle stays 0.5 whatever size
    // red was scaled to.
    EXPECT_FLOAT_EQ(channel(img, 0).at<float>(c.height / 2, c.width / 2), 0.5f);
  }
}
