/*
 * Checks where pixels end up after cropping, flipping, rotating, perspective and distortion,
 * through apply_geometry and move_like_develop. Most checks start from a coordinate image whose
 * first two channels hold each pixel's own x and y, so a value read after the move tells where
 * that pixel came from. The stages change the image they are given, so a test that needs the
 * original clones it or computes its other result first. The last tests tie move_like_develop,
 * which moves a separate plane such as a mask, to the develop stages so that both land in the same
 * place.
 */
#include "pipeline/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <opencv2/core.hpp>
#include <optional>
#include <ostream>

#include "coordinate_image.h"
#include "pipeline/stages.h"

using namespace brumelin;

namespace {

// The crop is given as fractions of the frame; the other settings keep their defaults, so nothing
// but the crop can move pixels.
DevelopParams with_crop(float x, float y, float w, float h) {
  DevelopParams p;
  p.crop = {x, y, w, h};
  return p;
}

// Size and type are compared first because cv::norm throws when they differ; the short circuit
// turns a mismatch into a plain false.
bool same_pixels(const cv::Mat& a, const cv::Mat& b) {
  return a.size() == b.size() && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0;
}

}  // namespace

// GoogleTest finds PrintTo through the argument's type and prints the case name instead of the
// struct's raw bytes.
struct CropCase {
  friend void PrintTo(const CropCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  cv::Size frame;
  CropRect crop;
  std::optional<cv::Rect> kept;  // nullopt: the full frame remains
};

class CropTest : public ::testing::TestWithParam<CropCase> {};

TEST_P(CropTest, KeepsTheExpectedRectangle) {
  const CropCase& c = GetParam();
  const cv::Mat src = coordinate_image(c.frame.width, c.frame.height);
  // Assigning a cv::Mat shares its pixels, so without the clone the expected rectangle could
  // change along with the result.
  cv::Mat img = src.clone();
  apply_geometry(img, with_crop(c.crop.x, c.crop.y, c.crop.width, c.crop.height));
  const cv::Rect kept = c.kept.value_or(cv::Rect(cv::Point(0, 0), c.frame));
  EXPECT_TRUE(same_pixels(img, src(kept))) << img.size() << " instead of " << kept;
}

// The first two rows differ only in offset: 0.995 of 2000 is 1990 columns, which counts as full at
// offset 0 but is cut once the offset is 0.001, or 2 pixels. An overhang loses what lies outside:
// 0.9 of 40 is 36 columns, but only 20 remain right of column 20. A negative offset moves to 0
// without shortening the width, so 0.5 of 50 still gives 25.
INSTANTIATE_TEST_SUITE_P(
    Geometry, CropTest,
    ::testing::Values(
        CropCase{"AlmostFullFrameCountsAsFull", {2000, 12}, {0, 0, 0.995f, 1}, std::nullopt},
        CropCase{"OffsetTruncatesToWholePixels",
                 {2000, 12},
                 {0.001f, 0, 0.995f, 1},
                 cv::Rect(2, 0, 1990, 12)},
        CropCase{"OverhangIsLimitedToTheFrame",
                 {40, 30},
                 {0.5f, 0.5f, 0.9f, 0.9f},
                 cv::Rect(20, 15, 20, 15)},
        CropCase{"TenPixelsIsTooNarrow", {2000, 40}, {0, 0, 0.004f, 0.5f}, std::nullopt},
        CropCase{
            "ElevenPixelsIsTheMinimum", {100, 100}, {0, 0, 0.11f, 0.5f}, cv::Rect(0, 0, 11, 50)},
        CropCase{"TenRowsIsTooLow", {100, 100}, {0.2f, 0, 0.5f, 0.10f}, std::nullopt},
        CropCase{
            "NegativeOffsetStartsAtZero", {50, 50}, {-0.2f, 0, 0.5f, 0.5f}, cv::Rect(0, 0, 25, 25)},
        CropCase{"OffsetOutsideTheFrameIsIgnored", {50, 50}, {1.5f, 0, 0.5f, 0.5f}, std::nullopt},
        CropCase{"HugeValuesAreLimited", {50, 50}, {0, 0, 1e30f, 1e30f}, std::nullopt},
        CropCase{"NanIsIgnored",
                 {50, 50},
                 {0.1f, 0.1f, std::numeric_limits<float>::quiet_NaN(), 0.5f},
                 std::nullopt}),
    [](const auto& row) { return std::string(row.param.name); });

// The second header keeps the old buffer alive, so a newly allocated one could not have the same
// address and equal pointers mean the buffer was not replaced.
TEST(Geometry, NeutralSettingsLeaveTheImageAlone) {
  cv::Mat img = coordinate_image(16, 12);
  const cv::Mat before = img;
  apply_geometry(img, with_crop(0, 0, 0, 0));
  EXPECT_EQ(img.data, before.data);
}

TEST(Geometry, BothFlipsEqualAHalfTurn) {
  const cv::Mat src = coordinate_image(7, 5);
  cv::Mat img = src.clone();
  DevelopParams p;
  p.flip_h = 1;
  p.flip_v = 1;
  apply_geometry(img, p);
  cv::Mat half_turn;
  cv::rotate(src, half_turn, cv::ROTATE_180);
  EXPECT_TRUE(same_pixels(img, half_turn));

  // Starts from a fresh copy because img is already turned. With flip_h alone on 7 columns, column
  // 0 shows x = 6 while row 2 stays in place.
  img = src.clone();
  p.flip_v = 0;
  apply_geometry(img, p);
  EXPECT_EQ(img.at<cv::Vec4f>(2, 0)[0], 6.0f);  // left column came from the right
  EXPECT_EQ(img.at<cv::Vec4f>(2, 0)[1], 2.0f);
}

TEST(Geometry, PositiveRotationTurnsCounterClockwiseInItsFrame) {
  cv::Mat img = coordinate_image(300, 200);
  DevelopParams p;
  p.rotation = 90;
  apply_geometry(img, p);
  // The frame keeps its size even for a quarter turn, although the turned content would need 200 x
  // 300.
  ASSERT_EQ(img.size(), cv::Size(300, 200));
  // The point 50 px right of the centre is now 50 px above it.
  const cv::Vec4f moved = img.at<cv::Vec4f>(100 - 50, 150);
  // The centre is (150, 100), so the content must come from x = 150 + 50 and y = 100.
  EXPECT_NEAR(moved[0], 200.0f, 1e-3);
  EXPECT_NEAR(moved[1], 100.0f, 1e-3);
}

struct CornerCase {
  friend void PrintTo(const CornerCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  float perspective_h, perspective_v;
  cv::Point2f at;      // where the output pixel is read
  cv::Point2f source;  // where its content must come from
};

class PerspectiveTest : public ::testing::TestWithParam<CornerCase> {};

TEST_P(PerspectiveTest, MovesCornersAndEdges) {
  const CornerCase& c = GetParam();
  cv::Mat img = coordinate_image(200, 100);
  DevelopParams p;
  p.perspective_h = c.perspective_h;
  p.perspective_v = c.perspective_v;
  apply_geometry(img, p);
  ASSERT_EQ(img.size(), cv::Size(200, 100));
  // Mat::at takes the row first, hence y before x.
  const cv::Vec4f v = img.at<cv::Vec4f>(cvRound(c.at.y), cvRound(c.at.x));
  // Corners are frame coordinates, pixels sit half a pixel inside them.
  EXPECT_NEAR(v[0], c.source.x, 1.0f);
  EXPECT_NEAR(v[1], c.source.y, 1.0f);
}

// On the 200 x 100 frame 15 % is 30 columns or 15 rows. The top left corner therefore shows at x =
// 30 and the top right at 199 - 30 = 169; the vertical edges show at rows 15 and 84.
INSTANTIATE_TEST_SUITE_P(
    Geometry, PerspectiveTest,
    ::testing::Values(
        // perspective_h 100: top corners move inward by 15 % of the width.
        CornerCase{"KeystoneTopLeft", 100, 0, {30, 0}, {0, 0}},
        CornerCase{"KeystoneTopRight", 100, 0, {169, 0}, {199, 0}},
        CornerCase{"KeystoneBottomMiddle", 100, 0, {100, 99}, {100, 99}},
        CornerCase{"NegativeKeystoneBottomLeft", -100, 0, {30, 99}, {0, 99}},
        // perspective_v 100: a vertical scale about the centre by 15 % per edge.
        CornerCase{"VerticalTopEdge", 0, 100, {100, 15}, {100, 0}},
        CornerCase{"VerticalBottomEdge", 0, 100, {100, 84}, {100, 99}},
        CornerCase{"VerticalCentre", 0, 100, {100, 50}, {100, 50}}),
    [](const auto& row) { return std::string(row.param.name); });

// Covers each warp alone in both directions, then all together. A transparent border drawn in from
// outside the frame would pull the minimum alpha below 1.
TEST(Geometry, WarpsKeepAlphaOpaque) {
  const struct {
    float rotation, perspective_h, perspective_v, distortion;
  } cases[] = {{33, 0, 0, 0},  {-45, 0, 0, 0},  {0, 100, -100, 0}, {0, -100, 100, 0},
               {0, 0, 0, 100}, {0, 0, 0, -100}, {17, 60, 40, -80}};
  for (const auto& c : cases) {
    DevelopParams p;
    p.rotation = c.rotation;
    p.perspective_h = c.perspective_h;
    p.perspective_v = c.perspective_v;
    p.distortion = c.distortion;
    const cv::Mat moved = move_like_develop(coordinate_image(61, 37), p);
    cv::Mat alpha;
    cv::extractChannel(moved, alpha, 3);
    double lo = 0, hi = 0;
    cv::minMaxLoc(alpha, &lo, &hi);
    EXPECT_EQ(lo, 1.0) << c.rotation << " " << c.perspective_h << " " << c.distortion;
    EXPECT_EQ(hi, 1.0);
  }
}

// Equal data pointers show that no copy is made, so the result shares its pixels with the input.
TEST(MoveLikeDevelop, ReturnsThePlaneItselfWhenNothingMoves) {
  const cv::Mat mask(20, 30, CV_8UC1, cv::Scalar(7));
  DevelopParams p;  // colour, lens colour and effect settings never move pixels
  p.exposure = 1;
  p.ca_correction = 100;
  p.lens_vignette = 50;
  p.vignette_amount = -40;
  p.grain_amount = 30;
  EXPECT_EQ(move_like_develop(mask, p).data, mask.data);
}

// Random content makes a shifted crop show. On 64 x 48 the halves give a 32 x 24 rectangle at (32,
// 24). A mere view into the mask would have gaps between its rows and fail isContinuous, so the
// result must be packed.
TEST(MoveLikeDevelop, CropOfTheLowerRightQuarterGivesThatQuarterOfTheMask) {
  cv::Mat mask(48, 64, CV_8UC1);
  cv::randu(mask, 0, 256);
  const cv::Mat original = mask.clone();
  const cv::Mat moved = move_like_develop(mask, with_crop(0.5f, 0.5f, 0.5f, 0.5f));
  EXPECT_TRUE(same_pixels(moved, original(cv::Rect(32, 24, 32, 24))));
  EXPECT_TRUE(moved.isContinuous());
  EXPECT_TRUE(same_pixels(mask, original));  // the input is never written
}

TEST(MoveLikeDevelop, MovesAPlaneExactlyAsTheDevelopStagesMoveTheImage) {
  DevelopParams p;
  p.distortion = 35;
  p.flip_h = 1;
  p.rotation = 12;
  p.perspective_h = -30;
  p.crop = {0.1f, 0.2f, 0.7f, 0.6f};
  cv::Mat staged = coordinate_image(80, 60);
  // Must run before the two stages below, which overwrite staged.
  const cv::Mat moved = move_like_develop(staged, p);
  apply_lens_corrections(staged, p);
  apply_geometry(staged, p);
  EXPECT_TRUE(same_pixels(moved, staged));

  // An 8-bit mask lands where the image does.
  cv::Mat mask(60, 80, CV_8UC1, cv::Scalar(0));
  // The mask and the image carry the same rectangle, as 255 and as 1.0, so that their moved edges
  // can be compared.
  mask(cv::Rect(50, 10, 20, 20)).setTo(255);
  cv::Mat marked = coordinate_image(80, 60);
  marked.setTo(cv::Scalar(0, 0, 0, 1));
  marked(cv::Rect(50, 10, 20, 20)).setTo(cv::Scalar(1, 1, 1, 1));
  apply_lens_corrections(marked, p);
  apply_geometry(marked, p);
  const cv::Mat moved_mask = move_like_develop(mask, p);
  ASSERT_EQ(moved_mask.size(), marked.size());
  // The tolerance of 0.01 is about 2.5 of 255 levels, which leaves room for 8-bit rounding along
  // the interpolated edges.
  for (int y = 0; y < marked.rows; ++y)
    for (int x = 0; x < marked.cols; ++x)
      EXPECT_NEAR(moved_mask.at<uchar>(y, x) / 255.0, marked.at<cv::Vec4f>(y, x)[0], 0.01)
          << x << "," << y;
}
