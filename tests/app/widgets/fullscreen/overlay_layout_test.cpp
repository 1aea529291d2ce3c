/*
 * Checks the geometry of the fullscreen bars and panel, and the blur drawn behind them, without
 * opening a fullscreen view. The layout functions get everything they need as arguments, so each
 * expectation can be worked out from the screen size alone. The blur is tried first on plain
 * images with a known result, then on a small widget whose colours tell which part was taken.
 */
#include "widgets/fullscreen/overlay_layout.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QPainter>
#include <QWidget>
#include <cmath>

#include "widgets/fullscreen/backdrop_blur.h"

namespace brumelin::app {
namespace {

using namespace overlay_layout;

TEST(OverlayLayoutTest, BarsKeepTheirMarginsAndTheTopBarIsCentred) {
  const QSize screen(1600, 1000);
  // Centred: (1600 - 600) / 2 = 500. On the 500 wide screen the side margins leave 500 - 2 · 16 =
  // 468.
  EXPECT_EQ(topBarRect(screen, QSize(600, 44)), QRect(500, 12, 600, 44));
  // A bar wider than the screen is cut to the margins.
  EXPECT_EQ(topBarRect(QSize(500, 400), QSize(600, 44)), QRect(16, 12, 468, 44));
  // The top edge is 1000 - 12 - 72 = 916, and the width 1600 - 2 · 16 = 1568.
  EXPECT_EQ(bottomBarRect(screen, 72), QRect(16, 916, 1568, 72));
  EXPECT_EQ(panelBodyMaxHeight(screen), 700);
}

struct PanelMove {
  const char* name;
  QPointF start;
  QPointF pointerDelta;
  QPointF expected;
};

TEST(OverlayLayoutTest, DraggedPanelFollowsThePointerButItsHeaderStaysOnScreen) {
  const QSize screen(1600, 1000);
  // On this screen x may run from 48 - 260 = -212 to 1552, and y from 0 to 964. Moves that end
  // inside are taken as they are, others stop at the limit.
  const PanelMove moves[] = {
      {"a plain move", {20, 80}, {60, 40}, {80, 120}},
      {"no move", {20, 80}, {0, 0}, {20, 80}},
      {"far to the left: the grip stays", {20, 80}, {-5000, 0}, {48 - 260, 80}},
      {"far to the right", {20, 80}, {5000, 0}, {1600 - 48, 80}},
      {"above the top", {20, 80}, {0, -500}, {20, 0}},
      {"below the bottom: the header stays", {20, 80}, {0, 5000}, {20, 1000 - 36}},
  };
  // Where the pointer starts does not matter, only how far it goes from there.
  const QPointF pointerAtStart(300, 95);
  for (const PanelMove& move : moves) {
    SCOPED_TRACE(move.name);
    EXPECT_EQ(draggedPanelPosition(move.start, pointerAtStart, pointerAtStart + move.pointerDelta,
                                   screen),
              move.expected);
  }
}

// Each coordinate is limited by itself. On the 10 high screen the lower limit would be 10 - 36 =
// -26, so the top edge at 0 wins over it.
TEST(OverlayLayoutTest, PositionSavedOnALargerScreenIsBroughtWithinReach) {
  EXPECT_EQ(reachablePanelPosition({2500, 1400}, QSize(1280, 800)), QPointF(1280 - 48, 800 - 36));
  EXPECT_EQ(reachablePanelPosition({20, 80}, QSize(1280, 800)), QPointF(20, 80));
  // On a screen lower than the header the panel keeps to the top.
  EXPECT_EQ(reachablePanelPosition({20, 80}, QSize(200, 10)), QPointF(20, 0));
}

TEST(OverlayLayoutTest, PanelLowOnTheScreenEndsAtItsBottomEdge) {
  const QSize screen(1600, 1000);
  // From 80 a height of 738 ends at 818 and fits. From 600 only 400 is left. From 990 the 10 left
  // is raised to 36, but a panel of 30 is not stretched.
  EXPECT_EQ(panelHeightAt(738, {20, 80}, screen), 738);
  EXPECT_EQ(panelHeightAt(738, {20, 600}, screen), 400);
  // Its header stays whole.
  EXPECT_EQ(panelHeightAt(738, {20, 990}, screen), 36);
  EXPECT_EQ(panelHeightAt(30, {20, 990}, screen), 30);
}

TEST(BackdropBlurTest, UniformGroundStaysUniformUpToTheEdges) {
  QImage ground(40, 30, QImage::Format_ARGB32_Premultiplied);
  ground.fill(QColor(90, 140, 200));
  const QImage blurred = gaussianBlurred(ground, 5.0);
  // The corners matter most: a blur that counted pixels outside the image as empty would darken
  // them.
  for (const QPoint at : {QPoint(0, 0), QPoint(39, 29), QPoint(20, 15)})
    EXPECT_EQ(blurred.pixelColor(at), QColor(90, 140, 200));
}

TEST(BackdropBlurTest, StepEdgeSpreadsLikeAGaussian) {
  // Black left half, white right half: a Gaussian blur turns the step into
  // 255 · Φ(d / σ) at a distance d from it.
  const double sigma = 5.0;
  // A hundred pixels on each side is twenty sigma, so both ends must keep exactly 0 and 255.
  QImage step(200, 4, QImage::Format_ARGB32_Premultiplied);
  step.fill(Qt::black);
  for (int y = 0; y < step.height(); ++y)
    for (int x = 100; x < step.width(); ++x) step.setPixelColor(x, y, Qt::white);
  const QImage blurred = gaussianBlurred(step, sigma);
  // At x = 105 the distance is 5.5, or 1.1 sigma, which gives about 220. The tolerance of 8 levels
  // leaves room for an approximated Gaussian.
  const auto expected = [&](double d) {
    return 255.0 * 0.5 * std::erfc(-d / (sigma * std::sqrt(2.0)));
  };
  for (const int x : {85, 95, 100, 105, 115}) {
    SCOPED_TRACE(x);
    // The step lies between pixels 99 and 100.
    EXPECT_NEAR(blurred.pixelColor(x, 2).red(), expected(x - 99.5), 8.0);
  }
  EXPECT_EQ(blurred.pixelColor(0, 2).red(), 0);
  EXPECT_EQ(blurred.pixelColor(199, 2).red(), 255);
}

// Red at the left, blue at the right.
class TwoColours : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(0, 0, width() / 2, height(), Qt::red);
    painter.fillRect(width() / 2, 0, width() - width() / 2, height(), Qt::blue);
  }
};

TEST(BackdropBlurTest, ShowsThePartOfTheWidgetBeneath) {
  TwoColours beneath;
  beneath.resize(400, 200);
  const struct {
    const char* name;
    QRect area;
    QRect source;  // the area with the blur's margin, within the widget
    QColor middle;
  } cases[] = {
      {"over the blue half", {300, 50, 60, 60}, {292, 42, 76, 76}, Qt::blue},
      {"over the red half at the corner", {0, 0, 40, 40}, {0, 0, 48, 48}, Qt::red},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Backdrop backdrop = blurredBackdrop(beneath, c.area, 4.0);
    EXPECT_EQ(backdrop.source, c.source);
    ASSERT_FALSE(backdrop.image.isNull());
    // Taken from the image's own size, so the check does not assume one image pixel per widget
    // pixel.
    const QPoint middle(backdrop.image.width() / 2, backdrop.image.height() / 2);
    EXPECT_EQ(backdrop.image.pixelColor(middle), c.middle);
  }
}

}  // namespace
}  // namespace brumelin::app
