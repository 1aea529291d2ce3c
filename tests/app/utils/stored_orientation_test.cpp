/*
 * Checks that a picture is turned upright by its EXIF orientation and that this number is read
 * from photo files. One red pixel is followed through the turn; with unequal sides, its corner and
 * the new size together tell all eight orientations apart.
 */
#include "utils/stored_orientation.h"

#include <gtest/gtest.h>

#include "sample_photos.h"

namespace brumelin::app {
namespace {

// A 3 x 2 picture stored turned: where its stored top-left pixel lands once
// it is upright, for each EXIF orientation.
TEST(StoredOrientationTest, EachOrientationIsTurnedUpright) {
  QImage stored(3, 2, QImage::Format_RGB32);
  stored.fill(Qt::black);
  stored.setPixel(0, 0, qRgb(255, 0, 0));
  struct Case {
    int orientation;
    QSize size;
    QPoint topLeftLands;
  };
  // Orientation 6 is a quarter turn clockwise: 3 x 2 becomes 2 x 3 and the top-left pixel lands
  // top right, at (1, 0). Values outside 1 to 8 change nothing.
  const Case cases[] = {
      {1, {3, 2}, {0, 0}}, {2, {3, 2}, {2, 0}}, {3, {3, 2}, {2, 1}}, {4, {3, 2}, {0, 1}},
      {5, {2, 3}, {0, 0}}, {6, {2, 3}, {1, 0}}, {7, {2, 3}, {1, 2}}, {8, {2, 3}, {0, 2}},
      {0, {3, 2}, {0, 0}}, {9, {3, 2}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.orientation);
    const QImage upright = turnedUpright(stored, c.orientation);
    ASSERT_EQ(upright.size(), c.size);
    EXPECT_EQ(upright.pixel(c.topLeftLands), qRgb(255, 0, 0));
  }
}

TEST(StoredOrientationTest, IsReadFromTheFileWithoutDecodingIt) {
  EXPECT_EQ(storedOrientation(testing::samplePhoto("raw/generated/gen_bggr_rgbthumb_orient6.dng")),
            6);
  EXPECT_EQ(
      storedOrientation(testing::samplePhoto("raw/generated/gen_kitchen_rggb_jpegpreview_gps.dng")),
      1);
  // A file with nothing to read counts as upright.
  EXPECT_EQ(storedOrientation(testing::samplePhoto("raw/bad/empty_zero_bytes.nef")), 1);
}

}  // namespace
}  // namespace brumelin::app
