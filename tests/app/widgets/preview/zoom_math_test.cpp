/*
 * Checks the arithmetic that zooms and places a photo in the preview, mostly as tables of named
 * cases run in a loop. A case puts a fresh ViewTransform at a known scale and pan, calls one
 * function and compares the returned scale with the state left in the transform. Scale 1 is the
 * photo fitted to the viewport, and zooming stays between 0.1 and 8. Without a viewport or photo
 * size there is no result and the transform stays as it was.
 */
#include "widgets/preview/zoom_math.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace brumelin::app {
namespace {

struct Start {
  double scale;
  double tx = 0;
  double ty = 0;
};

void place(ViewTransform& transform, Start start) {
  transform.setTransform(start.scale, start.tx, start.ty);
}

TEST(ZoomBy, ClampsTheScaleAndKeepsThePan) {
  struct Case {
    const char* name;
    Start start;
    double factor;
    double expected;
  };
  const Case cases[] = {
      {"zoom in from 7 stops at 8, not 8.75", {7.0, 30, -20}, kZoomInFactor, 8.0},
      {"zoom out from 0.11 stops at 0.1", {0.11, 30, -20}, kZoomOutFactor, 0.1},
      {"zoom in from fit", {1.0, 30, -20}, kZoomInFactor, 1.25},
      {"zoom in at the limit still answers the scale", {8.0, 30, -20}, kZoomInFactor, 8.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewTransform transform;
    place(transform, c.start);
    EXPECT_DOUBLE_EQ(zoomBy(transform, c.factor), c.expected);
    EXPECT_DOUBLE_EQ(transform.scale(), c.expected);
    // zoomBy leaves the pan as it was even when the scale is cut, unlike zoomAroundViewportCenter,
    // which works out a new one.
    EXPECT_EQ(transform.translation(), QPointF(30, -20));
  }
}

TEST(ZoomAroundViewportCenter, ZoomsAboutTheCentreOrChangesNothingAtTheLimits) {
  struct Case {
    const char* name;
    Start start;
    QSizeF viewport;
    double factor;
    std::optional<double> expected;
  };
  // A null result goes with a step that cannot move the scale, or with a viewport lacking a side.
  // A step that is merely cut still counts: 7.9 × 1.05 is 8.295, so the scale becomes 8 and is
  // returned.
  const Case cases[] = {
      {"wheel away at 8.0", {8.0}, {800, 600}, kWheelZoomStep, std::nullopt},
      {"wheel towards at 0.1", {0.1}, {800, 600}, 1 / kWheelZoomStep, std::nullopt},
      {"no size yet", {1.0}, {0, 600}, kWheelZoomStep, std::nullopt},
      {"from fit", {1.0}, {800, 600}, kWheelZoomStep, 1.05},
      {"after a pan", {2.0, 150, -90}, {800, 600}, kWheelZoomStep, 2.1},
      {"clamped to the limit", {7.9, 10, 10}, {800, 600}, kWheelZoomStep, 8.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewTransform transform;
    place(transform, c.start);
    // Made after place(), so the starting setTransform is not counted and zero means the zoom
    // itself sent nothing.
    QSignalSpy changed(&transform, &ViewTransform::changed);
    const std::optional<double> scale = zoomAroundViewportCenter(transform, c.viewport, c.factor);
    ASSERT_EQ(scale.has_value(), c.expected.has_value());
    if (!scale) {
      EXPECT_EQ(changed.count(), 0);
      continue;
    }
    EXPECT_DOUBLE_EQ(*scale, *c.expected);
    EXPECT_DOUBLE_EQ(transform.scale(), *c.expected);
    // Any pan is dropped: the photo's centre comes to the viewport's centre.
    const QPointF centre(c.viewport.width() / 2, c.viewport.height() / 2);
    // The centre must map to itself, which holds when the pan is centre × (1 − scale): at scale
    // 2.1 and x 400, −440 + 840 = 400.
    const QPointF drawnCentre = transform.toQTransform().map(centre);
    EXPECT_NEAR(drawnCentre.x(), centre.x(), 1e-9);
    EXPECT_NEAR(drawnCentre.y(), centre.y(), 1e-9);
  }
}

TEST(Zoom100, OnePreviewPixelPerScreenPixelCentred) {
  struct Case {
    const char* name;
    QSizeF viewport;
    int width;
    int height;
    std::optional<double> expected;
  };
  // The expected scale is the photo's width over its fitted width: 1600 / 800 = 2, and 500 / 250 =
  // 2 where the height limits the fit. 50 / 800 is 0.0625 and 10000 / 800 is 12.5, so these two
  // are clamped.
  const Case cases[] = {
      {"wide photo, fitted width 800", {800, 800}, 1600, 1000, 2.0},
      {"tall photo, fitted width 250", {1000, 500}, 500, 1000, 2.0},
      {"small photo clamps to 0.1", {800, 800}, 50, 50, 0.1},
      {"huge photo clamps to 8", {800, 800}, 10000, 5000, 8.0},
      {"no viewport", {0, 0}, 1600, 1000, std::nullopt},
      {"no photo size", {800, 800}, 0, 1000, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewTransform transform;
    transform.setTransform(1.5, 40, 40);
    const std::optional<double> scale = zoomTo100(transform, c.viewport, c.width, c.height);
    EXPECT_EQ(scale, c.expected);
    EXPECT_EQ(zoom100Scale(c.viewport, c.width, c.height), c.expected);
    if (!scale) {
      EXPECT_DOUBLE_EQ(transform.scale(), 1.5);
      continue;
    }
    EXPECT_DOUBLE_EQ(transform.scale(), *scale);
    EXPECT_EQ(transform.translation(), QPointF(c.viewport.width() / 2 * (1 - *scale),
                                               c.viewport.height() / 2 * (1 - *scale)));
  }
}

// The label speaks of the photo's own pixels, not of the view's scale: the
// fitted view (scale 1) of a large photo is well under 100 %, and the 100 %
// button's scale reads 100 %.
TEST(ZoomLabelText, ThePhotosScaleOnScreenAgainstItsPixels) {
  struct Case {
    const char* name;
    double viewScale;
    QSizeF viewport;
    int width;
    int height;
    const char* expected;
  };
  // The percentage is view scale × fitted width / photo width: 1100 / 4000 is 27.5 %, rounded to
  // 28, and 1.25 × 1600 / 2000 gives 100.
  const Case cases[] = {
      {"4000 wide fitted into 1100", 1.0, {1100, 900}, 4000, 2667, "28%"},
      {"the same at the 100 % scale", 4000.0 / 1100, {1100, 900}, 4000, 2667, "100%"},
      {"tall photo fitted by its height", 1.0, {1000, 500}, 500, 1000, "50%"},
      {"tall photo zoomed in twice", 2.0, {1000, 500}, 500, 1000, "100%"},
      {"small photo fitted, drawn larger than its pixels", 1.0, {800, 800}, 400, 200, "200%"},
      {"zoomed in from the fit", 1.25, {1600, 1000}, 2000, 1000, "100%"},
      {"rounds to whole percent", 1.0, {1000, 1000}, 3000, 3000, "33%"},
      {"no viewport yet", 1.0, {0, 0}, 4000, 2667, ""},
      {"no photo size", 1.0, {1100, 900}, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(zoomLabelText(c.viewScale, c.viewport, c.width, c.height), c.expected);
  }
  // The scale zoom100 picks reads exactly one pixel per pixel.
  const QSizeF viewport(1137, 713);
  // The height limits this fit: 713 / 2000 is below 1137 / 3000, so the fitted width is 1069.5 and
  // the scale about 2.81. It has to lie between 0.1 and 8, since a clamped scale would not read 1.
  EXPECT_DOUBLE_EQ(*screenScale(*zoom100Scale(viewport, 3000, 2000), viewport, 3000, 2000), 1.0);
}

TEST(FittedImageRect, KeepsTheAspectAndCentres) {
  // The smaller ratio wins: 800 / 2000 = 0.4 gives 800 × 400, and the 200 left over in height is
  // split into 100 above and 100 below.
  EXPECT_EQ(fittedImageRect({800, 600}, 2000, 1000), QRectF(0, 100, 800, 400));
  EXPECT_EQ(fittedImageRect({800, 600}, 1000, 1000), QRectF(100, 0, 600, 600));
  EXPECT_TRUE(fittedImageRect({800, 600}, 0, 1000).isEmpty());
}

TEST(VisibleRegion, NormalisedPartOfThePhotoInView) {
  struct Case {
    const char* name;
    QSizeF viewport;
    Start view;
    std::optional<QRectF> expected;  // left, top, right, bottom
  };
  // A 2000 × 500 photo in 800 × 400 is fitted 800 × 200, 100 from the top:
  // at scale 2 it is 1600 × 400 and fills the height exactly when moved up 200.
  const Case cases[] = {
      {"left half", {800, 400}, {2.0, 0, -200}, QRectF(QPointF(0, 0), QPointF(0.5, 1))},
      {"right half", {800, 400}, {2.0, -800, -200}, QRectF(QPointF(0.5, 0), QPointF(1, 1))},
      {"fit to window", {800, 400}, {1.0}, std::nullopt},
      {"zoomed out", {800, 400}, {0.5, 200, 100}, std::nullopt},
      {"no viewport", {0, 400}, {2.0, 0, -200}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewTransform transform;
    place(transform, c.view);
    const std::optional<QRectF> region = visibleRegion(c.viewport, 2000, 500, transform);
    ASSERT_EQ(region.has_value(), c.expected.has_value());
    if (!region) continue;
    EXPECT_DOUBLE_EQ(region->left(), c.expected->left());
    EXPECT_DOUBLE_EQ(region->top(), c.expected->top());
    EXPECT_DOUBLE_EQ(region->right(), c.expected->right());
    EXPECT_DOUBLE_EQ(region->bottom(), c.expected->bottom());
  }
}

}  // namespace
}  // namespace brumelin::app
