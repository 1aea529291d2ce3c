#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core_support.h"
#include "io/loader.h"
#include "pipeline/colour.h"
#include "pipeline/develop.h"
#include "pipeline/stages.h"
#include "stage_test_util.h"

namespace brumelin {
namespace {

using test::identical;
using test::pixel;
using test::pixel_image;

// 6500 is neutral for develop_image, but the white balance gains are exactly 1 at 6504. A test
// that calls apply_white_balance directly and expects an identity has to set 6504 itself.
DevelopParams neutral() {
  DevelopParams p;
  p.temperature = 6500;
  return p;
}

// ---- colour conversions ---------------------------------------------------

TEST(KelvinToXy, LimitsTemperatureToTheSplineRange) {
  // Exact equality is right here: the temperature is limited before the curve is evaluated, so
  // both calls compute from the same number.
  const Chromaticity hot = kelvin_to_xy(40000), top = kelvin_to_xy(25000);
  const Chromaticity cold = kelvin_to_xy(1000), bottom = kelvin_to_xy(1667);
  EXPECT_EQ(hot.x, top.x);
  EXPECT_EQ(hot.y, top.y);
  EXPECT_EQ(cold.x, bottom.x);
  EXPECT_EQ(cold.y, bottom.y);
}

TEST(KelvinToXy, FollowsThePlanckianLocus) {
  struct Case {
    float kelvin, x, y;
  };
  // Published black-body chromaticities; the spline is good to about 1e-3.
  for (const Case c :
       {Case{2000, 0.5267f, 0.4133f}, Case{3000, 0.4369f, 0.4041f}, Case{5000, 0.3451f, 0.3516f},
        Case{6500, 0.3135f, 0.3236f}, Case{10000, 0.2807f, 0.2884f}}) {
    const Chromaticity xy = kelvin_to_xy(c.kelvin);
    EXPECT_NEAR(xy.x, c.x, 1.5e-3) << c.kelvin;
    EXPECT_NEAR(xy.y, c.y, 1.5e-3) << c.kelvin;
  }
}

TEST(RgbToHsl, SectorsAndGreys) {
  struct Case {
    // Hue, saturation and lightness all run from 0 to 1. For (0.6, 0.6, 0.2) the lightness is (0.6
    // + 0.2) / 2 = 0.4, the saturation 0.4 / 0.8 = 0.5 and the hue 60 of 360 degrees. A grey has
    // no hue and must report 0, not NaN.
    Rgb rgb;
    Hsl hsl;
  };
  for (const Case c :
       {Case{{1, 0, 0}, {0, 1, 0.5f}}, Case{{0, 1, 0}, {1 / 3.0f, 1, 0.5f}},
        Case{{0, 0, 1}, {2 / 3.0f, 1, 0.5f}}, Case{{1, 0, 0.5f}, {11 / 12.0f, 1, 0.5f}},
        Case{{0.6f, 0.6f, 0.2f}, {1 / 6.0f, 0.5f, 0.4f}}, Case{{0.3f, 0.3f, 0.3f}, {0, 0, 0.3f}}}) {
    const Hsl hsl = rgb_to_hsl(c.rgb.r, c.rgb.g, c.rgb.b);
    EXPECT_NEAR(hsl.h, c.hsl.h, 1e-6) << c.rgb.r << "," << c.rgb.g << "," << c.rgb.b;
    EXPECT_NEAR(hsl.s, c.hsl.s, 1e-6);
    EXPECT_NEAR(hsl.l, c.hsl.l, 1e-6);
  }
}

TEST(HslToRgb, RoundTripsEverySector) {
  // Starting at 0.01 and stepping by a twelfth gives two hues in each of the six sectors and stays
  // off their borders, and off hue 1, which would come back as 0.
  for (float h = 0.01f; h < 1.0f; h += 1 / 12.0f) {
    const Rgb rgb = hsl_to_rgb(h, 0.6f, 0.4f);
    const Hsl back = rgb_to_hsl(rgb.r, rgb.g, rgb.b);
    EXPECT_NEAR(back.h, h, 1e-5);
    EXPECT_NEAR(back.s, 0.6f, 1e-5);
    EXPECT_NEAR(back.l, 0.4f, 1e-5);
  }
  const Rgb whole_turn = hsl_to_rgb(1.0f, 1.0f, 0.5f);  // hue 1 is red again
  EXPECT_EQ(whole_turn.r, 1.0f);
  EXPECT_EQ(whole_turn.g, 0.0f);
  EXPECT_EQ(whole_turn.b, 0.0f);
}

TEST(FmodPow2, EqualsTheLibraryFmod) {
  cv::RNG rng(3);
  // The list holds the awkward inputs: just below a whole number, 2^23, from where a float has no
  // fraction left, infinity, and negatives, whose remainder keeps the sign of the input.
  std::vector<float> values{0.0f,       1.0f, 2.0f,     5.999999f, 6.0f,  1e-8f, 8388607.5f,
                            8388608.0f, 3e9f, INFINITY, -0.5f,     -2.0f, -7.25f};
  for (int i = 0; i < 100000; ++i) values.push_back(rng.uniform(-20.0f, 20.0f));
  for (const float v : values)
    for (const float m : {1.0f, 2.0f}) {
      const float expected = std::fmod(v, m), got = fmod_pow2(v, m);
      // fmod of infinity is NaN, which never equals itself, so that case needs its own check.
      if (std::isnan(expected))
        ASSERT_TRUE(std::isnan(got)) << v;
      else
        ASSERT_EQ(got, expected) << v << " mod " << m;
    }
}

// ---- white balance -----------------------------------------------------------

TEST(WhiteBalanceGains, ReferenceTemperatureIsExactlyNeutral) {
  // Exact equality matters, because the identity test at the end of the file compares bits after
  // multiplying by these gains.
  const WhiteBalanceGains g = white_balance_gains(6504, 0);
  EXPECT_EQ(g.red, 1.0f);
  EXPECT_EQ(g.green, 1.0f);
  EXPECT_EQ(g.blue, 1.0f);
}

TEST(WhiteBalanceGains, RawRatiosAreTakenRelativeToTheReference) {
  struct Case {
    float kelvin, red, blue;
  };
  // Raw R/G and B/G of 1.041/1.258 at 5000 K and 1.355/0.801 at 8000 K,
  // divided by 1.2704/0.9581 at the reference.
  for (const Case c : {Case{5000, 1.041f / 1.2704f, 1.258f / 0.9581f},
                       Case{8000, 1.355f / 1.2704f, 0.801f / 0.9581f}}) {
    // At 5000 K red becomes 1.041 / 1.2704 = 0.819 and blue 1.258 / 0.9581 = 1.313: a low setting
    // cools the photo and a high one warms it.
    const WhiteBalanceGains g = white_balance_gains(c.kelvin, 0);
    EXPECT_NEAR(g.red, c.red, 2e-3) << c.kelvin;
    EXPECT_NEAR(g.blue, c.blue, 2e-3) << c.kelvin;
  }
}

TEST(WhiteBalanceGains, ChangeSmoothlyThroughTheReference) {
  // Walks across 6504 in steps of one kelvin. A special case at the reference that did not meet
  // the curve on both sides would show as a jump or a step in the wrong direction.
  WhiteBalanceGains prev = white_balance_gains(6400, 0);
  for (float k = 6401; k <= 6600; k += 1) {
    const WhiteBalanceGains g = white_balance_gains(k, 0);
    EXPECT_GT(g.red, prev.red) << k;  // warmer: more red, less blue
    EXPECT_LT(g.blue, prev.blue) << k;
    EXPECT_LT(g.red - prev.red, 1e-3) << k;
    EXPECT_LT(prev.blue - g.blue, 1e-3) << k;
    prev = g;
  }
  EXPECT_LT(white_balance_gains(6503, 0).red, 1.0f);
  EXPECT_GT(white_balance_gains(6505, 0).red, 1.0f);
}

TEST(WhiteBalanceGains, TintScalesGreenAndRedRestsOnItsFloorWhenCold) {
  // Green moves by a thousandth per unit of tint: 1 - 150 / 1000 = 0.85.
  EXPECT_FLOAT_EQ(white_balance_gains(6504, 150).green, 0.85f);
  EXPECT_FLOAT_EQ(white_balance_gains(6504, -150).green, 1.15f);
  // Below about 3000 K the compensating red is held at its floor.
  const float floor_gain = white_balance_gains(2500, 0).red;
  EXPECT_LT(floor_gain, 0.05f);
  EXPECT_GT(white_balance_gains(2500, 0).blue, 2.0f);
}

TEST(WhiteBalance, MultipliesAndClampsEachChannel) {
  DevelopParams p = neutral();
  p.tint = 150;
  cv::Mat img = pixel_image(0.5f, 0.8f, 0.4f);
  apply_white_balance(img, p);
  // The gains are taken at 6500 and not assumed to be 1, since that is slightly off the reference.
  // Red and blue carry that small difference.
  const WhiteBalanceGains g = white_balance_gains(6500, 150);
  EXPECT_EQ(pixel(img), cv::Vec4f(g.red * 0.5f, 0.8f * g.green, g.blue * 0.4f, 1));
  EXPECT_NEAR(pixel(img)[1], 0.68f, 1e-6);

  p.tint = -150;
  img = pixel_image(0.5f, 0.9f, 0.4f);
  apply_white_balance(img, p);
  EXPECT_EQ(pixel(img)[1], 1.0f);  // 0.9 * 1.15 clamps
}

TEST(WhiteBalance, NeutralSettingsLeaveTheDevelopedImageAsItWas) {
  cv::Mat source(9, 11, CV_16UC4);
  cv::randu(source, 0, 65536);
  // The first two temperatures, with a tint of 0.09, are not exactly neutral for the gains, yet
  // develop_image has to treat them as no change. The third is neutral through the gains
  // themselves.
  for (const float kelvin : {6500.0f, 6500.9f, 6504.0f}) {
    DevelopParams p = neutral();
    p.temperature = kelvin;
    p.tint = kelvin == 6504.0f ? 0.0f : 0.09f;
    cv::Mat developed;
    develop_image(source, p, developed);
    EXPECT_TRUE(identical(developed, source)) << kelvin;
  }
  // The counter-check: without it, a develop_image that ignored white balance altogether would
  // pass.
  DevelopParams warm = neutral();
  warm.temperature = 5500;
  cv::Mat developed;
  develop_image(source, warm, developed);
  EXPECT_FALSE(identical(developed, source));
}

// ---- saturation and vibrance ---------------------------------------------

struct SatVibCase {
  const char* name;
  float saturation, vibrance;
  Rgb in;
  Rgb expected;
};

class SaturationVibrance : public ::testing::TestWithParam<SatVibCase> {};

// Each channel becomes luminance + (channel - luminance) * factor, then is clamped. For (0.9, 0.1,
// 0.1) the luminance is about 0.270; doubling the distance gives 1.53 and -0.07, hence the
// expected 1 and 0. For vibrance the factor shrinks as the spread between channels grows and is 1
// from a spread of 0.3 on.
TEST_P(SaturationVibrance, MovesChannelsAroundLuminance) {
  const SatVibCase& c = GetParam();
  DevelopParams p = neutral();
  p.saturation = c.saturation;
  p.vibrance = c.vibrance;
  // An alpha other than 1 shows that the stage neither resets nor scales it.
  cv::Mat img = pixel_image(c.in.r, c.in.g, c.in.b, 0.25f);
  apply_saturation_vibrance(img, p);
  EXPECT_NEAR(pixel(img)[0], c.expected.r, 2e-5);
  EXPECT_NEAR(pixel(img)[1], c.expected.g, 2e-5);
  EXPECT_NEAR(pixel(img)[2], c.expected.b, 2e-5);
  EXPECT_EQ(pixel(img)[3], 0.25f);
}

// Luminance of (0.5, 0.4, 0.45) is 0.42487; of (0.5, 0.45, 0.4) 0.45702.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaturationVibrance,
    ::testing::Values(
        SatVibCase{"vibrance_on_grey", 0, 100, {0.3f, 0.3f, 0.3f}, {0.3f, 0.3f, 0.3f}},
        // Spread 0.1: factor (1 - 0.3) * 0.8 + 1 = 1.56.
        SatVibCase{"vibrance_on_small_spread",
                   0,
                   100,
                   {0.5f, 0.4f, 0.45f},
                   {0.42487f + 0.07513f * 1.56f, 0.42487f - 0.02487f * 1.56f,
                    0.42487f + 0.02513f * 1.56f}},
        SatVibCase{"vibrance_spares_wide_spread", 0, 100, {0.6f, 0.2f, 0.3f}, {0.6f, 0.2f, 0.3f}},
        SatVibCase{"saturation_minus_100_is_grey",
                   -100,
                   0,
                   {0.5f, 0.4f, 0.45f},
                   {0.42487f, 0.42487f, 0.42487f}},
        SatVibCase{"saturation_clamps", 100, 0, {0.9f, 0.1f, 0.1f}, {1.0f, 0.0f, 0.0f}},
        // Saturation doubles the spread to 0.2 (luminance stays), but vibrance
        // still uses the entry spread of 0.1 and so the factor 1.56.
        SatVibCase{"vibrance_uses_entry_spread",
                   100,
                   100,
                   {0.5f, 0.45f, 0.4f},
                   {0.45702f + 0.08596f * 1.56f, 0.45702f - 0.01404f * 1.56f,
                    0.45702f - 0.11404f * 1.56f}}),
    [](const auto& row) { return std::string(row.param.name); });

// ---- HSL -----------------------------------------------------------------------

DevelopParams with_band(int band, float hue, float sat, float lum) {
  DevelopParams p = neutral();
  p.hsl[band] = {hue, sat, lum};
  return p;
}

TEST(Hsl, GreysAreNeverShifted) {
  DevelopParams p = neutral();
  // Every band is pushed hard, luminance included, and a grey must still come back bit for bit. It
  // has no hue, so the 0 reported for it must not count as red.
  for (auto& b : p.hsl) b = {90, 100, 100};
  for (const float v : {0.0f, 0.2f, 0.5f, 1.0f}) {
    cv::Mat img = pixel_image(v, v, v);
    apply_hsl(img, p);
    EXPECT_EQ(pixel(img), cv::Vec4f(v, v, v, 1));
  }
}

TEST(Hsl, HueHalfTurnMovesRedToCyan) {
  // Pure red sits at the centre of band 0 and gets its full weight, so the slider value applies
  // undiminished: 0 + 180 degrees is cyan.
  cv::Mat img = pixel_image(1, 0, 0);
  apply_hsl(img, with_band(0, 180, 0, 0));
  EXPECT_EQ(pixel(img), cv::Vec4f(0, 1, 1, 1));
}

TEST(Hsl, SaturationMinus100RemovesTheBandsColour) {
  cv::Mat img = pixel_image(1, 0, 0);
  apply_hsl(img, with_band(0, 0, -100, 0));
  EXPECT_EQ(pixel(img), cv::Vec4f(0.5f, 0.5f, 0.5f, 1));
}

// Lightness shift a pixel of hue `degrees` gets from the bands set to +100.
float lightness_shift(float degrees, std::initializer_list<int> bands) {
  DevelopParams p = neutral();
  for (const int b : bands) p.hsl[b].luminance = 100;
  const Rgb rgb = hsl_to_rgb(degrees / 360.0f, 0.5f, 0.2f);
  cv::Mat img = pixel_image(rgb.r, rgb.g, rgb.b);
  apply_hsl(img, p);
  const Hsl out = rgb_to_hsl(pixel(img)[0], pixel(img)[1], pixel(img)[2]);
  EXPECT_NEAR(out.h, degrees / 360.0f, 1e-4);
  return (out.l - 0.2f) * 2.0f;  // +100 luminance moves lightness by 0.5 at full weight
}

TEST(Hsl, BandWeightsFallOffLinearlyAndOverlapsAdd) {
  // 45 degrees lies 15 from orange and 15 from yellow: 1 - 15/32.4 = 0.537 each.
  EXPECT_NEAR(lightness_shift(45, {1}), 0.537f, 1e-3);
  EXPECT_NEAR(lightness_shift(45, {2}), 0.537f, 1e-3);
  // Weights are added and not scaled back to 1, so between two close bands the effect can exceed
  // that of a single band at its centre.
  EXPECT_NEAR(lightness_shift(45, {1, 2}), 1.074f, 1e-3);
  EXPECT_NEAR(lightness_shift(30, {1}), 1.0f, 1e-4);
  EXPECT_NEAR(lightness_shift(30, {0}), 1.0f - 30 / 32.4f, 1e-3);
  // The red band reaches round the circle to 340 degrees.
  EXPECT_NEAR(lightness_shift(340, {0}), 1.0f - 20 / 32.4f, 1e-3);
  // 150 degrees is 30 from green and aqua: both reach it with weight 0.074.
  EXPECT_NEAR(lightness_shift(150, {3, 4}), 2 * (1 - 30 / 32.4f), 1e-3);
  // 290 degrees is 10 from purple and from magenta.
  EXPECT_NEAR(lightness_shift(290, {6, 7}), 2 * (1 - 10 / 32.4f), 1e-3);
  // 210 degrees is 70 or more from these three bands, beyond the 32.4 at which a weight reaches 0.
  // It must stay there and not turn negative.
  EXPECT_NEAR(lightness_shift(210, {3, 6, 7}), 0.0f, 1e-6);
}

TEST(Hsl, HueShiftWrapsRoundTheCircle) {
  const Rgb rgb = hsl_to_rgb(340 / 360.0f, 0.8f, 0.5f);
  cv::Mat img = pixel_image(rgb.r, rgb.g, rgb.b);
  apply_hsl(img, with_band(7, 0, 0, 0));  // magenta is 40 degrees away: no effect
  EXPECT_EQ(pixel(img), cv::Vec4f(rgb.r, rgb.g, rgb.b, 1));
  // Runs on the image left by the call above, which is sound only because that call changed
  // nothing. The weight is 0.383, so the hue goes from 340 to 378.3 and must wrap to 18.3 degrees.
  apply_hsl(img, with_band(0, 100, 0, 0));  // red weight 1 - 20/32.4
  const Hsl out = rgb_to_hsl(pixel(img)[0], pixel(img)[1], pixel(img)[2]);
  EXPECT_NEAR(out.h, std::fmod(340 + 100 * (1 - 20 / 32.4f), 360.0f) / 360.0f, 1e-4);
}

// A row of `cols` pixels from `grey` to `colour`, in steps far below one 8-bit
// level.
cv::Mat gradient(cv::Vec3f grey, cv::Vec3f colour, int cols = 1024) {
  cv::Mat img(1, cols, CV_32FC4);
  for (int x = 0; x < cols; ++x) {
    const cv::Vec3f c = grey + (colour - grey) * (static_cast<float>(x) / (cols - 1));
    img.at<cv::Vec4f>(0, x) = {c[0], c[1], c[2], 1.0f};
  }
  return img;
}

// The largest change of any colour channel between neighbouring pixels of
// the first row.
float largest_step(const cv::Mat& row) {
  float step = 0;
  for (int x = 1; x < row.cols; ++x)
    for (int c = 0; c < 3; ++c)
      step = std::max(step, std::abs(pixel(row, 0, x)[c] - pixel(row, 0, x - 1)[c]));
  return step;
}

struct GradientCase {
  const char* name;
  cv::Vec3f grey, colour;  // the colour lies at the centre of the aqua band
  float luminance;
};

// A band's shift grows with how coloured a pixel is: a near-grey whose hue
// happens to fall in the band must not take the band's whole shift next to
// a grey that takes none.
TEST(Hsl, GreyToColourGradientChangesSmoothly) {
  const GradientCase cases[] = {
      {"mid_grey_to_aqua_darkened", {0.5f, 0.5f, 0.5f}, {0.25f, 0.75f, 0.75f}, -100},
      {"mid_grey_to_aqua_lightened", {0.5f, 0.5f, 0.5f}, {0.25f, 0.75f, 0.75f}, 100},
      {"white_to_pale_aqua_darkened", {1, 1, 1}, {0.6f, 1, 1}, -100},
      {"dark_grey_to_aqua_lightened", {0.1f, 0.1f, 0.1f}, {0, 0.3f, 0.3f}, 100},
  };
  constexpr float kFewLevels = 4 / 255.0f;
  for (const GradientCase& c : cases) {
    SCOPED_TRACE(c.name);
    const cv::Mat input = gradient(c.grey, c.colour);
    cv::Mat img = input.clone();
    apply_hsl(img, with_band(4, 0, 0, c.luminance));
    EXPECT_LE(largest_step(img), largest_step(input) + kFewLevels);
    EXPECT_EQ(pixel(img, 0, 0), pixel(input, 0, 0)) << "the grey moved";
    // The saturated end takes the band's whole shift.
    const cv::Vec4f end = pixel(input, 0, input.cols - 1);
    const Hsl hsl = rgb_to_hsl(end[0], end[1], end[2]);
    const Rgb full = hsl_to_rgb(hsl.h, hsl.s, std::clamp(hsl.l + c.luminance / 200, 0.0f, 1.0f));
    const cv::Vec4f out = pixel(img, 0, img.cols - 1);
    EXPECT_NEAR(out[0], full.r, 1e-6);
    EXPECT_NEAR(out[1], full.g, 1e-6);
    EXPECT_NEAR(out[2], full.b, 1e-6);
  }
}

// ---- split toning --------------------------------------------------------------

DevelopParams toning(float high_hue, float high_sat, float shadow_hue, float shadow_sat,
                     float balance) {
  DevelopParams p = neutral();
  // The values fill the struct by position: highlight hue and saturation, shadow hue and
  // saturation, balance.
  p.split_toning = {high_hue, high_sat, shadow_hue, shadow_sat, balance};
  return p;
}

TEST(SplitToning, GreysTakeTheToningColour) {
  cv::Mat img = pixel_image(0.5f, 0.5f, 0.5f);
  // Y = 0.5: both weights 0.5, k = 0.5, s = 0.15. A grey has no hue of its
  // own to blend from (rgb_to_hsl says red), so it takes the toning hue,
  // 0.5 * 120/360, itself.
  apply_split_toning(img, toning(120, 100, 0, 0, 0));
  const Rgb expected = hsl_to_rgb(0.5f / 3.0f, 0.15f, 0.5f);
  EXPECT_NEAR(pixel(img)[0], expected.r, 1e-6);
  EXPECT_NEAR(pixel(img)[1], expected.g, 1e-6);
  EXPECT_NEAR(pixel(img)[2], expected.b, 1e-6);
}

TEST(SplitToning, HueBlendsTheLongWayWithoutWrapping) {
  const Rgb rgb = hsl_to_rgb(350 / 360.0f, 0.5f, 0.5f);
  cv::Mat img = pixel_image(rgb.r, rgb.g, rgb.b);
  // The hues are 20 degrees apart across red, but the blend works on the plain numbers and so runs
  // down from 350 to 10. Full balance toward the highlights makes the shift large enough to tell
  // the two ways apart.
  apply_split_toning(img, toning(10, 100, 0, 0, 100));
  const Hsl out = rgb_to_hsl(pixel(img)[0], pixel(img)[1], pixel(img)[2]);
  // From 350 toward 10 through green and blue, never across red.
  EXPECT_LT(out.h, 340 / 360.0f);
  EXPECT_GT(out.h, 120 / 360.0f);
}

// What the toning makes of a fully coloured pixel: its own hue blended
// toward the zones' hue by half the strength, its saturation raised.
Rgb toned_from_own_hue(const cv::Vec4f& px, const SplitToning& st) {
  const float y = 0.2126f * px[0] + 0.7152f * px[1] + 0.0722f * px[2];
  const float high = std::clamp(y + st.balance / 100 * 0.3f, 0.0f, 1.0f);
  const float shadow = std::clamp(1 - y - st.balance / 100 * 0.3f, 0.0f, 1.0f);
  const float k = shadow * st.shadow_saturation / 100 + high * st.highlight_saturation / 100;
  const float target = shadow * st.shadow_hue / 360 + high * st.highlight_hue / 360;
  const Hsl hsl = rgb_to_hsl(px[0], px[1], px[2]);
  return hsl_to_rgb(hsl.h + (target - hsl.h) * (k * 0.5f), std::clamp(k * 0.3f + hsl.s, 0.0f, 1.0f),
                    hsl.l);
}

// Near-greys take the toning hue as far as they are grey: keeping their own,
// which is noise, scattered the toning colour over neighbours a level apart.
TEST(SplitToning, GreyToColourGradientChangesSmoothly) {
  const struct {
    const char* name;
    cv::Vec3f grey, colour;
  } cases[] = {
      {"mid_grey_to_aqua", {0.5f, 0.5f, 0.5f}, {0.25f, 0.75f, 0.75f}},
      {"dark_grey_to_blue", {0.15f, 0.15f, 0.15f}, {0.05f, 0.05f, 0.35f}},
      {"light_grey_to_orange", {0.8f, 0.8f, 0.8f}, {0.95f, 0.8f, 0.65f}},
  };
  const DevelopParams p = toning(40, 100, 220, 100, 0);
  constexpr float kFewLevels = 4 / 255.0f;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const cv::Mat input = gradient(c.grey, c.colour);
    cv::Mat img = input.clone();
    apply_split_toning(img, p);
    EXPECT_LE(largest_step(img), largest_step(input) + kFewLevels);
    const Rgb coloured = toned_from_own_hue(pixel(input, 0, input.cols - 1), p.split_toning);
    const cv::Vec4f out = pixel(img, 0, img.cols - 1);
    EXPECT_NEAR(out[0], coloured.r, 1e-6);
    EXPECT_NEAR(out[1], coloured.g, 1e-6);
    EXPECT_NEAR(out[2], coloured.b, 1e-6);
  }
}

TEST(SplitToning, BalanceShiftsTheZoneWeights) {
  const Rgb rgb = hsl_to_rgb(0.6f, 0.2f, 0.5f);
  // The highlight saturation is 0, so the saturation of the result depends on the shadow weight
  // alone and serves as a measure of it.
  auto saturation_after = [&](float balance) {
    cv::Mat img = pixel_image(rgb.r, rgb.g, rgb.b);
    apply_split_toning(img, toning(0, 0, 240, 100, balance));
    return rgb_to_hsl(pixel(img)[0], pixel(img)[1], pixel(img)[2]).s;
  };
  // Only the shadow zone is saturated: favouring highlights weakens it.
  EXPECT_GT(saturation_after(-100), saturation_after(0));
  EXPECT_GT(saturation_after(0), saturation_after(100));
}

// ---- properties shared by every colour stage --------------------------------

// A region of white and grey cloud, no blue sky in it, from a real photo.
cv::Mat cloud_of_sky_photo() {
  cv::Mat source, cloud;
  const std::string err = load_ordinary(test::photo("jpeg/google_pixel_fullres_gps.jpg"), source);
  EXPECT_EQ(err, "");
  if (!err.empty()) return cloud;
  source(cv::Rect(2800, 200, 500, 250)).convertTo(cloud, CV_32F, 1.0 / 65535);
  return cloud;
}

// The largest difference, between horizontal or vertical neighbours, of what
// a stage changed in a channel: 0 for a change that is the same everywhere,
// large where one pixel moved and its neighbour did not.
float largest_jump_of_change(const cv::Mat& before, const cv::Mat& after) {
  const cv::Mat change = after - before;
  float jump = 0;
  for (int y = 0; y < change.rows; ++y)
    for (int x = 0; x < change.cols; ++x)
      for (int c = 0; c < 3; ++c) {
        const float here = pixel(change, y, x)[c];
        if (x > 0) jump = std::max(jump, std::abs(here - pixel(change, y, x - 1)[c]));
        if (y > 0) jump = std::max(jump, std::abs(here - pixel(change, y - 1, x)[c]));
      }
  return jump;
}

struct SkyEdit {
  const char* name;
  test::Stage stage;
  DevelopParams params;
  float levels;  // the largest jump allowed, in 8-bit levels
};

// Edits of a sky's colours used to break the clouds' near-whites, whose hue
// is noise, into blotches with hard edges: darkening aqua and blue made grey
// patches beside untouched white (the change jumped by 130 levels), strong
// split toning scattered peach among the toned cloud (26 levels). What is
// left follows the faint blue of the shaded cloud, as in the clear sky.
TEST(ColourStages, SkyEditsLeaveTheCloudsWithoutBlotches) {
  DevelopParams darker_sky = neutral();
  darker_sky.hsl[4].luminance = -100;  // aqua
  darker_sky.hsl[5].luminance = -100;  // blue
  const SkyEdit edits[] = {
      {"hsl_darker_sky", apply_hsl, darker_sky, 20},
      {"split_toning_strong", apply_split_toning, toning(40, 100, 220, 100, 0), 16},
  };
  const cv::Mat before = cloud_of_sky_photo();
  ASSERT_FALSE(before.empty());
  for (const SkyEdit& edit : edits) {
    SCOPED_TRACE(edit.name);
    cv::Mat after = before.clone();
    edit.stage(after, edit.params);
    EXPECT_LE(largest_jump_of_change(before, after) * 255, edit.levels);
  }
}

TEST(ColourStages, NeutralSettingsAreAnExactIdentity) {
  const cv::Mat input = test::photo_like(31, 29);
  DevelopParams p = neutral();
  p.split_toning.highlight_hue = 200;  // hues and balance alone do nothing
  p.split_toning.balance = 50;
  // White balance is left out of this loop because it needs 6504 rather than the 6500 of neutral()
  // to be exact.
  for (const test::Stage stage : {apply_saturation_vibrance, apply_hsl, apply_split_toning}) {
    cv::Mat img = input.clone();
    stage(img, p);
    EXPECT_TRUE(identical(img, input));
  }
  cv::Mat img = input.clone();
  p.temperature = 6504;
  apply_white_balance(img, p);
  EXPECT_TRUE(identical(img, input));
}

// Each stage gets settings that are not neutral; with nothing to do it would leave the pixels as
// they are and prove little.
TEST(ColourStages, ArePerPixelAndLeaveAlpha) {
  DevelopParams wb = neutral();
  wb.temperature = 4800;
  wb.tint = 20;
  test::expect_per_pixel_stage(apply_white_balance, wb);

  DevelopParams sv = neutral();
  sv.saturation = 30;
  sv.vibrance = -40;
  test::expect_per_pixel_stage(apply_saturation_vibrance, sv);

  DevelopParams hsl = neutral();
  // Bands with mixed signs in all three values, two of them neighbours, so that overlapping
  // weights are covered too.
  hsl.hsl[1] = {20, 30, -40};
  hsl.hsl[5] = {-50, 60, 10};
  hsl.hsl[6] = {10, -20, 30};
  test::expect_per_pixel_stage(apply_hsl, hsl);

  test::expect_per_pixel_stage(apply_split_toning, toning(40, 30, 220, 50, -20));
}

}  // namespace
}  // namespace brumelin
