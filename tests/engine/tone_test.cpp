// The pipeline frame (conversions, order, run conditions) and the arithmetic
// of the five tonal stages on tiny images with hand-checked numbers.
#include <functional>
#include <opencv2/core/utility.hpp>

#include "core_support.h"
#include "pipeline/develop.h"
#include "pipeline/stages.h"
#include "stage_test_util.h"

namespace brumelin::test {
namespace {

using Stage = void (*)(cv::Mat&, const DevelopParams&);

// Runs one stage on a row of working pixels (alpha 0.25, to see it kept).
std::vector<cv::Vec4f> run_stage(Stage stage, const DevelopParams& p,
                                 const std::vector<cv::Vec3f>& pixels) {
  cv::Mat img(1, static_cast<int>(pixels.size()), CV_32FC4);
  for (size_t i = 0; i < pixels.size(); ++i)
    img.at<cv::Vec4f>(0, static_cast<int>(i)) = {pixels[i][0], pixels[i][1], pixels[i][2], 0.25f};
  stage(img, p);
  std::vector<cv::Vec4f> out(img.begin<cv::Vec4f>(), img.end<cv::Vec4f>());
  for (const auto& px : out) EXPECT_EQ(px[3], 0.25f) << "alpha must stay";
  return out;
}

// A tolerance of 0 asks for exact equality.
void expect_rgb(const cv::Vec4f& got, cv::Vec3f want, float tolerance = 1e-6f) {
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], want[c], tolerance) << "channel " << c;
}

// Starts from the default settings, whose temperature would wake white balance in the driver. That
// does not matter to tests that call a tonal stage directly.
DevelopParams with(std::function<void(DevelopParams&)> edit) {
  DevelopParams p;
  edit(p);
  return p;
}

// One stop doubles the values. The compressed ones fit t = 0.75 + 0.25 * (m - 0.75) / (m - 0.5),
// where m is the largest doubled channel: m = 1 gives 0.875 and m = 1.2 gives 0.9107.
TEST(Exposure, DoublesBelowTheKneeAndCompressesAbove) {
  // In the third pixel, the doubled 0.6 and 0.3 are scaled by t / m to 0.4554 and 0.2277. Both
  // then move about 0.2308 of the remaining way to t, giving 0.5604 and 0.3853.
  const auto out = run_stage(
      apply_exposure, with([](auto& p) { p.exposure = 1; }),
      {{0.25f, 0.25f, 0.25f}, {0.5f, 0.5f, 0.5f}, {0.6f, 0.3f, 0.15f}, {0, 0, 0}, {5, 5, 5}});
  expect_rgb(out[0], {0.5f, 0.5f, 0.5f}, 0);  // exact below the knee
  expect_rgb(out[1], {0.875f, 0.875f, 0.875f});
  // m = 1.2: the largest becomes t = 0.9107, the others are scaled and pulled toward it.
  expect_rgb(out[2], {0.91071427f, 0.5604396f, 0.38530222f});
  expect_rgb(out[3], {0, 0, 0}, 0);
  for (int c = 0; c < 3; ++c) EXPECT_LE(out[4][c], 1.0f);
}

TEST(Exposure, NegativeStopsDarkenAndNeverGoBelowZero) {
  // Two stops down is a factor of 0.25. The third channel would be -0.05 and is held at 0.
  const auto out =
      run_stage(apply_exposure, with([](auto& p) { p.exposure = -2; }), {{0.8f, 0.4f, -0.2f}});
  expect_rgb(out[0], {0.2f, 0.1f, 0});
}

// The values fit an exponent of 1 / (1 + brightness / 200): -100 gives 2, so 0.5 becomes 0.25, and
// 100 gives 2/3, so 0.5 becomes 0.62996. At -199 the formula would give 200 and at 10000 about
// 0.02, both beyond the limits.
TEST(Brightness, IsAPowerCurveWithFixedEnds) {
  const std::vector<cv::Vec3f> in = {{0.5f, 0.5f, 0.5f}, {0, 0, 0}, {1, 1, 1}};
  auto dark = run_stage(apply_brightness, with([](auto& p) { p.brightness = -100; }), in);
  expect_rgb(dark[0], {0.25f, 0.25f, 0.25f});
  expect_rgb(dark[1], {0, 0, 0}, 0);
  expect_rgb(dark[2], {1, 1, 1}, 0);
  auto light = run_stage(apply_brightness, with([](auto& p) { p.brightness = 100; }), in);
  expect_rgb(light[0], {0.62996f, 0.62996f, 0.62996f}, 1e-5f);
  // Far outside the slider range the exponent is held at 10 and 0.1.
  auto floor = run_stage(apply_brightness, with([](auto& p) { p.brightness = -199; }), in);
  expect_rgb(floor[0], {std::pow(0.5f, 10.0f), std::pow(0.5f, 10.0f), std::pow(0.5f, 10.0f)});
  auto ceiling = run_stage(apply_brightness, with([](auto& p) { p.brightness = 10000; }), in);
  expect_rgb(ceiling[0], {std::pow(0.5f, 0.1f), std::pow(0.5f, 0.1f), std::pow(0.5f, 0.1f)});
}

// A grey's luminance is its channel value, so each number shows what a slider does at that
// luminance. Zero tolerance marks pixels that must come back exactly; black is among them although
// it is as dark as a shadow can be.
TEST(HighlightsShadows, LiftsShadowsPullsHighlightsAndSparesBlack) {
  const auto lift = run_stage(apply_highlights_shadows, with([](auto& p) { p.shadows = 100; }),
                              {{0.2f, 0.2f, 0.2f}, {0, 0, 0}, {0.8f, 0.8f, 0.8f}});
  expect_rgb(lift[0], {0.3385433f, 0.3385433f, 0.3385433f}, 2e-6f);
  expect_rgb(lift[1], {0, 0, 0}, 0);
  expect_rgb(lift[2], {0.8f, 0.8f, 0.8f}, 0);  // above 0.55: shadows do not reach it
  const auto boost = run_stage(apply_highlights_shadows, with([](auto& p) { p.highlights = 100; }),
                               {{0.8f, 0.8f, 0.8f}, {0.2f, 0.2f, 0.2f}});
  expect_rgb(boost[0], {0.9619835f, 0.9619835f, 0.9619835f}, 2e-6f);
  expect_rgb(boost[1], {0.2f, 0.2f, 0.2f}, 0);
}

TEST(HighlightsShadows, BothActInTheOverlapAndTheFactorScalesTheShadowResult) {
  const auto out = run_stage(apply_highlights_shadows, with([](auto& p) {
                               p.shadows = -100;
                               p.highlights = -100;
                             }),
                             {{0.5f, 0.5f, 0.5f}});
  expect_rgb(out[0], {0.49448872f, 0.49448872f, 0.49448872f}, 2e-6f);
}

// With the Rec. 709 weights the luminance is 0.2126 * 1.5 + 0.7874 * 0.5 = 0.7126. The red value
// of 1.5 would drop to 1 if the stage clamped pixels it does not adjust.
TEST(HighlightsShadows, LeavesUnchangedPixelsUnclamped) {
  // Luminance 0.71: outside the shadow range, so the pixel is left as it is.
  const auto out = run_stage(apply_highlights_shadows, with([](auto& p) { p.shadows = 50; }),
                             {{1.5f, 0.5f, 0.5f}});
  expect_rgb(out[0], {1.5f, 0.5f, 0.5f}, 0);
}

// The numbers fit (v - black) / (white - black), clamped to 0..1, with white at 1.2 or 0.8 and
// black at 0.1 or -0.1 for sliders at 100 or -100 in the order whites up, whites down, blacks up,
// blacks down. For blacks = 100, 0.55 gives 0.45 / 0.9 = 0.5, and 0.05 falls below zero and is cut
// to 0.
TEST(WhitesBlacks, MovesTheWhiteAndBlackPoints) {
  const auto whites =
      run_stage(apply_whites_blacks, with([](auto& p) { p.whites = 100; }), {{1, 0.6f, 0}});
  expect_rgb(whites[0], {1 / 1.2f, 0.5f, 0});
  const auto blacks =
      run_stage(apply_whites_blacks, with([](auto& p) { p.blacks = 100; }), {{0.1f, 0.05f, 0.55f}});
  expect_rgb(blacks[0], {0, 0, 0.5f});
  const auto clip =
      run_stage(apply_whites_blacks, with([](auto& p) { p.whites = -100; }), {{0.9f, 0.4f, 0}});
  expect_rgb(clip[0], {1, 0.5f, 0});
  const auto lift =
      run_stage(apply_whites_blacks, with([](auto& p) { p.blacks = -100; }), {{0, 1, 0.45f}});
  expect_rgb(lift[0], {0.1f / 1.1f, 1, 0.5f});
}

// The numbers fit 0.5 + d / (1 + 0.4 * |d|) with d = (v - 0.5) * (1 + 0.008 * contrast). For
// contrast = 1 and v = 1, d is 0.504 and the result 0.91944, so even a setting of 1 pulls white
// well below 1.
TEST(Contrast, IsAnUnnormalisedSCurveAroundMidGrey) {
  const std::vector<cv::Vec3f> in = {{1, 0, 0.5f}};
  const auto slight = run_stage(apply_contrast, with([](auto& p) { p.contrast = 1; }), in);
  expect_rgb(slight[0], {0.9194407f, 0.0805593f, 0.5f}, 1e-6f);
  const auto flat = run_stage(apply_contrast, with([](auto& p) { p.contrast = -100; }), in);
  expect_rgb(flat[0], {0.5961538f, 0.4038462f, 0.5f}, 1e-6f);
  // Below -100 the factor stays at its floor of 0.2.
  const auto floor = run_stage(apply_contrast, with([](auto& p) { p.contrast = -500; }), in);
  expect_rgb(floor[0], {0.5961538f, 0.4038462f, 0.5f}, 1e-6f);
}

// The parallel stages must not depend on how the rows are shared out.
TEST(ToneStages, GiveTheSameResultOnOneThreadAndOnMany) {
  cv::Mat img(257, 131, CV_32FC4);
  cv::randu(img, 0.0f, 1.2f);
  const DevelopParams p = with([](auto& q) {
    q.exposure = 0.7f;
    q.shadows = 40;
    q.highlights = -30;
    q.whites = 20;
    q.contrast = 35;
  });
  // m shares its pixels with the caller's Mat although it is passed by value, so each call below
  // hands in a clone.
  auto run_all = [&](cv::Mat m) {
    for (Stage s : {apply_exposure, apply_highlights_shadows, apply_whites_blacks, apply_contrast})
      s(m, p);
    return m;
  };
  const int threads = cv::getNumThreads();
  // The thread count is global to OpenCV, so the old value is put back before the second run.
  cv::setNumThreads(1);
  const cv::Mat one = run_all(img.clone());
  cv::setNumThreads(threads);
  const cv::Mat many = run_all(img.clone());
  EXPECT_EQ(cv::norm(one, many, cv::NORM_INF), 0);
  // And a pixel alone gives what it gives inside the large image.
  const cv::Mat alone = run_all(img(cv::Rect(77, 200, 1, 1)).clone());
  EXPECT_EQ(alone.at<cv::Vec4f>(0, 0), many.at<cv::Vec4f>(200, 77));
}

// ---- the driver --------------------------------------------------------------

cv::Mat every_16bit_value() {
  // The 256 x 256 pixels hold each 16-bit value once in the first channel: row 1, column 2 is 258.
  // Subtracting from 65535 and XOR with a constant only reorder the values, so the other channels
  // cover the full range as well.
  cv::Mat img(256, 256, CV_16UC4);
  img.forEach<cv::Vec4w>([](cv::Vec4w& px, const int* pos) {
    const auto v = static_cast<uint16_t>(pos[0] * 256 + pos[1]);
    px = {v, static_cast<uint16_t>(65535 - v), static_cast<uint16_t>(v ^ 0x5A5A), v};
  });
  return img;
}

TEST(Develop, NeutralSettingsReturnTheSourceExactly) {
  const cv::Mat source = every_16bit_value();
  DevelopParams p;
  // The default temperature is not neutral; 6500 is what leaves white balance idle.
  p.temperature = 6500;
  cv::Mat developed;
  develop_image(source, p, developed);
  ASSERT_EQ(developed.type(), CV_16UC4);
  EXPECT_EQ(cv::norm(developed, source, cv::NORM_INF), 0);
}

TEST(Develop, EmptySourceLeavesTheOldResult) {
  cv::Mat developed = uniform16(2, 2, cv::Scalar::all(7));
  // An unchanged data pointer shows that the output was not replaced by a new buffer.
  const uchar* before = developed.data;
  develop_image(cv::Mat(), DevelopParams{}, developed);
  EXPECT_EQ(developed.data, before);
}

TEST(Develop, ToneStagesNeverTouchAlpha) {
  const cv::Mat source = uniform16(5, 5, cv::Scalar(30000, 20000, 10000, 65535));
  DevelopParams p;
  p.exposure = 1.5f;
  p.brightness = -40;
  p.shadows = 80;
  p.highlights = -60;
  p.whites = -30;
  p.blacks = 20;
  p.contrast = 70;
  cv::Mat developed;
  develop_image(source, p, developed);
  std::vector<cv::Mat> planes;
  cv::split(developed, planes);
  EXPECT_EQ(cv::countNonZero(planes[3] != 65535), 0);
  // Keeps the alpha check from passing merely because no stage changed anything.
  EXPECT_GT(cv::norm(developed, source, cv::NORM_INF), 0);
}

// A new or moved stage has to be entered here too. The size check comes first because the loop
// indexes both lists.
TEST(Develop, RunsTheStagesInTheirBindingOrder) {
  const char* order[] = {"white_balance",
                         "exposure",
                         "brightness",
                         "highlights_shadows",
                         "whites_blacks",
                         "contrast",
                         "tone_curve",
                         "clarity_texture",
                         "dehaze",
                         "saturation_vibrance",
                         "hsl",
                         "split_toning",
                         "noise_reduction",
                         "sharpening",
                         "lens_corrections",
                         "geometry",
                         "vignette",
                         "grain"};
  const auto stages = develop_stages();
  ASSERT_EQ(stages.size(), std::size(order));
  for (size_t i = 0; i < stages.size(); ++i) EXPECT_EQ(stages[i].name, order[i]) << i;
}

struct RunCase {
  const char* stage;
  std::function<void(DevelopParams&)> edit;
  bool runs;
};

// Starting from neutral settings, one change wakes its own stage or none. A
// stage that the table skips, run on its own all the same, leaves the picture
// as it was: the table and the stage ask one rule.
TEST(Develop, EachStageRunsExactlyUnderItsCondition) {
  // Whether a negative value wakes a stage differs from setting to setting: nr_color = -5 runs
  // noise reduction, while -5 for sharpening_amount or grain_amount runs nothing. White balance
  // ignores small offsets: 6500.5 with tint 0.05 is skipped, 6501 or tint 0.1 is not.
  const RunCase cases[] = {
      {"white_balance",
       [](auto& p) {
         p.temperature = 6500.5f;
         p.tint = 0.05f;
       },
       false},
      {"white_balance", [](auto& p) { p.temperature = 6501; }, true},
      {"white_balance",
       [](auto& p) {
         p.temperature = 6500;
         p.tint = 0.1f;
       },
       true},
      {"white_balance", [](auto& p) { p.temperature = DevelopParams{}.temperature; }, true},
      {"exposure", [](auto& p) { p.exposure = -0.01f; }, true},
      {"brightness", [](auto& p) { p.brightness = 1; }, true},
      {"highlights_shadows", [](auto& p) { p.shadows = -1; }, true},
      {"highlights_shadows", [](auto& p) { p.highlights = 1; }, true},
      {"whites_blacks", [](auto& p) { p.blacks = -1; }, true},
      {"contrast", [](auto& p) { p.contrast = 1; }, true},
      {"dehaze", [](auto& p) { p.dehaze = -10; }, false},
      {"dehaze", [](auto& p) { p.dehaze = 10; }, true},
      {"noise_reduction", [](auto& p) { p.nr_color = -5; }, true},
      {"sharpening", [](auto& p) { p.sharpening_amount = -5; }, false},
      {"sharpening",
       [](auto& p) {
         p.sharpening_amount = 50;
         p.sharpening_radius = 0;
       },
       false},
      {"lens_corrections", [](auto& p) { p.distortion = -5; }, true},
      {"lens_corrections", [](auto& p) { p.ca_correction = -5; }, false},
      {"lens_corrections", [](auto& p) { p.defringe = 5; }, true},
      {"geometry", [](auto& p) { p.crop.width = -0.5f; }, false},
      {"geometry", [](auto& p) { p.crop.x = -0.5f; }, true},
      {"geometry", [](auto& p) { p.flip_v = 1; }, true},
      {"vignette", [](auto& p) { p.vignette_amount = -5; }, true},
      {"grain", [](auto& p) { p.grain_amount = -5; }, false},
      {"split_toning", [](auto& p) { p.split_toning.highlight_hue = 40; }, false},
      {"split_toning", [](auto& p) { p.split_toning.shadow_saturation = 5; }, true},
      {"hsl", [](auto& p) { p.hsl[7].luminance = 1; }, true},
  };
  for (const auto& c : cases) {
    // Settings are built afresh for each case so that edits do not add up. The temperature is set
    // before the edit, which lets the white balance cases override it.
    DevelopParams p;
    p.temperature = 6500;
    c.edit(p);
    for (const auto& stage : develop_stages()) {
      // True is expected only for the named stage, and only if the case says it runs, so a change
      // that wakes a second stage fails too.
      EXPECT_EQ(stage.runs(p), stage.name == c.stage && c.runs) << c.stage << " / " << stage.name;
      // What remains is the named stage in a case that skips it; calling apply directly must then
      // change nothing.
      if (stage.name != c.stage || c.runs) continue;
      cv::Mat img = photo_like(6, 9);
      const cv::Mat before = img.clone();
      stage.apply(img, p);
      EXPECT_TRUE(identical(img, before)) << c.stage << " changed the picture while skipped";
    }
  }
}

}  // namespace
}  // namespace brumelin::test
