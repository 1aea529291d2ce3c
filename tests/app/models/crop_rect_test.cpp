/*
 * Checks that crop rectangles, held as left, top, right and bottom fractions of the frame, are
 * derived exactly from an aspect ratio or from a position and size.
 */
#include "models/crop_rect.h"

#include <gtest/gtest.h>

namespace brumelin::app {
namespace {

// Ratio 2.0 keeps the full width and halves the height, leaving 0.25 above and below.
TEST(CropRect, CentredForAspectIsTheLargestCentredRectangle) {
  struct Case {
    double ratio;
    CropRect expected;
  } cases[] = {
      {1.0, {0, 0, 1, 1}},         {2.0, {0, 0.25, 1, 0.75}},    {0.5, {0.25, 0, 0.75, 1}},
      {4.0, {0, 0.375, 1, 0.625}}, {0.25, {0.375, 0, 0.625, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ratio);
    EXPECT_EQ(CropRect::centredForAspect(c.ratio), c.expected);
  }
}

TEST(CropRect, FromXYWHAddsTheSize) {
  EXPECT_EQ(CropRect::fromXYWH(0.25, 0.5, 0.5, 0.25), (CropRect{0.25, 0.5, 0.75, 0.75}));
  EXPECT_EQ(CropRect::fullFrame(), (CropRect{0, 0, 1, 1}));
  EXPECT_EQ(CropRect::fullFrame().toString(),
            "CropRect(left: 0.0, top: 0.0, right: 1.0, bottom: 1.0)");
}

}  // namespace
}  // namespace brumelin::app
