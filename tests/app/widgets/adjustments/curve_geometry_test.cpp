/*
 * Checks the pure geometry behind the tone curve square: turning levels into pixels and back,
 * starting a drag, moving a point, removing one, and sampling the drawn line. The edit functions
 * take a channel and return the result rather than altering it, so one constant curve serves many
 * cases. A CurveEdit also carries the index of the dragged point, which a caller has to take over
 * because reordering can change it.
 */
#include "widgets/adjustments/curve_geometry.h"

#include <gtest/gtest.h>

namespace brumelin::app {
namespace {

// At 200 pixels a side, one pixel is 0.005 of the curve's range.
const QSizeF kBox{200, 200};

CurveChannel channelOf(std::vector<CurvePoint> points) { return CurveChannel(std::move(points)); }

// The identity with inner points at 0.25 and 0.5.
const CurveChannel kFourPoints = channelOf({{0, 0}, {0.25, 0.25}, {0.5, 0.5}, {1, 1}});

TEST(CurveCoordinates, PlaceLevelsWithYGrowingUpAndClampThePointer) {
  // An oblong box shows that each axis uses its own side: x is 0.25 * 200 = 50, y is (1 - 0.75) *
  // 100 = 25.
  EXPECT_EQ(curveToBox({0.25, 0.75}, {200, 100}), QPointF(50, 25));
  struct Case {
    const char* name;
    QPointF position;
    CurvePoint expected;
  };
  const Case cases[] = {
      {"inside", {50, 150}, {0.25, 0.25}},
      {"left of and below the square", {-30, 260}, {0, 0}},
      {"right of and above the square", {230, -5}, {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(boxToCurve(c.position, kBox), c.expected);
  }
}

TEST(StartCurveDrag, PicksTheFirstHitPointOrAddsOneAwayFromTheEnds) {
  struct Case {
    const char* name;
    CurveChannel channel;
    QPointF position;
    int dragged;
    std::vector<CurvePoint> points;  // empty: unchanged
  };
  // The point (0.25, 0.25) sits at pixel (50, 150), so (58, 142) is 8 off each way, about 11.3 in
  // all and within 12. In the adding cases, (75, 40) becomes x = 75 / 200 = 0.375 and y = 1 - 40 /
  // 200 = 0.8.
  const Case cases[] = {
      {"near (0, 0) picks the first point", {}, {5, 195}, 0, {}},
      {"an inner point within 12 pixels", kFourPoints, {58, 142}, 1, {}},
      {"11.9 pixels away is still a hit", kFourPoints, {50 + 11.9, 150}, 1, {}},
      {"overlapping points: the first one wins",
       channelOf({{0, 0}, {0.5, 0.5}, {0.52, 0.5}, {1, 1}}),
       {102, 100},
       1,
       {}},
      {"empty area at x = 0.5 adds a point", {}, {100, 60}, 1, {{0, 0}, {0.5, 0.7}, {1, 1}}},
      {"added points go in x order",
       kFourPoints,
       {75, 40},
       2,
       {{0, 0}, {0.25, 0.25}, {0.375, 0.8}, {0.5, 0.5}, {1, 1}}},
      {"x = 0.995 adds nothing", {}, {199, 100}, -1, {}},
      {"x = 0.01 adds nothing", {}, {2, 100}, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CurveEdit edit = startCurveDrag(c.channel, c.position, kBox);
    EXPECT_EQ(edit.dragged, c.dragged);
    EXPECT_EQ(edit.changed, !c.points.empty());
    EXPECT_EQ(edit.channel, c.points.empty() ? c.channel : channelOf(c.points));
  }
}

TEST(DragCurvePoint, MovesInnerPointsWithinLimitsAndKeepsTheOrderOfX) {
  struct Case {
    const char* name;
    int dragged;
    QPointF movement;
    int expectedIndex;
    std::vector<CurvePoint> points;  // empty: unchanged
  };
  // Movement is in pixels with y downwards: (10, -20) adds 0.05 to x and 0.1 to y. Moving by 60
  // takes x from 0.25 to 0.55, past the neighbour at 0.5, so the dragged index becomes 2.
  const Case cases[] = {
      {"the first point never moves", 0, {40, -40}, 0, {}},
      {"the last point never moves", 3, {-40, 40}, 3, {}},
      {"no point dragged", -1, {10, 10}, -1, {}},
      {"an inner point follows the pointer, y upwards",
       1,
       {10, -20},
       1,
       {{0, 0}, {0.3, 0.35}, {0.5, 0.5}, {1, 1}}},
      {"passing the right neighbour reorders",
       1,
       {60, 0},
       2,
       {{0, 0}, {0.5, 0.5}, {0.55, 0.25}, {1, 1}}},
      {"x stops short of the ends, y at the edges",
       2,
       {-500, 500},
       1,
       {{0, 0}, {0.01, 0}, {0.25, 0.25}, {1, 1}}},
      {"x stops at 0.99, y at the top", 1, {500, -500}, 2, {{0, 0}, {0.5, 0.5}, {0.99, 1}, {1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CurveEdit edit = dragCurvePoint(kFourPoints, c.dragged, c.movement, kBox);
    EXPECT_EQ(edit.dragged, c.expectedIndex);
    EXPECT_EQ(edit.changed, !c.points.empty());
    // Asserted, because the loop below indexes four points.
    ASSERT_EQ(edit.channel.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
      const CurvePoint want = c.points.empty() ? kFourPoints.points()[i] : c.points[i];
      EXPECT_NEAR(edit.channel.points()[i].x, want.x, 1e-12) << i;
      EXPECT_NEAR(edit.channel.points()[i].y, want.y, 1e-12) << i;
    }
  }
}

TEST(RemoveCurvePointAt, RemovesOnlyAHitInnerPoint) {
  EXPECT_EQ(removeCurvePointAt(kFourPoints, {52, 148}, kBox),
            channelOf({{0, 0}, {0.5, 0.5}, {1, 1}}));
  // Both end points are within reach here and are still refused; nullopt tells the caller that
  // there is nothing to write.
  EXPECT_EQ(removeCurvePointAt(kFourPoints, {2, 198}, kBox), std::nullopt) << "first point";
  EXPECT_EQ(removeCurvePointAt(kFourPoints, {198, 2}, kBox), std::nullopt) << "last point";
  EXPECT_EQ(removeCurvePointAt(kFourPoints, {150, 150}, kBox), std::nullopt) << "empty area";
}

TEST(SampleCurve, IsTheUniformCatmullRomLineThroughThePoints) {
  // A single point makes no line, and two points are returned as they are, without samples between
  // them.
  EXPECT_TRUE(sampleCurve({{0.5, 0.5}}).empty());
  const std::vector<CurvePoint> straight{{0, 0.1}, {1, 0.9}};
  EXPECT_EQ(sampleCurve(straight), straight);

  const std::vector<CurvePoint> bent{{0, 0}, {0.5, 0.6}, {1, 1}};
  const std::vector<CurvePoint> line = sampleCurve(bent);
  // The starting point plus 20 samples for each of the two segments, so index 20 is the middle
  // point and index 10 is halfway through the first segment.
  ASSERT_EQ(line.size(), 1u + 2 * 20);
  EXPECT_EQ(line.front(), bent[0]);
  EXPECT_NEAR(line[20].x, 0.5, 1e-12);  // every segment ends on its point
  EXPECT_NEAR(line[20].y, 0.6, 1e-12);
  // At t = 0.5 the four points weigh -1, 9, 9 and -1 sixteenths. For x that is (0 + 0 + 9 * 0.5 -
  // 1) / 16 = 0.21875.
  EXPECT_NEAR(line[10].x, 0.21875, 1e-12);  // segment 0, t = 0.5, first point repeated
  EXPECT_NEAR(line[10].y, 0.275, 1e-12);
  EXPECT_NEAR(line.back().x, 1.0, 1e-12);
  EXPECT_NEAR(line.back().y, 1.0, 1e-12);

  // (0.5, 1) to (1, 1) overshoots to 1.0625 halfway; drawn at the top edge.
  const std::vector<CurvePoint> overshoot = sampleCurve({{0, 0}, {0.5, 1}, {1, 1}});
  // Index 30 is halfway through the second segment, where the last point is repeated: (0 + 9 + 9 -
  // 1) / 16 = 1.0625 before clamping.
  EXPECT_DOUBLE_EQ(overshoot[30].y, 1.0);
}

}  // namespace
}  // namespace brumelin::app
