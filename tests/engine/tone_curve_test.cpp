/*
 * Checks tone curves at three levels: the table made from a point list, the stage that looks
 * pixels up in such tables, and the context calls that store the lists. build_curve_lut turns
 * points into 65536 floats; apply_tone_curve sends a colour value through the master table and
 * then its channel's table, rounding to an index both times. Expected values come from hand-worked
 * points and from reference_lut, a plain second implementation. Many comparisons are exact, so the
 * rounding in index_of has to match the stage's.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "brumelin.h"
#include "context.h"
#include "pipeline/curve.h"
#include "pipeline/develop.h"
#include "pipeline/stages.h"
#include "stage_test_util.h"

namespace brumelin {
namespace {

using test::identical;
using test::pixel;
using test::pixel_image;

constexpr float kMax = 65535.0f;

// Clamps, then rounds to the nearest entry: 0.25 gives 16383.75 + 0.5, cut to 16384, and 0.5 gives
// 32768. Values outside 0..1 land on the end entries.
int index_of(float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * kMax + 0.5f); }

float lut_at(const CurveList& points, float x) { return build_curve_lut(points)[index_of(x)]; }

// ---- tables ------------------------------------------------------------------

TEST(CurveLut, FewerThanTwoPointsIsTheExactIdentity) {
  for (const CurveList& points : {CurveList{}, CurveList{{0.3f, 0.9f}}}) {
    const std::vector<float> lut = build_curve_lut(points);
    ASSERT_EQ(lut.size(), 65536u);
    for (int i = 0; i < 65536; ++i) ASSERT_EQ(lut[i], static_cast<float>(i) / kMax) << i;
  }
}

struct WorkedCase {
  const char* name;
  CurveList points;
  float x, y;
};

class CurveWorkedValues : public ::testing::TestWithParam<WorkedCase> {};

TEST_P(CurveWorkedValues, MatchesTheSpline) {
  const WorkedCase& c = GetParam();
  EXPECT_NEAR(lut_at(c.points, c.x), c.y, 1e-4);
}

// For mid_lift_quarter, x = 0.25 is t = 0.5 in the first segment, with y values 0, 0, 0.6, 1
// because the first point doubles as its own missing neighbour: 0.5 * (0.6 * 0.5 + 1.4 * 0.25 -
// 0.8 * 0.125) = 0.275.
INSTANTIATE_TEST_SUITE_P(
    Cases, CurveWorkedValues,
    ::testing::Values(WorkedCase{"mid_lift_quarter", {{0, 0}, {0.5f, 0.6f}, {1, 1}}, 0.25f, 0.275f},
                      WorkedCase{
                          "mid_lift_through_point", {{0, 0}, {0.5f, 0.6f}, {1, 1}}, 0.5f, 0.6f},
                      // Two points that are not the identity still make a spline:
                      // 0.1 + 0.8 * 0.5 * (t + 3t^2 - 2t^3).
                      WorkedCase{"two_point_quarter", {{0, 0.1f}, {1, 0.9f}}, 0.25f, 0.2625f},
                      WorkedCase{"two_point_half", {{0, 0.1f}, {1, 0.9f}}, 0.5f, 0.5f},
                      WorkedCase{"flat_after_last", {{0, 0}, {0.8f, 1}}, 0.9f, 1.0f},
                      WorkedCase{"flat_at_last", {{0, 0}, {0.8f, 1}}, 1.0f, 1.0f},
                      WorkedCase{"flat_before_first", {{0.2f, 0}, {1, 1}}, 0.1f, 0.0f},
                      WorkedCase{"flat_at_zero", {{0.2f, 0}, {1, 1}}, 0.0f, 0.0f},
                      WorkedCase{"clamped_above", {{0, 0.5f}, {0.5f, 1.5f}, {1, 1}}, 0.5f, 1.0f},
                      WorkedCase{"clamped_below", {{0, -0.5f}, {1, 1}}, 0.0f, 0.0f}),
    [](const auto& row) { return std::string(row.param.name); });

// Entries 32767 and 32768 stand for 0.499992 and 0.500008. The zero-width segment is never picked,
// because the segment before it ends at the same x and wins the search.
TEST(CurveLut, EqualXGivesAStep) {
  const std::vector<float> lut = build_curve_lut({{0, 0}, {0.5f, 0.2f}, {0.5f, 0.8f}, {1, 1}});
  EXPECT_NEAR(lut[32767], 0.2f, 1e-3);  // x just below 0.5: end of the first segment
  EXPECT_NEAR(lut[32768], 0.8f, 1e-3);  // just above: start of the last
}

// The segment search written out as defined, one entry at a time.
std::vector<float> reference_lut(const CurveList& pts) {
  // Needs at least two points: with fewer, n - 2 is negative and there is no segment to index.
  const int n = static_cast<int>(pts.size());
  std::vector<float> lut(65536);
  for (int i = 0; i < 65536; ++i) {
    const float x = static_cast<float>(i) / kMax;
    // Stays in force when x lies beyond every right end. In the five-point list below, x = 0.95
    // falls to the last segment, from 0.9 back to 0.2, where t is 0 and the result is 0.6.
    int j = n - 2;
    // The first segment whose right end reaches x wins, without a look at its left end. In that
    // same list, x = 0.3 takes the segment from 0.1 to 0.4.
    for (int k = 0; k <= n - 2; ++k)
      if (pts[k + 1].x >= x) {
        j = k;
        break;
      }
    const float p0 = pts[std::max(j - 1, 0)].y, p1 = pts[j].y, p2 = pts[j + 1].y,
                p3 = pts[std::min(j + 2, n - 1)].y;
    const float dx = pts[j + 1].x - pts[j].x;
    // A segment of zero or negative width gets t = 0, which avoids a division by zero and yields
    // its left point's y.
    const float t = dx > 0.000001f ? std::clamp((x - pts[j].x) / dx, 0.0f, 1.0f) : 0.0f;
    // A Catmull-Rom spline: t = 0 gives p1 and t = 1 gives p2. It can overshoot between points,
    // hence the clamp that follows.
    const float v =
        0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t * t +
                (3.0f * p1 - p0 - 3.0f * p2 + p3) * t * t * t);
    lut[i] = std::clamp(v, 0.0f, 1.0f);
  }
  return lut;
}

TEST(CurveLut, SegmentSearchHoldsForAnyPointOrder) {
  for (const CurveList& points :
       {CurveList{{0, 0}, {0.25f, 0.4f}, {0.6f, 0.5f}, {1, 1}},
        CurveList{{0.7f, 0.2f}, {0.1f, 0.9f}, {0.4f, 0.3f}, {0.9f, 0.6f}, {0.2f, 0.1f}},
        CurveList{{0.5f, 0.5f}, {0.5f, 0.1f}, {0.3f, 0.7f}},
        CurveList{{0.1f, 0.1f}, {0.3f, 0.5f}, {0.3f, 0.6f}, {0.9f, 0.8f}}}) {
    // Compared bit for bit, so regrouping the terms of the formula on one side can be enough to
    // fail this.
    EXPECT_EQ(build_curve_lut(points), reference_lut(points));
  }
}

// ---- stage -------------------------------------------------------------------

DevelopParams with_curves(CurveList master, CurveList red = identity_curve(),
                          CurveList green = identity_curve(), CurveList blue = identity_curve()) {
  // 6500 keeps white balance idle, which the driver test needs in order to get its source back.
  // The lists go in as master, red, green, blue, matching channels 0 to 3.
  DevelopParams p;
  p.temperature = 6500;
  p.tone_curve = {std::move(master), std::move(red), std::move(green), std::move(blue)};
  return p;
}

TEST(ToneCurve, IdentityCurvesLeaveTheImage) {
  const cv::Mat input = test::photo_like(23, 17);
  // A single point or an empty list counts as identity too. The match must be exact, so values
  // cannot pass through a table here: 0.25 would come back as 16384 / 65535 = 0.2500038.
  for (const DevelopParams& p :
       {with_curves(identity_curve()), with_curves(CurveList{{0.5f, 0.5f}}, CurveList{})}) {
    cv::Mat img = input.clone();
    apply_tone_curve(img, p);
    EXPECT_TRUE(identical(img, input));
  }
}

TEST(ToneCurve, MasterAloneAppliesToAllChannels) {
  cv::Mat img = pixel_image(0.25f, 0.25f, 0.25f, 0.5f);
  apply_tone_curve(img, with_curves({{0, 0}, {0.5f, 0.6f}, {1, 1}}));
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(pixel(img)[c], 0.275f, 1e-4);
  EXPECT_EQ(pixel(img)[3], 0.5f);
}

// At x = 0.25 the y values are 0, 0, 0.5, 1 and t = 0.5, so the spline gives 0.5 * (0.25 + 0.25 -
// 0.0625) = 0.21875 and not 0.25.
TEST(ToneCurve, ThreePointsOnTheDiagonalAreStillASpline) {
  const DevelopParams p = with_curves({{0, 0}, {0.5f, 0.5f}, {1, 1}});
  EXPECT_FALSE(curve_is_identity(p.tone_curve[0]));
  cv::Mat img = pixel_image(0.25f, 0.25f, 0.25f);
  apply_tone_curve(img, p);
  EXPECT_NEAR(pixel(img)[0], 0.21875f, 1e-4);
}

TEST(ToneCurve, ChannelCurveReadsTheMasterOutput) {
  const CurveList master{{0, 0.1f}, {1, 0.9f}};
  const CurveList red{{0, 0}, {0.3f, 0.6f}, {1, 1}};
  const CurveList blue{{0, 0.2f}, {1, 0.7f}};
  const std::vector<float> m = build_curve_lut(master);
  const std::vector<float> r = build_curve_lut(red);
  const std::vector<float> b = build_curve_lut(blue);
  const cv::Mat input = test::photo_like(19, 23);
  cv::Mat img = input.clone();
  apply_tone_curve(img, with_curves(master, red, identity_curve(), blue));
  for (int y = 0; y < img.rows; ++y)
    for (int x = 0; x < img.cols; ++x) {
      // Both lookups round to an entry, and the match is exact, so interpolating in either table
      // would break it.
      const cv::Vec4f in = pixel(input, y, x), out = pixel(img, y, x);
      ASSERT_EQ(out[0], r[index_of(m[index_of(in[0])])]);
      // An identity channel still reads the master output through its table.
      ASSERT_EQ(out[1], static_cast<float>(index_of(m[index_of(in[1])])) / kMax);
      ASSERT_EQ(out[2], b[index_of(m[index_of(in[2])])]);
      ASSERT_EQ(out[3], in[3]);
    }
}

TEST(ToneCurve, ChannelCurveAloneLeavesTheOtherChannels) {
  cv::Mat img = pixel_image(0.25f, 0.25f, 0.25f);
  apply_tone_curve(img, with_curves(identity_curve(), identity_curve(), identity_curve(),
                                    {{0, 0}, {0.5f, 0.6f}, {1, 1}}));
  EXPECT_EQ(pixel(img)[0], static_cast<float>(index_of(0.25f)) / kMax);
  EXPECT_EQ(pixel(img)[1], pixel(img)[0]);
  EXPECT_NEAR(pixel(img)[2], 0.275f, 1e-4);
}

TEST(ToneCurve, IsPerPixelAndLeavesAlpha) {
  test::expect_per_pixel_stage(apply_tone_curve, with_curves({{0, 0.05f}, {0.4f, 0.5f}, {1, 0.95f}},
                                                             {{0, 0}, {0.7f, 0.6f}, {1, 1}}));
}

// The driver must return the source exactly for identity curves, yet run the stage for a
// three-point diagonal, whose points lie on the identity but whose spline does not.
TEST(ToneCurve, DefaultCurvesSkipTheStageInTheDriver) {
  cv::Mat source(7, 5, CV_16UC4);
  cv::randu(source, 0, 65536);
  cv::Mat developed;
  develop_image(source, with_curves(identity_curve()), developed);
  EXPECT_TRUE(identical(developed, source));
  develop_image(source, with_curves({{0, 0}, {0.5f, 0.5f}, {1, 1}}), developed);
  EXPECT_FALSE(identical(developed, source));
}

// ---- setters -------------------------------------------------------------------

struct SetterCase {
  const char* name;
  int channel;
  std::vector<float> values;  // x0, y0, x1, y1, ...
  // Number of points, so values holds twice as many floats.
  int count;
  bool null_points;
  CurveList expected;  // the channel's list afterwards, when channel is 0..3
};

const CurveList kBefore{{0, 0.1f}, {0.5f, 0.5f}, {1, 0.9f}};

class SetToneCurve : public ::testing::TestWithParam<SetterCase> {};

TEST_P(SetToneCurve, StoresPointsUnchangedOrIgnoresTheCall) {
  const SetterCase& c = GetParam();
  EngineContext* ctx = brumelin_create_context();
  for (auto& list : ctx->params.tone_curve) list = kBefore;
  brumelin_set_tone_curve(ctx, c.channel, c.null_points ? nullptr : c.values.data(), c.count);
  // For channel -1 or 4 no ch matches, so the case's empty expected list goes unused and all four
  // lists must still be kBefore.
  for (int ch = 0; ch < 4; ++ch)
    EXPECT_EQ(ctx->params.tone_curve[ch], ch == c.channel ? c.expected : kBefore) << ch;
  brumelin_destroy_context(ctx);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SetToneCurve,
    ::testing::Values(
        SetterCase{"stores_unsorted_and_out_of_range",
                   2,
                   {0.9f, 1.2f, 0.1f, -0.3f, 0.1f, 0.5f},
                   3,
                   false,
                   {{0.9f, 1.2f}, {0.1f, -0.3f}, {0.1f, 0.5f}}},
        SetterCase{"identity_pair_restores_identity", 0, {0, 0, 1, 1}, 2, false, identity_curve()},
        SetterCase{"count_one_keeps_previous", 1, {0.2f, 0.3f}, 1, false, kBefore},
        SetterCase{"null_points_keep_previous", 3, {}, 2, true, kBefore},
        SetterCase{"negative_channel_ignored", -1, {0, 0, 1, 0.5f}, 2, false, {}},
        SetterCase{"channel_four_ignored", 4, {0, 0, 1, 0.5f}, 2, false, {}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ResetToneCurve, RestoresOneChannelAndIgnoresOthers) {
  EngineContext* ctx = brumelin_create_context();
  for (auto& list : ctx->params.tone_curve) list = kBefore;
  brumelin_reset_tone_curve(ctx, 4);
  brumelin_reset_tone_curve(ctx, -1);
  brumelin_reset_tone_curve(ctx, 2);
  for (int ch = 0; ch < 4; ++ch)
    EXPECT_EQ(ctx->params.tone_curve[ch], ch == 2 ? identity_curve() : kBefore) << ch;
  brumelin_reset_tone_curve(nullptr, 0);
  // Points are passed as flat floats, x then y, which relies on a curve point being two adjacent
  // floats. With a null context both calls must simply return.
  brumelin_set_tone_curve(nullptr, 0, kBefore.empty() ? nullptr : &kBefore[0].x, 2);
  brumelin_destroy_context(ctx);
}

}  // namespace
}  // namespace brumelin
