/*
 * Drives a crop overlay with synthetic mouse, wheel and key events and reads back its crop, its
 * ratio lock and what it paints. A crop written to edit() shows up in the overlay, while drags and
 * presets stay in the overlay until the controller's commit() stores them as an edit. Tests that
 * need a known start choose the preset first and write the crop afterwards, because a preset
 * recentres the rectangle. Crops are fractions of the photo, and the shared ViewTransform decides
 * how many pixels make a tenth of it.
 */
#include "widgets/preview/crop_overlay.h"

#include <QMenu>
#include <QPainter>
#include <QWheelEvent>

#include "widgets/preview/crop_overlay_controller.h"
#include "widgets/preview/view_transform.h"
#include "widgets/widget_fixture.h"

namespace brumelin::app {
namespace {

using testing::WidgetFixture;

// The tolerance only absorbs the rounding of doubles: one pixel of the 900 px width is about
// 0.0011, so a drag that is off by a single pixel still fails.
void expectCrop(const CropRect& actual, const CropRect& expected) {
  constexpr double tolerance = 1e-9;
  EXPECT_NEAR(actual.left, expected.left, tolerance) << actual.toString();
  EXPECT_NEAR(actual.top, expected.top, tolerance) << actual.toString();
  EXPECT_NEAR(actual.right, expected.right, tolerance) << actual.toString();
  EXPECT_NEAR(actual.bottom, expected.bottom, tolerance) << actual.toString();
}

// A mid-grey stand-in for the canvas, so that shading shows in a grab.
class GreyCanvas : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(128, 128, 128)); }
};

class CropOverlayTest : public WidgetFixture {
 protected:
  // A 3:2 photo exactly fills the 900 × 600 canvas at the identity view, so
  // 90 px across and 60 px down are each a tenth of the photo.
  static constexpr double kAspect = 1.5;
  static constexpr int kWidth = 900;
  static constexpr int kHeight = 600;

  CropOverlayTest() {
    canvas.resize(kWidth, kHeight);
    canvas.show();
  }

  CropOverlay& openOverlay(std::optional<CropRect> stored = std::nullopt) {
    if (stored) edit().updateCrop(stored);
    // make_unique builds the new overlay before the assignment destroys the previous one, so for a
    // moment two exist. The old one must then leave the newer registration on the controller
    // alone, or commit() and reset() would find no overlay.
    overlay = std::make_unique<CropOverlay>(container, controller, transform, kAspect, &canvas);
    overlay->show();
    return *overlay;
  }

  // Holds for the identity view only; under another transform the points have to be worked out by
  // hand, as the zoom test does. toPoint() rounds, so a press can land up to half a pixel beside
  // the exact place.
  static QPoint onScreen(double x, double y) { return QPointF(x * kWidth, y * kHeight).toPoint(); }
  static QPoint handleOf(const CropRect& c, CropHandle handle) {
    const double midX = (c.left + c.right) / 2;
    const double midY = (c.top + c.bottom) / 2;
    switch (handle) {
      case CropHandle::topLeft:
        return onScreen(c.left, c.top);
      case CropHandle::topRight:
        return onScreen(c.right, c.top);
      case CropHandle::bottomLeft:
        return onScreen(c.left, c.bottom);
      case CropHandle::bottomRight:
        return onScreen(c.right, c.bottom);
      case CropHandle::topMiddle:
        return onScreen(midX, c.top);
      case CropHandle::bottomMiddle:
        return onScreen(midX, c.bottom);
      case CropHandle::leftMiddle:
        return onScreen(c.left, midY);
      case CropHandle::rightMiddle:
        return onScreen(c.right, midY);
      case CropHandle::move:
        return onScreen(midX, midY);
    }
    return {};
  }

  // Press, move there in two steps, release.
  void drag(QPoint from, QPoint by) {
    QTest::mousePress(overlay.get(), Qt::LeftButton, {}, from);
    QTest::mouseMove(overlay.get(), from + by / 2);
    QTest::mouseMove(overlay.get(), from + by);
    QTest::mouseRelease(overlay.get(), Qt::LeftButton, {}, from + by);
  }

  // Opens the menu and clicks the middle of the matching action; a label that is not in the menu
  // fails. ASSERT and FAIL leave only this helper, not the calling test, so callers check what it
  // led to.
  void choosePreset(const QString& label) {
    AspectDropdown& dropdown = overlay->aspectDropdown();
    QTest::mouseClick(&dropdown, Qt::LeftButton);
    QMenu* menu = dropdown.openMenu();
    ASSERT_NE(menu, nullptr);
    for (QAction* entry : menu->actions())
      if (entry->text() == label)
        return QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
    FAIL() << "no preset " << label.toStdString();
  }

  // Free: the preset starts from the whole frame, then a stored crop comes
  // in as an undo would bring it.
  void openFreeOverlayAt(const CropRect& start) {
    edit().updateCrop(std::nullopt);
    openOverlay();
    choosePreset("Free");
    ASSERT_EQ(overlay->lockedAspect(), std::nullopt);
    edit().updateCrop(start);
    expectCrop(overlay->crop(), start);
  }

  GreyCanvas canvas;
  ViewTransform transform;
  CropOverlayController controller;
  // Declared last and so destroyed first. The overlay is also a child of canvas, and Qt deletes a
  // parent's remaining children: were canvas to go first, this pointer would delete the overlay a
  // second time.
  std::unique_ptr<CropOverlay> overlay;
};

struct DragCase {
  const char* name;
  CropHandle handle;
  QPoint by;  // pixels; 90 across or 60 down is 0.1
  // Fractions of the photo in the order left, top, right, bottom.
  CropRect expected;
};

TEST_F(CropOverlayTest, FreeDragsMoveTheirEdgesAndStopAtThePhotoAndAtTheMinimumSize) {
  const CropRect start{0.2, 0.2, 0.8, 0.8};
  // Dragging the top left by {900, 600} would take left and top to 1.2, but they stop at 0.75,
  // which is 0.05 short of the opposite sides at 0.8. A move keeps the size instead: {900, 0}
  // would take the right edge to 1.8, so the 0.6 wide rectangle stops with its right at 1.0 and
  // its left at 0.4.
  const DragCase cases[] = {
      {"top left inwards", CropHandle::topLeft, {90, 60}, {0.3, 0.3, 0.8, 0.8}},
      {"top left past the photo", CropHandle::topLeft, {-900, -600}, {0.0, 0.0, 0.8, 0.8}},
      {"top left past the other corner", CropHandle::topLeft, {900, 600}, {0.75, 0.75, 0.8, 0.8}},
      {"top right out", CropHandle::topRight, {900, -600}, {0.2, 0.0, 1.0, 0.8}},
      {"bottom left out", CropHandle::bottomLeft, {-90, 600}, {0.1, 0.2, 0.8, 1.0}},
      {"bottom right past the other corner",
       CropHandle::bottomRight,
       {-900, -600},
       {0.2, 0.2, 0.25, 0.25}},
      {"top edge ignores sideways", CropHandle::topMiddle, {90, -60}, {0.2, 0.1, 0.8, 0.8}},
      {"bottom edge", CropHandle::bottomMiddle, {-90, 60}, {0.2, 0.2, 0.8, 0.9}},
      {"left edge out", CropHandle::leftMiddle, {-900, 60}, {0.0, 0.2, 0.8, 0.8}},
      {"right edge past the left", CropHandle::rightMiddle, {-900, 0}, {0.2, 0.2, 0.25, 0.8}},
      {"move", CropHandle::move, {90, -60}, {0.3, 0.1, 0.9, 0.7}},
      {"move stops at the right edge", CropHandle::move, {900, 0}, {0.4, 0.2, 1.0, 0.8}},
      {"move stops at the top left", CropHandle::move, {-900, -600}, {0.0, 0.0, 0.6, 0.6}},
  };
  for (const DragCase& c : cases) {
    SCOPED_TRACE(c.name);
    openFreeOverlayAt(start);
    drag(handleOf(start, c.handle), c.by);
    expectCrop(overlay->crop(), c.expected);
    // The release has to drop the handle, or later mouse moves would go on dragging.
    EXPECT_EQ(overlay->activeHandle(), std::nullopt);
  }
}

// "Original" on a 3:2 photo keeps normalised squares (k = 1); "16:9" is
// k = 32/27. Drags follow the horizontal movement, top and bottom the vertical.
TEST_F(CropOverlayTest, LockedDragsKeepTheRatioUntilThePhotoEdgeStopsThem) {
  const CropRect centre{0.2, 0.2, 0.8, 0.8};
  // Widening this 0.4 square by 180 px (0.2) asks for 0.6 by 0.6, which from the top at 0.5 would
  // end at 1.1. The bottom stays at 1.0 and the rectangle is pushed up to a top of 0.4, so size
  // and ratio survive.
  const CropRect low{0.2, 0.5, 0.6, 0.9};
  struct LockedCase {
    const char* name;
    const char* preset;
    CropRect start;
    CropHandle handle;
    QPoint by;
    CropRect expected;
  };
  // Crops are stored as fractions, so a ratio in pixels has to be divided by the photo's own
  // ratio: (16/9) / 1.5 = 32/27, about 1.185 fractions of width for one of height.
  const double k = (16.0 / 9.0) / kAspect;
  // The full width with a height of 27/32, so top is 0.078125 and bottom 0.921875. Dragging the
  // top edge to 0 would need a width of about 1.09; the sides cannot go beyond the photo, so the
  // ratio yields and the result is the full width by 0.921875.
  const CropRect wide = CropRect::centredForAspect(k);
  // An edge handle grows the other axis about its centre: the top edge moved up by 0.1 makes the
  // square 0.7 high, so the width becomes 0.7 around 0.5, from 0.15 to 0.85.
  const LockedCase cases[] = {
      {"bottom right in",
       "Original",
       centre,
       CropHandle::bottomRight,
       {-90, 0},
       {0.2, 0.2, 0.7, 0.7}},
      {"bottom right ignores vertical",
       "Original",
       centre,
       CropHandle::bottomRight,
       {0, 300},
       centre},
      {"bottom right to the corner",
       "Original",
       centre,
       CropHandle::bottomRight,
       {900, 0},
       {0.2, 0.2, 1.0, 1.0}},
      {"top left out", "Original", centre, CropHandle::topLeft, {-90, 0}, {0.1, 0.1, 0.8, 0.8}},
      {"top left to the corner",
       "Original",
       centre,
       CropHandle::topLeft,
       {-900, 0},
       {0.0, 0.0, 0.8, 0.8}},
      {"top left to the minimum",
       "Original",
       centre,
       CropHandle::topLeft,
       {900, 0},
       {0.75, 0.75, 0.8, 0.8}},
      {"top right out", "Original", centre, CropHandle::topRight, {90, 0}, {0.2, 0.1, 0.9, 0.8}},
      {"bottom left out",
       "Original",
       centre,
       CropHandle::bottomLeft,
       {-90, 0},
       {0.1, 0.2, 0.8, 0.9}},
      {"top edge up, centred",
       "Original",
       centre,
       CropHandle::topMiddle,
       {0, -60},
       {0.15, 0.1, 0.85, 0.8}},
      {"bottom edge down, centred",
       "Original",
       centre,
       CropHandle::bottomMiddle,
       {0, 60},
       {0.15, 0.2, 0.85, 0.9}},
      {"left edge out, centred",
       "Original",
       centre,
       CropHandle::leftMiddle,
       {-90, 0},
       {0.1, 0.15, 0.8, 0.85}},
      {"right edge out, centred",
       "Original",
       centre,
       CropHandle::rightMiddle,
       {90, 0},
       {0.2, 0.15, 0.9, 0.85}},
      {"left edge to the photo's side",
       "Original",
       centre,
       CropHandle::leftMiddle,
       {-900, 0},
       {0.0, 0.1, 0.8, 0.9}},
      {"bottom right pushed up by the bottom",
       "Original",
       low,
       CropHandle::bottomRight,
       {180, 0},
       {0.2, 0.4, 0.8, 1.0}},
      {"top edge gives up the ratio at the sides",
       "16:9",
       wide,
       CropHandle::topMiddle,
       {0, -600},
       {0.0, 0.0, 1.0, wide.bottom}},
  };
  for (const LockedCase& c : cases) {
    SCOPED_TRACE(c.name);
    edit().updateCrop(std::nullopt);
    openOverlay();
    if (QString(c.preset) != "Original") choosePreset(c.preset);
    edit().updateCrop(c.start);
    ASSERT_TRUE(overlay->lockedAspect().has_value());
    drag(handleOf(c.start, c.handle), c.by);
    expectCrop(overlay->crop(), c.expected);
  }
}

TEST_F(CropOverlayTest, APressAwayFromTheRectangleAndItsHandlesDoesNothing) {
  const CropRect start{0.3, 0.3, 0.7, 0.7};
  openFreeOverlayAt(start);
  // 30 px left of the left edge's middle handle, outside the rectangle.
  drag(handleOf(start, CropHandle::leftMiddle) - QPoint(30, 0), {90, 60});
  expectCrop(overlay->crop(), start);
  // 20 px away still grabs it.
  drag(handleOf(start, CropHandle::leftMiddle) - QPoint(20, 0), {-90, 0});
  // The left edge goes from 0.3 to 0.2, exactly the 90 px of the drag: the 20 px between the press
  // and the handle's centre are not added, so the edge does not jump to the pointer.
  expectCrop(overlay->crop(), {0.2, 0.3, 0.7, 0.7});
}

TEST_F(CropOverlayTest, PresetsLockTheirRatioAndCentreTheLargestRectangle) {
  openOverlay();
  AspectDropdown& dropdown = overlay->aspectDropdown();
  QStringList labels;
  for (const AspectPreset& preset : dropdown.presets()) labels << preset.label;
  EXPECT_EQ(labels, (QStringList{"Original", "Free", "1:1", "4:3", "3:2", "16:9", "16:10", "5:4",
                                 "7:5", "3:4", "2:3", "9:16"}));
  EXPECT_EQ(dropdown.text(), "Original");
  EXPECT_EQ(overlay->lockedAspect(), kAspect);
  expectCrop(overlay->crop(), CropRect::fullFrame());
  EXPECT_EQ(dropdown.geometry().top(), CropOverlay::dropdownTopGap);
  EXPECT_NEAR(dropdown.geometry().center().x(), kWidth / 2, 1);

  // By keys: the menu opens on the current entry; the next one is "Free".
  QTest::mouseClick(&dropdown, Qt::LeftButton);
  ASSERT_NE(dropdown.openMenu(), nullptr);
  QTest::keyClick(dropdown.openMenu(), Qt::Key_Down);
  QTest::keyClick(dropdown.openMenu(), Qt::Key_Return);
  EXPECT_EQ(dropdown.text(), "Free");
  EXPECT_EQ(overlay->lockedAspect(), std::nullopt);

  const double wideTop = (1 - 27.0 / 32.0) / 2;  // 16:9 on 3:2 is k = 32/27
  struct PresetCase {
    const char* label;
    std::optional<double> locked;
    CropRect expected;
  };
  // Each ratio is divided by 1.5 to get k. Below 1 the crop takes the full height and a width of
  // k: 3:4 gives 0.5, hence 0.25 to 0.75, and 9:16 gives 0.375, hence 0.3125 to 0.6875. Above 1 it
  // takes the full width and a height of 1/k.
  const PresetCase cases[] = {
      {"1:1", 1.0, {1.0 / 6.0, 0.0, 5.0 / 6.0, 1.0}},
      {"16:9", 16.0 / 9.0, {0.0, wideTop, 1.0, 1.0 - wideTop}},
      {"3:4", 0.75, {0.25, 0.0, 0.75, 1.0}},
      {"3:2", 1.5, CropRect::fullFrame()},
      {"9:16", 0.5625, {0.3125, 0.0, 0.6875, 1.0}},
      {"Free", std::nullopt, CropRect::fullFrame()},
      {"Original", kAspect, CropRect::fullFrame()},
  };
  for (const PresetCase& c : cases) {
    SCOPED_TRACE(c.label);
    drag(QPoint(450, 300), {30, 30});  // whatever was dragged, a preset starts afresh
    choosePreset(c.label);
    EXPECT_EQ(dropdown.text(), c.label);
    ASSERT_EQ(overlay->lockedAspect().has_value(), c.locked.has_value());
    if (c.locked) {
      EXPECT_NEAR(*overlay->lockedAspect(), *c.locked, 1e-12);
    }
    expectCrop(overlay->crop(), c.expected);
  }
  EXPECT_EQ(edit().state().params.crop, std::nullopt);  // choosing is not an edit
}

TEST_F(CropOverlayTest, ThePlainWheelZoomsTheViewAboutTheCentreAndDragsFollowTheZoom) {
  const CropRect start{0.2, 0.2, 0.8, 0.8};
  openFreeOverlayAt(start);
  const auto turn = [&](int angle) {
    const QPointF at(100, 100);
    // The angle delta counts eighths of a degree, so 120 is the usual 15-degree notch. sendEvent()
    // delivers at once, so the accepted flag can be read straight afterwards.
    QWheelEvent event(at, overlay->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(overlay.get(), &event);
    return event.isAccepted();
  };
  EXPECT_TRUE(turn(120));
  EXPECT_DOUBLE_EQ(transform.scale(), 1.05);
  EXPECT_TRUE(turn(-120));
  EXPECT_TRUE(turn(-120));
  // A notch back divides by 1.05 rather than subtracting 0.05: two of them lead from 1.05 through
  // 1 to about 0.952.
  EXPECT_DOUBLE_EQ(transform.scale(), 1 / 1.05);
  EXPECT_EQ(image().state().zoomLevel, 1.0);  // the holder's zoom is not told

  // At 1.5 about the centre the photo is 1350 px wide, so 135 px is 0.1.
  transform.setTransform(1.5, -225, -150);
  // The offset centres the enlarged photo: (900 - 1350) / 2 = -225 and (600 - 900) / 2 = -150. A
  // fraction f then lies at f × 1350 - 225 across, which puts 0.2 at 45 and 0.8 at 855.
  EXPECT_EQ(overlay->imageRect(), QRectF(-225, -150, 1350, 900));
  EXPECT_EQ(overlay->cropRectOnScreen(), QRectF(QPointF(45, 30), QPointF(855, 570)));
  drag(QPoint(855, 300), {-135, 0});
  expectCrop(overlay->crop(), {0.2, 0.2, 0.7, 0.8});
}

TEST_F(CropOverlayTest, OnlyCommitAndResetWriteTheCropAndNeverMidDrag) {
  // Without an overlay the controller does nothing.
  controller.commit();
  controller.reset();
  EXPECT_FALSE(edit().state().canUndo());

  openOverlay();
  EXPECT_EQ(controller.overlay(), overlay.get());
  controller.commit();  // the whole frame is no crop
  EXPECT_EQ(edit().state().params.crop, std::nullopt);

  const qsizetype steps = edit().state().undoStack.size();
  const QPoint corner = handleOf(CropRect::fullFrame(), CropHandle::bottomRight);
  QTest::mousePress(overlay.get(), Qt::LeftButton, {}, corner);
  QTest::mouseMove(overlay.get(), corner - QPoint(90, 0));
  EXPECT_EQ(overlay->activeHandle(), CropHandle::bottomRight);
  expectCrop(overlay->crop(), {0.0, 0.0, 0.9, 0.9});
  QTest::mouseRelease(overlay.get(), Qt::LeftButton, {}, corner - QPoint(90, 0));
  EXPECT_EQ(edit().state().undoStack.size(), steps);
  EXPECT_EQ(edit().state().params.crop, std::nullopt);

  controller.commit();
  ASSERT_TRUE(edit().state().params.crop.has_value());
  expectCrop(*edit().state().params.crop, {0.0, 0.0, 0.9, 0.9});

  // The reset is stored as an edit of its own, which is what the undo below takes back.
  controller.reset();
  expectCrop(overlay->crop(), CropRect::fullFrame());
  EXPECT_EQ(edit().state().params.crop, std::nullopt);

  // An undo brings the stored crop back into the overlay.
  edit().undo();
  expectCrop(overlay->crop(), {0.0, 0.0, 0.9, 0.9});
}

TEST_F(CropOverlayTest, OnlyTheRegisteredOverlayTakesItselfOffTheController) {
  openOverlay();
  CropOverlay newer(container, controller, transform, kAspect, &canvas);
  EXPECT_EQ(controller.overlay(), &newer);
  overlay.reset();
  EXPECT_EQ(controller.overlay(), &newer);
}

TEST_F(CropOverlayTest, ShadesWhatIsCutAwayAndDrawsBracketsAndHandles) {
  openOverlay({{0.25, 0.25, 0.75, 0.75}});  // on screen (225, 150) to (675, 450)
  const QImage shot = canvas.grab().toImage();
  const auto grey = [&](int x, int y) { return shot.pixelColor(x, y).red(); };
  EXPECT_NEAR(grey(100, 100), 64, 2) << "cut away: half black over the grey";
  EXPECT_NEAR(grey(800, 500), 64, 2);
  // The thirds run at 225 + 450/3 = 375 across and 150 + 300/3 = 250 down, so (300, 200) touches
  // no line and keeps the canvas's 128.
  EXPECT_EQ(grey(300, 200), 128) << "kept, between the thirds";
  EXPECT_GT(grey(375, 200), 150) << "the first vertical third";
  // Both bracket points lie 2 px outside the crop (148 above 150, 223 left of 225), where shading
  // alone would give about 64.
  EXPECT_EQ(grey(235, 148), 255) << "top-left bracket, along the top";
  EXPECT_EQ(grey(223, 160), 255) << "top-left bracket, down the side";
  EXPECT_EQ(grey(220, 300), 255) << "left edge handle";
  EXPECT_LT(grey(225 - 7, 300), 128) << "its dark ring";
}

}  // namespace
}  // namespace brumelin::app
