/*
 * Checks the tone curve values: one channel as a sorted list of points, and the set of channels
 * addressed by name or by enumerator. Edits return a new channel and leave the receiver alone, so
 * tests can share one constant curve. Results are compared as whole point lists, which also
 * catches a lost or misplaced neighbour.
 */
#include "models/curve_points.h"

#include <gtest/gtest.h>

namespace brumelin::app {
namespace {

// The middle point lies off the diagonal and makes three points, so this channel can stand for an
// edited one wherever a test needs a non-identity curve.
const CurveChannel kThreePoints({{0.0, 0.0}, {0.5, 0.6}, {1.0, 1.0}});

// Identity is judged by the points, not by the line they draw: an extra (0.5, 0.5) on the diagonal
// already ends it. A lone (0, 0) is not completed with the missing end point.
TEST(CurveChannel, IdentityIsExactlyTheTwoEndPoints) {
  struct Case {
    const char* name;
    CurveChannel channel;
    bool identity;
  } cases[] = {
      {"default", CurveChannel(), true},
      {"built from the two points", CurveChannel({{0, 0}, {1, 1}}), true},
      {"three points on the diagonal", CurveChannel({{0, 0}, {0.5, 0.5}, {1, 1}}), false},
      {"raised black point", CurveChannel({{0, 0.1}, {1, 1}}), false},
      {"lowered white point", CurveChannel({{0, 0}, {1, 0.9}}), false},
      {"one point", CurveChannel({{0, 0}}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.channel.isIdentity(), c.identity);
  }
}

TEST(CurveChannel, PointsAreKeptSortedByX) {
  const CurveChannel channel({{1, 1}, {0.3, 0.2}, {0, 0}});
  EXPECT_EQ(channel.points(), (std::vector<CurvePoint>{{0, 0}, {0.3, 0.2}, {1, 1}}));
}

TEST(CurveChannel, WithPointReplacesSameXOrInsertsSorted) {
  struct Case {
    const char* name;
    CurvePoint point;
    std::vector<CurvePoint> expected;
  } cases[] = {
      {"same x replaces y in place", {0.5, 0.9}, {{0, 0}, {0.5, 0.9}, {1, 1}}},
      {"new x below inserts before", {0.25, 0.1}, {{0, 0}, {0.25, 0.1}, {0.5, 0.6}, {1, 1}}},
      {"new x above inserts after", {0.75, 0.8}, {{0, 0}, {0.5, 0.6}, {0.75, 0.8}, {1, 1}}},
      {"end point x replaces the end point", {1.0, 0.8}, {{0, 0}, {0.5, 0.6}, {1, 0.8}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kThreePoints.withPoint(c.point).points(), c.expected);
  }
  EXPECT_EQ(kThreePoints.size(), 3u);  // the receiver never changes
}

// With four points, indices 0 and 3 are the ends and must stay. Indices outside 0 to 3 leave the
// curve as it is, and the index is signed so that -1 can be passed.
TEST(CurveChannel, WithoutPointAtRemovesInnerPointsOnly) {
  const CurveChannel four({{0, 0}, {0.25, 0.2}, {0.5, 0.6}, {1, 1}});
  struct Case {
    std::ptrdiff_t index;
    std::vector<CurvePoint> expected;
  } cases[] = {
      {0, four.points()},
      {3, four.points()},
      {-1, four.points()},
      {4, four.points()},
      {1, {{0, 0}, {0.5, 0.6}, {1, 1}}},
      {2, {{0, 0}, {0.25, 0.2}, {1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(four.withoutPointAt(c.index).points(), c.expected);
  }
  EXPECT_EQ(CurveChannel().withoutPointAt(0), CurveChannel());
}

TEST(CurveChannel, EqualityComparesThePointLists) {
  EXPECT_EQ(kThreePoints, CurveChannel({{0, 0}, {0.5, 0.6}, {1, 1}}));
  EXPECT_EQ(std::hash<CurveChannel>{}(kThreePoints),
            std::hash<CurveChannel>{}(CurveChannel({{0, 0}, {0.5, 0.6}, {1, 1}})));
  EXPECT_NE(kThreePoints, CurveChannel());
  EXPECT_NE(kThreePoints, kThreePoints.withPoint({0.5, 0.61}));
  EXPECT_EQ(kThreePoints.toString(),
            "CurveChannel(points: [CurvePoint(0.0, 0.0), CurvePoint(0.5, 0.6), "
            "CurvePoint(1.0, 1.0)])");
}

TEST(CurvePoints, ChannelsAreAddressedInEngineOrder) {
  for (ToneChannel which : kToneChannels) {
    SCOPED_TRACE(static_cast<int>(which));
    const CurvePoints curve = CurvePoints{}.withChannel(which, kThreePoints);
    EXPECT_FALSE(curve.isIdentity());
    // Reading back all channels shows that the edit landed in the chosen one and did not spill
    // into another.
    for (ToneChannel other : kToneChannels) {
      EXPECT_EQ(curve.channel(other).isIdentity(), other != which);
    }
  }
  const CurvePoints edited = CurvePoints{}.copyWith({.green = kThreePoints});
  EXPECT_EQ(edited.green, kThreePoints);
  EXPECT_EQ(edited.channel(ToneChannel::green), kThreePoints);
  EXPECT_TRUE(CurvePoints{}.isIdentity());
}

}  // namespace
}  // namespace brumelin::app
