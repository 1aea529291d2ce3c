#include "widgets/preview/crop_geometry.h"

#include <gtest/gtest.h>

#include "widgets/preview/view_transform.h"

namespace brumelin::app {
namespace {

TEST(CropGeometryTest, APressGrabsTheFirstHandleWithinReachThenTheInside) {
  const QRectF wide(100, 100, 400, 200);
  struct Case {
    const char* name;
    QRectF crop;
    QPointF pointer;
    std::optional<CropHandle> expected;
  };
  const Case cases[] = {
      {"on a corner", wide, {100, 100}, CropHandle::topLeft},
      {"23 px off a corner", wide, {523, 300}, CropHandle::bottomRight},
      {"24 px off a corner is too far", wide, {100, 324}, std::nullopt},
      {"an edge's middle", wide, {300, 310}, CropHandle::bottomMiddle},
      {"right edge's middle", wide, {490, 200}, CropHandle::rightMiddle},
      {"inside", wide, {200, 150}, CropHandle::move},
      {"on the outline, far from handles", wide, {200, 100}, std::nullopt},
      {"outside", wide, {50, 200}, std::nullopt},
      // In a tiny rectangle every handle is within reach: corners come first.
      {"tiny: top left wins", QRectF(100, 100, 10, 10), {106, 106}, CropHandle::topLeft},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(handleAt(c.pointer, c.crop), c.expected);
  }
}

TEST(CropGeometryTest, ThePhotoIsFittedThenScaledAndMoved) {
  ViewTransform view;
  // 2:1 in 800 × 800: 800 × 400, centred vertically.
  EXPECT_EQ(displayedImageRect({800, 800}, 2.0, view), QRectF(0, 200, 800, 400));
  // 1:2 in 800 × 800: 400 × 800, centred horizontally.
  EXPECT_EQ(displayedImageRect({800, 800}, 0.5, view), QRectF(200, 0, 400, 800));
  view.setTransform(2.0, -100, 10);
  EXPECT_EQ(displayedImageRect({800, 800}, 2.0, view), QRectF(-100, 410, 1600, 800));
  EXPECT_EQ(cropOnScreen({0.25, 0.5, 0.75, 1.0}, QRectF(-100, 410, 1600, 800)),
            QRectF(QPointF(300, 810), QPointF(1100, 1210)));
  EXPECT_EQ(imageAspectOf(300, 0), 300.0) << "a height below 1 counts as 1";
}

// A stored crop narrower than the minimum (an automatic suggestion may give
// one) is widened to the minimum by the first drag instead of failing.
TEST(CropGeometryTest, ACropBelowTheMinimumGrowsToItOnTheFirstDrag) {
  const CropRect sliver{0.5, 0.2, 0.52, 0.8};
  const CropRect free = freeDrag(sliver, CropHandle::leftMiddle, {0.0, 0.0});
  EXPECT_DOUBLE_EQ(free.right, 0.52);
  EXPECT_NEAR(free.width(), kMinCropSide, 1e-12);
  const CropRect locked = lockedDrag(sliver, CropHandle::rightMiddle, {0.0, 0.0}, 1.0);
  EXPECT_NEAR(locked.width(), kMinCropSide, 1e-12);
}

}  // namespace
}  // namespace brumelin::app
