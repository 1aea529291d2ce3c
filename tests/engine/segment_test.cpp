/*
 * Checks the path from a photo to a subject mask and on to its uses: the starting rectangle, the
 * feathered mask, the exports that read it, and the preview blur and cut-out PNG that must follow
 * crops and flips. Synthetic photos with a red block at a known place let the mask be checked
 * pixel by pixel. Sample photos then show that segmentation repeats exactly and that the engine's
 * labels equal OpenCV's. The export tests share one context each, where segmentation needs a
 * loaded photo and reading or exporting the mask needs an earlier segmentation.
 */
#include "subject/segment.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "brumelin.h"
#include "context.h"
#include "render.h"
#include "subject/background_blur.h"
#include "subject/grabcut.h"

namespace {

// The hint is a fraction of the width and height; a negative value means no hint on that axis,
// which then uses the centre.
struct RectCase {
  cv::Size size;
  float x, y;
  cv::Rect expected;
};

// For 512 x 341 the rectangle is 307 x 204, and its centre gives x = 256 - 153 = 103 and y = 170 -
// 102 = 68. Hint 0,0 is pushed in to 1,1. Hint 1,1 starts at 359,239 and is cut to 152 x 101 so
// that one pixel stays free at the far edges. Hint 2 starts at 871, beyond the photo, and the same
// cut leaves a width of 512 - 871 - 1 = -360, which callers must take as no area.
TEST(GrabCutRect, CoversSixtyPercentAroundTheHintWithOnePixelMargin) {
  const RectCase cases[] = {
      {{512, 341}, -1, -1, {103, 68, 307, 204}}, {{512, 341}, 0, 0, {1, 1, 307, 204}},
      {{512, 341}, 1, 1, {359, 239, 152, 101}},  {{512, 341}, 0.5f, -1, {103, 68, 307, 204}},
      {{100, 50}, -1, 0.9f, {20, 30, 60, 19}},   {{512, 341}, 2, -1, {871, 68, -360, 204}},
  };
  for (const RectCase& c : cases)
    EXPECT_EQ(brumelin::grabcut_rect(c.size, c.x, c.y), c.expected)
        << c.size << " hint " << c.x << "," << c.y;
}

// A red block on a noisy green ground; the block spans `subject`.
cv::Mat block_photo(cv::Size size, cv::Rect subject) {
  cv::Mat rgb(size, CV_8UC3);
  // A fixed seed gives the same noise on each run, so a failure can be repeated.
  cv::RNG rng(7);
  rng.fill(rgb, cv::RNG::UNIFORM, cv::Scalar(20, 110, 20), cv::Scalar(60, 170, 60));
  rgb(subject).setTo(cv::Scalar(220, 30, 40));
  return brumelin::to_image_buffer(rgb);
}

// Whether every pixel farther than `band` from the block's edge is 255 inside, 0 outside.
bool sits_on_block(const cv::Mat& mask, cv::Rect subject, int band) {
  // Pixels within `band` of the edge are left out because the feather makes them soft. For a block
  // at 220,150 of 260 x 200 and a band of 8, `inner` is 244 x 184 at 228,158 and `outer` is 276 x
  // 216 at 212,142.
  const cv::Rect inner(subject.x + band, subject.y + band, subject.width - 2 * band,
                       subject.height - 2 * band);
  const cv::Rect outer(subject.x - band, subject.y - band, subject.width + 2 * band,
                       subject.height + 2 * band);
  for (int y = 0; y < mask.rows; ++y)
    for (int x = 0; x < mask.cols; ++x) {
      const uchar v = mask.at<uchar>(y, x);
      if (inner.contains({x, y}) && v != 255) return false;
      if (!outer.contains({x, y}) && v != 0) return false;
    }
  return true;
}

TEST(SegmentMask, FeatheredMaskOfTheSubjectAtFullSize) {
  // Larger than 512 so the mask is found on a reduced copy and scaled back.
  const cv::Rect subject(220, 150, 260, 200);
  // Without a hint the rectangle spans about x 140 to 560 and y 100 to 400 of this photo, so the
  // whole block lies inside it. GrabCut takes what is outside the rectangle as background.
  const cv::Mat photo = block_photo({700, 500}, subject);
  const auto mask = brumelin::segment_mask(photo, -1, -1);
  ASSERT_TRUE(mask.has_value());
  EXPECT_EQ(mask->size(), photo.size());
  EXPECT_EQ(mask->type(), CV_8UC1);
  EXPECT_TRUE(sits_on_block(*mask, subject, 8));
  // The feather leaves soft values along the edge.
  cv::Mat soft = (*mask > 0) & (*mask < 255);
  EXPECT_GT(cv::countNonZero(soft), 0);
}

TEST(SegmentMask, RectangleWithoutAreaFails) {
  // On a 300 x 200 photo hint 2 puts the left edge at 600 - 90 = 510, past the right border, so no
  // area is left and no mask comes back.
  EXPECT_FALSE(brumelin::segment_mask(block_photo({300, 200}, {100, 60, 100, 80}), 2, -1));
}

// Gives each test a fresh context and destroys it afterwards. The block is loaded on request,
// since some tests need the context empty.
class SegmentExports : public ::testing::Test {
 protected:
  void SetUp() override { ctx = brumelin_create_context(); }
  void TearDown() override { brumelin_destroy_context(ctx); }
  void load_block() { ctx->source = block_photo({400, 300}, subject); }
  // Reads the mask through the export rather than from the context, with a buffer of exactly one
  // byte per pixel.
  std::vector<uint8_t> read_mask() {
    std::vector<uint8_t> buf(ctx->mask.total());
    EXPECT_EQ(brumelin_get_mask(ctx, buf.data(), static_cast<int32_t>(buf.size())), 0);
    return buf;
  }
  // The process id keeps test processes that run at the same time from writing to the same file.
  std::string temp_path(const std::string& name) {
    return (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "_" + name))
        .string();
  }

  EngineContext* ctx = nullptr;
  // Lies inside the centred rectangle of the 400 x 300 photo, which runs from 80,60 to 320,240.
  const cv::Rect subject{120, 90, 160, 120};
};

TEST_F(SegmentExports, NothingLoaded) {
  EXPECT_EQ(brumelin_segment_subject(nullptr, -1, -1), -1);
  EXPECT_EQ(brumelin_segment_subject(ctx, -1, -1), -1);
  EXPECT_STREQ(brumelin_last_error(ctx), "no image loaded");
}

TEST_F(SegmentExports, MaskHasTheLoadedSizeAndSurvivesUnload) {
  load_block();
  ASSERT_EQ(brumelin_segment_subject(ctx, -1, -1), 0);
  EXPECT_EQ(ctx->mask.size(), cv::Size(400, 300));
  EXPECT_TRUE(sits_on_block(ctx->mask, subject, 8));
  // Unloading drops the photo but not the mask, which must stay readable at its full size.
  brumelin_unload(ctx);
  EXPECT_EQ(read_mask().size(), 400u * 300u);
}

TEST_F(SegmentExports, FailedSegmentationKeepsTheEarlierMask) {
  load_block();
  ASSERT_EQ(brumelin_segment_subject(ctx, -1, -1), 0);
  const std::vector<uint8_t> before = read_mask();
  // The hint lies outside the photo, so segmentation fails with -2. The old mask and its valid
  // flag must stay, which means the new mask may replace it only after success.
  EXPECT_EQ(brumelin_segment_subject(ctx, 2, -1), -2);
  EXPECT_STREQ(brumelin_last_error(ctx), "GrabCut failed");
  EXPECT_TRUE(ctx->mask_valid);
  EXPECT_EQ(read_mask(), before);
}

TEST_F(SegmentExports, GetMaskBufferRules) {
  std::vector<uint8_t> buf(400 * 300, 7);
  EXPECT_EQ(brumelin_get_mask(nullptr, buf.data(), 1), -1);
  EXPECT_EQ(brumelin_get_mask(ctx, buf.data(), static_cast<int32_t>(buf.size())), -1);
  EXPECT_STREQ(brumelin_last_error(ctx),
               "no segmentation mask \u2014 call brumelin_segment_subject first");

  load_block();
  ASSERT_EQ(brumelin_segment_subject(ctx, -1, -1), 0);
  // The size given is more than enough, so the refusal comes from the null buffer.
  EXPECT_EQ(brumelin_get_mask(ctx, nullptr, 1 << 20), -1);
  // A marker text shows that a short buffer is reported by the code -2 alone and leaves the last
  // error as it was.
  ctx->last_error = "earlier";
  EXPECT_EQ(brumelin_get_mask(ctx, buf.data(), static_cast<int32_t>(buf.size()) - 1), -2);
  EXPECT_STREQ(brumelin_last_error(ctx), "earlier");
  // The buffer was one byte short, and its first byte still holds the filler: nothing was copied
  // in part.
  EXPECT_EQ(buf[0], 7);
  ASSERT_EQ(brumelin_get_mask(ctx, buf.data(), static_cast<int32_t>(buf.size())), 0);
  EXPECT_EQ(cv::norm(cv::Mat(300, 400, CV_8UC1, buf.data()), ctx->mask, cv::NORM_INF), 0);
}

TEST_F(SegmentExports, SubjectPngCarriesTheMaskAsAlpha) {
  load_block();
  // Neutral temperature, so that the written colours can be compared directly with the source.
  ctx->params.temperature = 6500;
  ASSERT_EQ(brumelin_segment_subject(ctx, -1, -1), 0);
  brumelin_set_bg_blur(ctx, 100);  // the file never carries the blur
  const std::string path = temp_path("subject.png");
  ASSERT_EQ(brumelin_export_subject_png(ctx, path.c_str()), 0);
  // Exporting does not mark the context as having a rendered preview.
  EXPECT_FALSE(ctx->processed);

  // IMREAD_UNCHANGED keeps the alpha channel, which the default mode would drop. OpenCV returns
  // BGRA, hence the swap before comparing.
  const cv::Mat written = cv::imread(path, cv::IMREAD_UNCHANGED);
  std::filesystem::remove(path);
  ASSERT_EQ(written.type(), CV_8UC4);
  cv::Mat rgba, alpha;
  cv::cvtColor(written, rgba, cv::COLOR_BGRA2RGBA);
  cv::extractChannel(rgba, alpha, 3);
  EXPECT_EQ(cv::norm(alpha, ctx->mask, cv::NORM_INF), 0);
  const cv::Mat expected_rgb = brumelin::to_8bit(ctx->source);
  cv::Mat got_rgb, want_rgb;
  // Alpha is dropped on both sides: the file carries the mask there, while the expected picture
  // carries the source's own alpha.
  cv::cvtColor(rgba, got_rgb, cv::COLOR_RGBA2RGB);
  cv::cvtColor(expected_rgb, want_rgb, cv::COLOR_RGBA2RGB);
  EXPECT_EQ(cv::norm(got_rgb, want_rgb, cv::NORM_INF), 0);
}

TEST_F(SegmentExports, SubjectPngFailures) {
  EXPECT_EQ(brumelin_export_subject_png(ctx, nullptr), -1);
  // Photo and mask are both absent here, and the message names the mask: that check comes before
  // the one for the photo.
  EXPECT_EQ(brumelin_export_subject_png(ctx, "/tmp/x.png"), -1);
  EXPECT_STREQ(brumelin_last_error(ctx), "no segmentation mask");

  load_block();
  ASSERT_EQ(brumelin_segment_subject(ctx, -1, -1), 0);
  EXPECT_EQ(brumelin_export_subject_png(ctx, "/nonexistent-dir/subject.png"), -2);
  EXPECT_STREQ(brumelin_last_error(ctx), "failed to write PNG");

  // The mask outlives the photo; without a photo there is nothing to cut out.
  brumelin_unload(ctx);
  EXPECT_EQ(brumelin_export_subject_png(ctx, temp_path("none.png").c_str()), -1);
  EXPECT_STREQ(brumelin_last_error(ctx), "no image loaded");
}

// The mask must stay on the subject when the develop settings move pixels.
struct MovedMaskCase {
  // `set` applies a develop setting, and `expected` moves the full-size mask the way that setting
  // should move the picture.
  std::string name;
  std::function<void(EngineContext*)> set;
  std::function<cv::Mat(const cv::Mat&)> expected;
};

// The first case moves nothing and serves as the control. For the 400 x 300 mask the crop case
// expects the 200 x 150 part starting at 200,150.
std::vector<MovedMaskCase> moved_mask_cases() {
  return {
      {"no moving step", [](EngineContext*) {}, [](const cv::Mat& m) { return m; }},
      {"crop to the lower-right quarter",
       [](EngineContext* c) { brumelin_set_crop(c, 0.5f, 0.5f, 0.5f, 0.5f); },
       [](const cv::Mat& m) {
         return m(cv::Rect(m.cols / 2, m.rows / 2, m.cols / 2, m.rows / 2));
       }},
      {"horizontal flip", [](EngineContext* c) { brumelin_set_flip_h(c, 1); },
       [](const cv::Mat& m) {
         cv::Mat f;
         cv::flip(m, f, 1);
         return f;
       }},
  };
}

TEST_F(SegmentExports, SubjectPngAlphaFollowsTheDevelopedFrame) {
  load_block();
  ASSERT_EQ(brumelin_segment_subject(ctx, -1, -1), 0);
  for (const MovedMaskCase& c : moved_mask_cases()) {
    // Without the reset the settings of one case would carry over into the next, and the flip
    // would be applied to the cropped frame.
    brumelin_reset_adjustments(ctx);
    brumelin_set_temperature(ctx, 6500);
    c.set(ctx);
    const std::string path = temp_path("moved.png");
    ASSERT_EQ(brumelin_export_subject_png(ctx, path.c_str()), 0) << c.name;
    const cv::Mat written = cv::imread(path, cv::IMREAD_UNCHANGED);
    std::filesystem::remove(path);
    cv::Mat alpha;
    cv::extractChannel(written, alpha, 3);
    const cv::Mat expected = c.expected(ctx->mask);
    ASSERT_EQ(alpha.size(), expected.size()) << c.name;
    EXPECT_EQ(cv::norm(alpha, expected, cv::NORM_INF), 0) << c.name;
  }
}

TEST_F(SegmentExports, PreviewBlurFollowsTheDevelopedFrame) {
  load_block();
  ASSERT_EQ(brumelin_segment_subject(ctx, -1, -1), 0);
  // Set once before the loop, while each case expects a blur of 100, so the strength has to
  // outlive the resets inside the loop.
  brumelin_set_bg_blur(ctx, 100);
  // Sized for the full frame. The cropped case needs only a quarter of it, and a buffer larger
  // than needed is accepted.
  std::vector<uint8_t> buf(400 * 300 * 4);
  for (const MovedMaskCase& c : moved_mask_cases()) {
    brumelin_reset_adjustments(ctx);
    brumelin_set_temperature(ctx, 6500);
    c.set(ctx);
    ASSERT_EQ(brumelin_get_preview(ctx, buf.data(), static_cast<int32_t>(buf.size())), 0);
    // The size is read after the render because a crop changes it; the buffer is then viewed with
    // that size.
    const cv::Mat preview(brumelin_get_height(ctx), brumelin_get_width(ctx), CV_8UC4, buf.data());
    // `developed` holds the frame after crop and flip but before the blur, so blurring it with the
    // moved mask gives the expected preview.
    cv::Mat expected = brumelin::to_8bit(ctx->developed);
    brumelin::composite_background_blur(expected, c.expected(ctx->mask), 100);
    ASSERT_EQ(preview.size(), expected.size()) << c.name;
    EXPECT_EQ(cv::norm(preview, expected, cv::NORM_INF), 0) << c.name;
  }
}

TEST_F(SegmentExports, MaskIsUsedAsIsWithoutMovingSteps) {
  load_block();
  ASSERT_EQ(brumelin_segment_subject(ctx, -1, -1), 0);
  brumelin_set_exposure(ctx, 1);
  // Equal data pointers show that the mask itself is returned, without a copy. Exposure changes
  // colours but moves no pixels.
  EXPECT_EQ(brumelin::mask_for_developed(*ctx, ctx->source.size()).data, ctx->mask.data);
}

TEST(SegmentPhoto, OrdinaryImageIsSegmentedFromItsSource) {
  EngineContext* ctx = brumelin_create_context();
  const std::string path = std::string(BRUMELIN_PHOTOS) + "/jpeg/olympus_e-p3_lens.jpg";
  ASSERT_EQ(brumelin_load_arw(ctx, path.c_str(), 1), 0);
  // An ordinary image leaves the raw pixels empty, so segmentation has only `source` to work from.
  ASSERT_TRUE(ctx->image.pixels.empty());
  ASSERT_EQ(brumelin_segment_subject(ctx, -1, -1), 0);
  EXPECT_EQ(ctx->mask.cols, brumelin_get_width(ctx));
  EXPECT_EQ(ctx->mask.rows, brumelin_get_height(ctx));
  brumelin_destroy_context(ctx);
}

// GrabCut's colour models start from random k-means centres; a photo
// segmented again (the subject panel's button pressed twice) must not come
// out with a different subject. This photo's mask moved by thousands of
// pixels between two runs when each drew on the thread's running sequence.
TEST(SegmentPhoto, SamePhotoGivesTheSameMaskEveryTime) {
  EngineContext* ctx = brumelin_create_context();
  const std::string path = std::string(BRUMELIN_PHOTOS) + "/jpeg/sony_dsc-hx5v_gps.jpg";
  ASSERT_EQ(brumelin_load_arw(ctx, path.c_str(), 1), 0);
  ASSERT_EQ(brumelin_segment_subject(ctx, -1, -1), 0);
  // A deep copy is needed, since a plain Mat assignment shares its pixels and might compare the
  // new mask with itself.
  const cv::Mat first = ctx->mask.clone();
  ASSERT_EQ(brumelin_segment_subject(ctx, -1, -1), 0);
  EXPECT_EQ(cv::countNonZero(first != ctx->mask), 0);
  brumelin_destroy_context(ctx);
}

// The engine's GrabCut cuts a smaller graph than OpenCV's but must find the
// same subject: the same colour models, the same minimum cut. The palette
// graphic has components of one flat colour, the edge case of the models.
class SameSubjectAsOpenCv : public ::testing::TestWithParam<const char*> {};

TEST_P(SameSubjectAsOpenCv, OnSamplePhotos) {
  cv::Mat bgr = cv::imread(std::string(BRUMELIN_PHOTOS) + "/" + GetParam(), cv::IMREAD_COLOR);
  ASSERT_FALSE(bgr.empty());
  // Shrinks the long edge to 512 and leaves smaller photos alone: a width of 1024 gives a factor
  // of 0.5.
  const double f = 512.0 / std::max(bgr.cols, bgr.rows);
  if (f < 1) cv::resize(bgr, bgr, cv::Size(), f, f, cv::INTER_AREA);
  const cv::Rect rect = brumelin::grabcut_rect(bgr.size(), -1, -1);
  // OpenCV's grabCut draws on the thread's random generator. Its state is saved here and put back
  // before the engine's run, so that both start from the same numbers; otherwise the labels could
  // differ for that reason alone.
  const cv::RNG initial = cv::theRNG();

  cv::Mat reference = cv::Mat::zeros(bgr.size(), CV_8UC1), background_model, foreground_model;
  cv::grabCut(bgr, reference, rect, background_model, foreground_model, 5, cv::GC_INIT_WITH_RECT);
  cv::theRNG() = initial;
  const cv::Mat labels = brumelin::grabcut_labels(bgr, rect, 5);

  // The low bit marks foreground: GC_FGD is 1 and GC_PR_FGD is 3, while the two background labels
  // are 0 and 2.
  const cv::Mat ours = (labels & 1) != 0, theirs = (reference & 1) != 0;
  // The shared area is measured against the union of both subjects. An empty union stops the test
  // before it is used as a divisor.
  const int joint = cv::countNonZero(ours | theirs);
  ASSERT_GT(joint, 0);
  // Measured: identical on every sample photo.
  EXPECT_GE(static_cast<double>(cv::countNonZero(ours & theirs)) / joint, 0.98);
  // The labels themselves, bit for bit: the same models, the same cut.
  EXPECT_EQ(cv::countNonZero(labels != reference), 0);
}

INSTANTIATE_TEST_SUITE_P(Photos, SameSubjectAsOpenCv,
                         ::testing::Values("jpeg/sony_dsc-hx5v_gps.jpg",
                                           "jpeg/olympus_em1ii_bracket_1.jpg",
                                           "other/nikon_p6000_derived.bmp",
                                           "other/png_exif_chunk_after_idat.png"));

}  // namespace
