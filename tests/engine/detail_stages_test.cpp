// Clarity/texture, dehaze, noise reduction and sharpening on tiny synthetic
// images whose expected values follow from the arithmetic.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "pipeline/blur.h"
#include "pipeline/detail.h"
#include "pipeline/stages.h"

namespace brumelin {
namespace {

using Stage = void (*)(cv::Mat&, const DevelopParams&);

// cv::Mat takes rows before columns, so the two sizes swap places here. The scalar fills channels
// 0 to 3, alpha last.
cv::Mat filled(int width, int height, cv::Scalar rgba) {
  return cv::Mat(height, width, CV_32FC4, rgba);
}

// The fixed seed makes a test see the same pixels on each run. Alpha is random too, so a test that
// needs opaque pixels has to overwrite channel 3.
cv::Mat random_image(int width, int height, uint64_t seed) {
  cv::Mat img(height, width, CV_32FC4);
  cv::RNG rng(seed);
  rng.fill(img, cv::RNG::UNIFORM, 0.0, 1.0);
  return img;
}

// Left half one colour, right half another; the edge lies between columns
// width/2 - 1 and width/2.
cv::Mat vertical_edge(int width, int height, cv::Scalar left, cv::Scalar right) {
  cv::Mat img = filled(width, height, left);
  // colRange gives a view onto the same pixels, so setTo on it paints the right half of img
  // itself.
  img.colRange(width / 2, width).setTo(right);
  return img;
}

// Compares bits rather than values: 0.0 and -0.0 count as different, and two NaNs with the same
// bits as equal.
bool identical(const cv::Mat& a, const cv::Mat& b) {
  if (a.size() != b.size() || a.type() != b.type()) return false;
  // Going row by row keeps padding between the rows of a non-continuous matrix out of the
  // comparison.
  for (int y = 0; y < a.rows; ++y)
    if (std::memcmp(a.ptr(y), b.ptr(y), a.cols * a.elemSize()) != 0) return false;
  return true;
}

// Takes x before y, while cv::Mat::at wants the row first.
float at(const cv::Mat& img, int x, int y, int c) { return img.at<cv::Vec4f>(y, x)[c]; }

// The largest difference over all pixels and channels, alpha included. cv::norm needs both images
// to have the same size and type.
double max_abs_diff(const cv::Mat& a, const cv::Mat& b) { return cv::norm(a, b, cv::NORM_INF); }

// Passing a cv::Mat by value copies only its header, so the stage would work on the caller's
// pixels. Callers pass img.clone() to keep their input for the comparison.
cv::Mat developed(cv::Mat img, Stage stage, const DevelopParams& p) {
  stage(img, p);
  return img;
}

cv::Mat alpha_of(const cv::Mat& img) {
  cv::Mat alpha;
  cv::extractChannel(img, alpha, 3);
  return alpha;
}

// One row of a parameterized test: set turns default DevelopParams into the settings under test,
// then stage runs with them.
struct StageCase {
  std::string name;
  Stage stage;
  std::function<void(DevelopParams&)> set;
};

// The name becomes part of the test's name, so gtest needs it to be unique within its list and
// made of letters, digits and underscores.
std::string case_name(const testing::TestParamInfo<StageCase>& row) { return row.param.name; }

// ---------------------------------------------------------------------------
// Properties shared by the four stages

class NeutralSettings : public testing::TestWithParam<StageCase> {};

TEST_P(NeutralSettings, LeaveTheImageBitForBit) {
  const cv::Mat img = random_image(37, 23, 1);
  DevelopParams p;
  GetParam().set(p);
  EXPECT_TRUE(identical(developed(img.clone(), GetParam().stage, p), img));
}

// The rows with an empty lambda rely on the defaults of DevelopParams being neutral for that
// stage. The sharpening rows that set only one field rely on them as well.
INSTANTIATE_TEST_SUITE_P(
    Detail, NeutralSettings,
    testing::Values(
        StageCase{"ClarityTextureZero", apply_clarity_texture, [](DevelopParams&) {}},
        StageCase{"DehazeZero", apply_dehaze, [](DevelopParams& p) { p.dehaze = 0; }},
        StageCase{"DehazeNegative", apply_dehaze, [](DevelopParams& p) { p.dehaze = -50; }},
        StageCase{"NoiseReductionZero", apply_noise_reduction, [](DevelopParams&) {}},
        StageCase{"NoiseReductionNegative", apply_noise_reduction,
                  [](DevelopParams& p) { p.nr_luminance = p.nr_color = -30; }},
        StageCase{"SharpeningZero", apply_sharpening,
                  [](DevelopParams& p) { p.sharpening_radius = 2; }},
        StageCase{"SharpeningNegative", apply_sharpening,
                  [](DevelopParams& p) { p.sharpening_amount = -20; }},
        // Out of the application's range: no blur radius, nothing to sharpen.
        StageCase{"SharpeningZeroRadius", apply_sharpening,
                  [](DevelopParams& p) { p.sharpening_amount = 100, p.sharpening_radius = 0; }},
        StageCase{"SharpeningNegativeRadius", apply_sharpening,
                  [](DevelopParams& p) { p.sharpening_amount = 100, p.sharpening_radius = -1; }}),
    case_name);

// A flat image has no detail: nothing to add, sharpen or smooth (up to float
// rounding far below one 16-bit level).
class FlatImage : public testing::TestWithParam<StageCase> {};

TEST_P(FlatImage, StaysFlat) {
  const cv::Mat img = filled(41, 29, {0.2, 0.5, 0.7, 1.0});
  DevelopParams p;
  GetParam().set(p);
  // One 16-bit level is 1/65535, about 1.5e-5, so the bound is roughly an eighth of a level.
  EXPECT_LT(max_abs_diff(developed(img.clone(), GetParam().stage, p), img), 2e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Detail, FlatImage,
    testing::Values(
        StageCase{"Clarity", apply_clarity_texture, [](DevelopParams& p) { p.clarity = 100; }},
        StageCase{"NegativeClarity", apply_clarity_texture,
                  [](DevelopParams& p) { p.clarity = -100; }},
        StageCase{"Texture", apply_clarity_texture, [](DevelopParams& p) { p.texture = 100; }},
        StageCase{"Sharpening", apply_sharpening,
                  [](DevelopParams& p) { p.sharpening_amount = 150, p.sharpening_radius = 3; }},
        StageCase{"LuminanceNoise", apply_noise_reduction,
                  [](DevelopParams& p) { p.nr_luminance = 100; }},
        StageCase{"ColorNoise", apply_noise_reduction, [](DevelopParams& p) { p.nr_color = 100; }}),
    case_name);

// Every setting is away from neutral, so one function serves each single stage as well as the
// chain of four.
void all_detail(DevelopParams& p) {
  p.clarity = 70;
  p.texture = -40;
  p.dehaze = 80;
  p.nr_luminance = 60;
  p.nr_color = 45;
  p.sharpening_amount = 120;
  p.sharpening_radius = 1.5;
  p.sharpening_threshold = 5;
}

// Has the signature of a single stage, so the chain can be a StageCase like the others. Each stage
// works on what the one before it left in img.
void all_stages(cv::Mat& img, const DevelopParams& p) {
  apply_clarity_texture(img, p);
  apply_dehaze(img, p);
  apply_noise_reduction(img, p);
  apply_sharpening(img, p);
}

// Shared by AlphaChannel and ThreadSplit, so a stage added here is checked for both properties.
const auto kActiveStages =
    testing::Values(StageCase{"ClarityTexture", apply_clarity_texture, all_detail},
                    StageCase{"Dehaze", apply_dehaze, all_detail},
                    StageCase{"NoiseReduction", apply_noise_reduction, all_detail},
                    StageCase{"Sharpening", apply_sharpening, all_detail},
                    StageCase{"AllFour", all_stages, all_detail});

class AlphaChannel : public testing::TestWithParam<StageCase> {};

TEST_P(AlphaChannel, IsCarriedThroughUntouched) {
  cv::Mat opaque = random_image(64, 48, 2);
  cv::Mat ones = cv::Mat::ones(opaque.size(), CV_32F);
  // Sets alpha to exactly 1, the usual opaque picture; the random image would otherwise bring its
  // own alpha.
  cv::insertChannel(ones, opaque, 3);
  const cv::Mat translucent = random_image(64, 48, 3);  // alpha varies too
  DevelopParams p;
  GetParam().set(p);
  for (const cv::Mat& img : {opaque, translucent}) {
    const cv::Mat out = developed(img.clone(), GetParam().stage, p);
    // Without this check a stage that returned early would pass the alpha comparison without
    // having done anything.
    EXPECT_FALSE(identical(out, img));
    EXPECT_TRUE(identical(alpha_of(out), alpha_of(img)));
  }
}

INSTANTIATE_TEST_SUITE_P(Detail, AlphaChannel, kActiveStages, case_name);

// The library's thread count must not show in any value.
class ThreadSplit : public testing::TestWithParam<StageCase> {
 protected:
  // The thread count is global to OpenCV. Restoring it here rather than at the end of a test also
  // covers a test that leaves early on a failed assertion.
  void TearDown() override { cv::setNumThreads(saved_); }

  // Calls fn once per thread count and keeps each result. fn has to return a matrix with its own
  // pixels: the vector holds headers only, so a shared buffer would make the results equal by
  // construction.
  template <class Fn>
  std::vector<cv::Mat> run_with_threads(Fn&& fn) {
    std::vector<cv::Mat> results;
    // The single-threaded run comes first, so results.front() is the reference the others are
    // compared with.
    for (int threads : {1, saved_, 3, 8}) {
      cv::setNumThreads(threads);
      results.push_back(fn());
    }
    return results;
  }

  // Read while the fixture is being constructed, before a test body can change the count. gtest
  // builds a new fixture for each test.
  const int saved_ = cv::getNumThreads();
};

TEST_P(ThreadSplit, GivesTheSameResultForAnyThreadCount) {
  cv::Mat img = random_image(230, 150, 4);
  cv::GaussianBlur(img, img, cv::Size(), 2.0);  // some structure for dehaze to find
  DevelopParams p;
  GetParam().set(p);
  const auto results =
      run_with_threads([&] { return developed(img.clone(), GetParam().stage, p); });
  for (const cv::Mat& r : results) EXPECT_TRUE(identical(r, results.front()));
}

INSTANTIATE_TEST_SUITE_P(Detail, ThreadSplit, kActiveStages, case_name);

// Borrows the fixture for its thread helpers only. A TEST_F has no parameter, so GetParam must not
// be called here.
TEST_F(ThreadSplit, TiledBlurMatchesOneWholeImageCall) {
  // In each row either ksize or sigma is 0, which tells OpenCV to derive it from the other one.
  // Both ways have to reach the tiled blur unchanged.
  struct Blur {
    int rows, cols, channels, ksize;
    double sigma;
  };
  // Kernels taller than a tile and than the whole image; wide rows that are
  // cut into column tiles.
  const Blur cases[] = {{150, 61, 1, 0, 20.0},  {50, 61, 1, 0, 20.0},  {97, 61, 4, 0, 1.0},
                        {97, 61, 4, 11, 0.0},   {33, 61, 1, 13, 0.0},  {7, 61, 4, 0, 3.0},
                        {40, 1500, 1, 0, 20.0}, {90, 1300, 4, 0, 3.0}, {20, 900, 1, 0, 5.0}};
  for (const Blur& c : cases) {
    cv::Mat src(c.rows, c.cols, CV_32FC(c.channels));
    cv::randu(src, 0.0, 1.0);
    cv::Mat whole;
    // The first reference is computed with the saved thread count, later ones with 8, the count
    // the helper leaves behind after each case.
    cv::GaussianBlur(src, whole, cv::Size(c.ksize, c.ksize), c.sigma);
    const auto tiled = run_with_threads([&] {
      // A fresh output for each run, so that the results do not share pixels.
      cv::Mat out;
      gaussian_blur(src, out, cv::Size(c.ksize, c.ksize), c.sigma);
      return out;
    });
    for (const cv::Mat& t : tiled) EXPECT_TRUE(identical(t, whole)) << c.rows << "x" << c.cols;
  }
}

// ---------------------------------------------------------------------------
// Clarity and texture

// Continuous Gaussian tail beyond `distance` pixels, for a sampled kernel
// whose samples sit at pixel centres.
double gaussian_tail(double distance, double sigma) {
  // The pixel at distance 0 has its centre half a pixel from the edge, hence the + 0.5. With sigma
  // 3 the tail there is about 0.43: the share of that pixel's blur that comes from the other side.
  return 0.5 * std::erfc((distance + 0.5) / (sigma * std::sqrt(2.0)));
}

struct DetailEdgeCase {
  std::string name;
  float clarity, texture;
  double sigma;  // scale of the blur the effect subtracts
  // For float images OpenCV makes the kernel about 8 * sigma + 1 wide and odd: sigma 20 gives 161,
  // a radius of 80, and sigma 3 gives 25, a radius of 12.
  int reach;     // kernel radius the library derives from sigma
  float scale;   // user units to strength
};

class ClarityTextureEdge : public testing::TestWithParam<DetailEdgeCase> {};

// The same luminance detail is added to each channel: near the edge the dark
// side gets darker, the light side lighter, and nothing moves beyond the
// kernel's reach.
TEST_P(ClarityTextureEdge, AddsLuminanceDetailAtItsScale) {
  const auto& c = GetParam();
  // The channels step by different amounts, 0.4, 0.4 and -0.1. A stage that worked on each channel
  // by itself would therefore fail the check for one common delta.
  const cv::Scalar left(0.2, 0.3, 0.4, 1), right(0.6, 0.7, 0.5, 1);
  const double jump = luminance(0.6f, 0.7f, 0.5f) - luminance(0.2f, 0.3f, 0.4f);
  // Each half is 200 columns wide, more than the largest reach of 80, so there are flat columns
  // left in which nothing may move.
  const int w = 400, edge = w / 2;
  const cv::Mat img = vertical_edge(w, 3, left, right);
  DevelopParams p;
  p.clarity = c.clarity;
  p.texture = c.texture;
  const cv::Mat out = developed(img.clone(), apply_clarity_texture, p);
  // One of the two settings is 0 in each row, so the sum picks the active one: -60 with scale 0.3
  // gives k = -0.18.
  const float k = (c.clarity + c.texture) / 100.0f * c.scale;
  for (int d = 0; d < edge; ++d) {
    const int dark = edge - 1 - d, light = edge + d;
    const float delta = at(out, dark, 1, 0) - at(img, dark, 1, 0);
    for (int ch = 0; ch < 3; ++ch) {
      ASSERT_NEAR(at(out, dark, 1, ch) - at(img, dark, 1, ch), delta, 1e-6) << d;
      ASSERT_NEAR(at(out, light, 1, ch) - at(img, light, 1, ch), -delta, 1e-6) << d;
    }
    // The kernel's last column on the dark side is edge - 1 - d + reach. From d = reach on it
    // stays at or before edge - 1, so the blur sees a single colour.
    if (d >= c.reach) {
      ASSERT_NEAR(delta, 0.0, 1e-6) << d;
    }
  }
  // The expected change is k times (luminance - blur). On the dark side that difference is -jump
  // times the tail. The tolerance covers the gap between the continuous Gaussian and the sampled,
  // cut-off kernel.
  for (int d : {0, c.reach / 4, c.reach / 2}) {
    const int dark = edge - 1 - d;
    EXPECT_NEAR(at(out, dark, 1, 0) - at(img, dark, 1, 0), -k * jump * gaussian_tail(d, c.sigma),
                2e-4)
        << "distance " << d;
  }
}

INSTANTIATE_TEST_SUITE_P(Detail, ClarityTextureEdge,
                         testing::Values(DetailEdgeCase{"Clarity", 100, 0, 20.0, 80, 0.3f},
                                         DetailEdgeCase{"Softening", -60, 0, 20.0, 80, 0.3f},
                                         DetailEdgeCase{"Texture", 0, 100, 3.0, 12, 0.2f},
                                         DetailEdgeCase{"NegativeTexture", 0, -100, 3.0, 12, 0.2f}),
                         [](const auto& row) { return row.param.name; });

// If the second effect read the output of the first, the combined change would differ from the sum
// of the two. The edge from 0.3 to 0.6 moves by only about 0.05, so clamping cannot disturb the
// sum.
TEST(ClarityTexture, BothReadTheLuminanceFromBeforeEither) {
  const cv::Mat img = vertical_edge(300, 3, {0.3, 0.3, 0.3, 1}, {0.6, 0.6, 0.6, 1});
  DevelopParams clarity, texture, both;
  clarity.clarity = both.clarity = 60;
  texture.texture = both.texture = 80;
  const cv::Mat sum = developed(img.clone(), apply_clarity_texture, clarity) +
                      developed(img.clone(), apply_clarity_texture, texture) - img;
  EXPECT_LT(max_abs_diff(developed(img.clone(), apply_clarity_texture, both), sum), 1e-6);
}

TEST(ClarityTexture, ClampsToTheUnitRange) {
  const cv::Mat img = vertical_edge(300, 3, {0, 0, 0, 1}, {1, 1, 1, 1});
  DevelopParams p;
  p.clarity = p.texture = 100;
  const cv::Mat out = developed(img.clone(), apply_clarity_texture, p);
  double lo, hi;
  // reshape(1) views the four channels as one plane, so lo and hi cover the whole image. Alpha is
  // 1 and fits the expected maximum.
  cv::minMaxLoc(out.reshape(1), &lo, &hi);
  EXPECT_EQ(lo, 0.0);
  EXPECT_EQ(hi, 1.0);
}

// ---------------------------------------------------------------------------
// Dehaze

TEST(Dehaze, PatchSizeIsTwoPercentOfTheWidthMadeOdd) {
  // An even result goes up to the next odd number: 2% of 200 is 4, giving 5, while 250 gives 5
  // directly. Narrow images stop at 3, as width 1 shows.
  const std::pair<int, int> cases[] = {{1, 3},   {100, 3},   {149, 3},   {150, 3},   {200, 5},
                                       {250, 5}, {1000, 21}, {2000, 41}, {2049, 41}, {2100, 43}};
  for (auto [width, patch] : cases) EXPECT_EQ(dehaze_patch_size(width), patch) << width;
}

TEST(Dehaze, DarkChannelIsAPatchMinimumOfTheDarkestChannel) {
  // The patches are 3 and 21 pixels wide, so half is 1 and 10. In both sizes the squares around
  // the dot and the corner stay apart.
  for (auto [width, height] : {std::pair{100, 9}, std::pair{1000, 41}}) {
    const int patch = dehaze_patch_size(width), half = patch / 2;
    cv::Mat img = filled(width, height, {0.8, 0.9, 0.7, 1});
    const cv::Point dot(width / 2, height / 2);
    // Green is the darkest channel here, blue in the background and the corner, so looking at one
    // fixed channel would not pass.
    img.at<cv::Vec4f>(dot) = {0.9, 0.2, 0.9, 1};
    img.at<cv::Vec4f>(0, 0) = {0.9, 0.9, 0.1, 1};  // a corner: the border must not win
    const cv::Mat dark = dark_channel(img, patch);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        float expected = 0.7f;
        if (x <= half && y <= half) expected = 0.1f;
        if (std::abs(x - dot.x) <= half && std::abs(y - dot.y) <= half) expected = 0.2f;
        // Exact equality is possible because a minimum picks one of the input values and does no
        // arithmetic.
        ASSERT_EQ(dark.at<float>(y, x), expected) << width << ": " << x << "," << y;
      }
  }
}

// Reference by full sort; dark must not be empty, since at least one value is read.
float brute_force_light(const cv::Mat& dark) {
  std::vector<float> v(dark.begin<float>(), dark.end<float>());
  std::sort(v.begin(), v.end(), std::greater<float>());
  // Rounds down but takes at least one pixel: 31 x 17 = 527 pixels give 0, raised to 1, and 640 x
  // 480 give 307.
  const size_t n = std::max<size_t>(static_cast<size_t>(v.size() * 0.001), 1);
  double sum = 0;
  for (size_t i = 0; i < n; ++i) sum += v[i];
  return std::max(static_cast<float>(sum / n), 0.01f);
}

TEST(Dehaze, AtmosphericLightIsTheMeanOfTheBrightestTenthPercent) {
  struct Plane {
    int w, h;
    int levels;  // 0: continuous values; otherwise this many distinct values (ties)
  };
  // With 3 levels about a third of the pixels share the top value, so the cut after 307 pixels
  // falls inside a group of equal values.
  for (const Plane& c : {Plane{31, 17, 0}, Plane{120, 90, 0}, Plane{640, 480, 0},
                         Plane{640, 480, 3}, Plane{333, 211, 50}}) {
    cv::Mat dark(c.h, c.w, CV_32F);
    cv::RNG(c.w * 7 + c.levels).fill(dark, cv::RNG::UNIFORM, 0.0, 1.0);
    if (c.levels)
      dark.forEach<float>([&](float& v, const int*) { v = std::floor(v * c.levels) / c.levels; });
    EXPECT_EQ(atmospheric_light(dark), brute_force_light(dark)) << c.w << "x" << c.h;
  }
  // The mean of a black plane is 0, so the floor of 0.01 comes back.
  EXPECT_EQ(atmospheric_light(cv::Mat::zeros(10, 10, CV_32F)), 0.01f);
}

// With grey v the light equals v, so (v - light) / t + light gives v for any transmission. That is
// why the result can be compared bit for bit. The value 0.01 sits right on the light's floor.
TEST(Dehaze, UniformGreyStaysPut) {
  for (float v : {0.01f, 0.25f, 0.5f, 0.9f, 1.0f})
    for (float strength : {1.0f, 50.0f, 100.0f}) {
      const cv::Mat img = filled(120, 40, {v, v, v, 1});
      DevelopParams p;
      p.dehaze = strength;
      EXPECT_TRUE(identical(developed(img.clone(), apply_dehaze, p), img))
          << v << " at " << strength;
    }
}

TEST(Dehaze, BlackStaysBlackThanksToTheLightFloor) {
  const cv::Mat img = filled(50, 20, {0, 0, 0, 1});
  DevelopParams p;
  p.dehaze = 100;
  EXPECT_LT(max_abs_diff(developed(img.clone(), apply_dehaze, p), img), 1e-6);
}

// Far from the boundary between a haze region (its darkest channel sets the
// atmospheric light) and a dark region, the transmission is flat and the
// result follows in closed form, with the 0.1 floor on the hazy side.
TEST(Dehaze, StretchesAwayFromTheAtmosphericLight) {
  const cv::Scalar haze(0.8, 0.81, 0.8, 1), ground(0.2, 0.3, 0.2, 1);
  const cv::Mat img = vertical_edge(300, 80, ground, haze);
  const float light = 0.8f;
  for (float strength : {30.0f, 50.0f, 100.0f}) {
    DevelopParams p;
    p.dehaze = strength;
    const cv::Mat out = developed(img.clone(), apply_dehaze, p);
    const float s = strength / 100.0f * 0.95f;
    // Columns 40 and 260 are about 110 pixels from the edge, out of reach of the patch (half is 3)
    // and of the blur.
    for (auto [x, colour, dark] : {std::tuple{40, ground, 0.2f}, std::tuple{260, haze, 0.8f}}) {
      // At strength 100, s is 0.95. The ground gets t = 1 - 0.95 * 0.25 = 0.7625. The haze would
      // get 0.05 and is held at 0.1, so its 0.81 channel becomes 0.01 / 0.1 + 0.8 = 0.9.
      const float t = std::max(1.0f - s * dark / light, 0.1f);
      for (int c = 0; c < 3; ++c) {
        const float expected = clamp01((static_cast<float>(colour[c]) - light) / t + light);
        EXPECT_NEAR(at(out, x, 40, c), expected, 1e-4) << strength << " x " << x << " c " << c;
      }
    }
  }
}

// Near the boundary the dark channel of the ground reaches half a patch into
// the haze, and the transmission step is then blurred with sigma 5.
TEST(Dehaze, TransmissionIsSmoothedAcrossTheBoundary) {
  const cv::Mat img = vertical_edge(300, 80, {0.2, 0.2, 0.2, 1}, {0.8, 0.8, 0.8, 1});
  const int edge = 150, half = dehaze_patch_size(300) / 2;
  DevelopParams p;
  p.dehaze = 50;
  const cv::Mat out = developed(img.clone(), apply_dehaze, p);
  const double s = 0.5 * 0.95, light = 0.8;
  const double t_ground = 1 - s * 0.2 / light, t_haze = 1 - s;
  for (int m : {0, 2, 5, 10, 20}) {
    // The patch minimum carries the ground 3 pixels into the haze, so the transmission step lies
    // at m + half from this pixel. For m = 0 the tail is about 0.24, t about 0.795 and the result
    // about 0.045.
    const double t = t_ground + (t_haze - t_ground) * gaussian_tail(m + half, 5.0);
    EXPECT_NEAR(at(out, edge - 1 - m, 40, 0), (0.2 - light) / t + light, 2e-4) << m;
  }
}

// ---------------------------------------------------------------------------
// Noise reduction

TEST(NoiseReduction, KernelSizesFollowTheStrength) {
  // The kernel starts at 3 and grows by 2 for each full 20 of strength: 39 gives 5, 40 gives 7. It
  // stops growing at 100, so 250 still gives 13.
  const std::pair<float, int> luminance_cases[] = {{1, 3},  {19, 3},  {20, 5},   {39, 5},
                                                   {40, 7}, {80, 11}, {100, 13}, {250, 13}};
  for (auto [nr, q] : luminance_cases) EXPECT_EQ(nr_luminance_kernel(nr), q) << nr;
  // Here the step is 25 rather than 20, so the full strength of 100 ends at 11.
  const std::pair<float, int> color_cases[] = {{1, 3},  {24, 3},   {25, 5},  {50, 7},
                                               {75, 9}, {100, 11}, {250, 11}};
  for (auto [nr, q] : color_cases) EXPECT_EQ(nr_color_kernel(nr), q) << nr;
}

struct FootprintCase {
  std::string name;
  float nr_luminance, nr_color;
  int kernel;
};

class NoiseFootprint : public testing::TestWithParam<FootprintCase> {};

// A single bright pixel on grey reaches exactly a kernel-sized square.
TEST_P(NoiseFootprint, SpotSpreadsOverOneKernel) {
  const auto& c = GetParam();
  // The largest half is 6 and the spot is 15 pixels from each border, so the whole footprint lies
  // inside the image.
  const int size = 31, mid = size / 2, half = c.kernel / 2;
  cv::Mat img = filled(size, size, {0.5, 0.5, 0.5, 1});
  img.at<cv::Vec4f>(mid, mid) = {1, 1, 1, 1};
  DevelopParams p;
  p.nr_luminance = c.nr_luminance;
  p.nr_color = c.nr_color;
  const cv::Mat out = developed(img.clone(), apply_noise_reduction, p);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const bool inside = std::abs(x - mid) <= half && std::abs(y - mid) <= half;
      // Checks both directions: pixels inside the square have to move and those outside have to
      // stay. The 3e-6 separates a real change from float rounding.
      EXPECT_EQ(std::fabs(at(out, x, y, 1) - at(img, x, y, 1)) > 3e-6, inside) << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Detail, NoiseFootprint,
    testing::Values(FootprintCase{"Luminance19", 19, 0, 3}, FootprintCase{"Luminance20", 20, 0, 5},
                    FootprintCase{"Luminance100", 100, 0, 13}, FootprintCase{"Color10", 0, 10, 3},
                    FootprintCase{"Color50", 0, 50, 7}, FootprintCase{"Color100", 0, 100, 11}),
    [](const auto& row) { return row.param.name; });

// At 19 the kernel is the library's fixed 3 x 3 one (1/4, 1/2, 1/4 each way)
// and the blend weight is 0.19 * 0.6.
TEST(NoiseReduction, LuminanceBlendsTowardItsNeighbourhood) {
  cv::Mat img = filled(7, 7, {0.5, 0.5, 0.5, 1});
  img.at<cv::Vec4f>(3, 3) = {1, 1, 1, 1};
  DevelopParams p;
  p.nr_luminance = 19;
  const cv::Mat out = developed(img.clone(), apply_noise_reduction, p);
  const double a = 0.19 * 0.6;
  // Scales the pixel by smooth / v and blends that with the original; the 1e-6 keeps the division
  // defined for black. On grey pixels the luminance is the channel value itself, so one number
  // stands for all three channels.
  const auto expected = [a](double v, double smooth) {
    return v * (smooth / (v + 1e-6)) * a + v * (1 - a);
  };
  // The spot is 0.5 above the grey and the kernel's weights are 1/4 at the centre, 1/8 beside it
  // and 1/16 at the diagonal. The centre smooths to 0.625 and ends at 0.625 * 0.114 + 0.886, about
  // 0.957.
  EXPECT_NEAR(at(out, 3, 3, 0), expected(1.0, 0.5 + 0.25 * 0.5), 1e-6);
  EXPECT_NEAR(at(out, 4, 3, 0), expected(0.5, 0.5 + 0.125 * 0.5), 1e-6);
  EXPECT_NEAR(at(out, 4, 4, 0), expected(0.5, 0.5 + 0.0625 * 0.5), 1e-6);
}

TEST(NoiseReduction, LuminanceKeepsChannelRatiosAndDoesNotClamp) {
  // A red pixel in white surroundings is lifted toward their luminance.
  cv::Mat img = filled(9, 9, {1, 1, 1, 1});
  img.at<cv::Vec4f>(4, 4) = {1.0, 0.2, 0.1, 1};
  DevelopParams p;
  p.nr_luminance = 100;
  // Copied by value on purpose: developed returns a temporary, and a reference into its pixels
  // would dangle after this statement.
  const cv::Vec4f out = developed(img.clone(), apply_noise_reduction, p).at<cv::Vec4f>(4, 4);
  EXPECT_GT(out[0], 1.0f);
  // The three channels are multiplied by one common factor, so the ratios of 0.2 and 0.1 survive
  // even where red goes past 1.
  EXPECT_NEAR(out[1] / out[0], 0.2f, 1e-6);
  EXPECT_NEAR(out[2] / out[0], 0.1f, 1e-6);
}

// ---------------------------------------------------------------------------
// Sharpening

struct SharpenCase {
  std::string name;
  // The amount is divided by 150, so 150 adds the whole difference to the blur. The threshold
  // counts 16-bit levels: 10 means 10 / 65535.
  float amount, radius, threshold;
};

class Sharpening : public testing::TestWithParam<SharpenCase> {};

// Faint noise (at most 12 levels) on a strong edge: every difference above the
// threshold gets the full unsharp mask, every other one is left alone.
TEST_P(Sharpening, AppliesTheUnsharpMaskAboveTheThresholdOnly) {
  const auto& c = GetParam();
  cv::Mat img = vertical_edge(64, 40, {0.3, 0.4, 0.2, 1}, {0.7, 0.6, 0.8, 1});
  cv::Mat noise(img.size(), CV_32FC4);
  const double level = 12.0 / 65535;
  // The bounds for alpha are both 0, so the noise leaves it at 1.
  cv::RNG(5).fill(noise, cv::RNG::UNIFORM, cv::Scalar(-level, -level, -level, 0),
                  cv::Scalar(level, level, level, 0));
  img += noise;
  DevelopParams p;
  p.sharpening_amount = c.amount;
  p.sharpening_radius = c.radius;
  p.sharpening_threshold = c.threshold;
  const cv::Mat out = developed(img.clone(), apply_sharpening, p);

  const float a = c.amount / 150.0f, thr = c.threshold / 65535.0f;
  // Counted to prove that both branches were exercised; a threshold too high or too low for the
  // noise would otherwise go unnoticed.
  int sharpened = 0, left_alone = 0;
  for (int ch = 0; ch < 3; ++ch) {
    cv::Mat plane, blurred;
    cv::extractChannel(img, plane, ch);
    // The reference blurs each channel as its own plane. The results are compared with ASSERT_EQ,
    // so the stage's blur and arithmetic have to match it to the last bit.
    cv::GaussianBlur(plane, blurred, cv::Size(), c.radius);
    for (int y = 0; y < img.rows; ++y)
      for (int x = 0; x < img.cols; ++x) {
        const float v = plane.at<float>(y, x), d = v - blurred.at<float>(y, x);
        // The comparison is strict: a difference equal to the threshold leaves the pixel
        // unsharpened.
        const bool above = std::fabs(d) > thr;
        (above ? sharpened : left_alone)++;
        ASSERT_EQ(at(out, x, y, ch), clamp01(above ? v + a * d : v)) << x << "," << y;
      }
  }
  EXPECT_GT(sharpened, 0);
  // With a threshold of 0 only pixels equal to their blur are left alone, and there may be none,
  // so the count is checked for the other rows only.
  if (c.threshold > 0) {
    EXPECT_GT(left_alone, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Detail, Sharpening,
                         testing::Values(SharpenCase{"NoThreshold", 150, 1, 0},
                                         SharpenCase{"Threshold10", 100, 0.5, 10},
                                         SharpenCase{"Threshold20", 75, 1, 20},
                                         SharpenCase{"WideRadius", 150, 3, 20}),
                         [](const auto& row) { return row.param.name; });

// Values pushed past 1 by luminance noise reduction come back into range
// here, sharpened or not.
TEST(Sharpening, ClampsPixelsItLeavesUnsharpened) {
  // A flat image has no difference above the threshold, so clamping alone accounts for the change:
  // 1.2 becomes 1 and -0.1 becomes 0.
  cv::Mat img = filled(20, 10, {1.2, -0.1, 0.5, 1});
  DevelopParams p;
  p.sharpening_amount = 100;
  p.sharpening_threshold = 20;
  const cv::Mat out = developed(img.clone(), apply_sharpening, p);
  EXPECT_LT(max_abs_diff(out, filled(20, 10, {1.0, 0.0, 0.5, 1})), 1e-6);
}

TEST(Sharpening, OvershootIsClampedToTheUnitRange) {
  const cv::Mat img = vertical_edge(40, 5, {0.02, 0.02, 0.02, 1}, {0.98, 0.98, 0.98, 1});
  DevelopParams p;
  p.sharpening_amount = 150;
  p.sharpening_radius = 2;
  const cv::Mat out = developed(img.clone(), apply_sharpening, p);
  // Columns 19 and 20 are the two sides of the edge. With sigma 2 about 0.40 of the 0.96 step is
  // added on each side, which would give about -0.37 and 1.37 without the clamp.
  EXPECT_EQ(at(out, 19, 2, 0), 0.0f);
  EXPECT_EQ(at(out, 20, 2, 0), 1.0f);
}

}  // namespace
}  // namespace brumelin
