// Culling in the main window: a switch shows the next photo's picture at
// hand at once, and two selected photos can be looked at side by side.
#include <QLabel>
#include <QPromise>
#include <QWheelEvent>

#include "home_screen_fixture.h"
#include "providers/side_by_side_provider.h"
#include "screens/toolbar.h"
#include "widgets/controls/toolbar_button.h"
#include "widgets/preview/crop_overlay.h"
#include "widgets/preview/image_canvas.h"
#include "widgets/preview/raw_image_viewer.h"
#include "widgets/preview/side_by_side_view.h"
#include "widgets/preview/view_transform.h"
#include "widgets/preview/zoom_math.h"

namespace brumelin::app {
namespace {

// Tests here send keys, clicks, wheel turns and mouse moves to the main window, then read the
// outcome both from the state holders and from the widgets. EngineHeld occupies the engine with a
// job that ends only on release, which leaves a switch between photos half done for as long as a
// test needs to look at it. That hold has to come after the first photo is open, or the first load
// would wait as well. The side-by-side tests select a second photo first, then compare the two
// viewers under a shared zoom and pan.
class HomeScreenCullingTest : public testing::HomeScreenFixture {
 protected:
  static inline const QString kKitchenSource = kPhotos + "/jpeg/olympus_em1ii_bracket_1.jpg";

  // A photo without an entry reads as 0, so an expected 0 means that no rating key reached it.
  int ratingOf(const QString& path) {
    return container.read(ratingProvider).state().ratings.value(path, 0);
  }
  // Qt keeps the button that caused an event apart from the buttons held during it. A move is
  // caused by none, so a drag is a move with LeftButton held and a hover is a move with none held.
  // A release passes NoButton as held, because the button is already up.
  void sendMouse(QWidget* target, QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
    const QPointF global = target->mapToGlobal(at);
    QMouseEvent event(type, at, global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
  }
  // The delta is the wheel angle in eighths of a degree, 120 for a usual notch, so 360 stands for
  // three notches.
  void wheel(QWidget* target, QPointF at, int delta) {
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
  }
};

// The engine's one context held by a job of the test's own, so that a
// photo's load waits and what the window shows meanwhile can be seen.
class EngineHeld {
 public:
  EngineHeld(ProcessorService& engine, const QString& anyPhoto) {
    // The promise is started first, so that the future the job returns counts as running and keeps
    // the job unfinished until the gate is finished.
    gate_.start();
    held_ = engine.withPhoto<void>(anyPhoto, ImageNotifier::loadPreviewScale, {},
                                   [this](IsolateProcessor&) { return gate_.future(); });
  }
  // A failed ASSERT returns from the test early. Releasing here still lets the waiting load go on,
  // before the fixture's destructor waits for the window's loads to end.
  ~EngineHeld() { release(); }
  void release() {
    // Tests release by hand and the destructor does so again; the check turns the second call into
    // a no-op.
    if (!gate_.future().isFinished()) gate_.finish();
  }

 private:
  QPromise<void> gate_;
  QFuture<void> held_;
};

TEST_F(HomeScreenCullingTest, TheNextPhotosPictureShowsAtOnceAndTheRatingKeysRateIt) {
  openFolderOf({kKitchen, kLivingRoom});
  const QStringList files = browser().state().files;
  selectAndOpen(0);
  EngineHeld held(container.read(processorProvider), files[0]);

  press(Qt::Key_Right);
  ASSERT_TRUE(eventually([&] { return image().state().standIn.has_value(); }));
  EXPECT_EQ(image().state().standIn->path, files[1]);
  EXPECT_EQ(image().state().filePath, files[0]) << "still loading";
  EXPECT_FALSE(screen->statusMessage().isHidden());
  EXPECT_EQ(screen->statusMessage().text(), HomeScreen::standInText(*image().state().standIn));
  // The embedded preview of the ARW-shaped raw, on the canvas.
  const RawImageViewer* canvasViewer = screen->canvas().findChild<RawImageViewer*>();
  EXPECT_TRUE(eventually([&] { return canvasViewer->image().size() == QSize(1024, 683); }));

  // The state's filePath still names files[0] at this point, so a rating that went by it would
  // land on the photo just left.
  press(Qt::Key_4);
  EXPECT_EQ(ratingOf(files[1]), 4) << "the photo on screen";
  EXPECT_EQ(ratingOf(files[0]), 0);

  held.release();
  waitForOpen(files[1]);
  EXPECT_FALSE(image().state().standIn);
  EXPECT_TRUE(eventually([&] { return screen->statusMessage().isHidden(); }))
      << "the preview mark goes with the preview";
}

// The crop rectangle belongs to the open photo: not drawn over the picture
// of the next one while that loads.
TEST_F(HomeScreenCullingTest, TheCropRectangleGivesWayToThePictureOfTheNextPhoto) {
  openFolderOf({kKitchen, kLivingRoom});
  const QStringList files = browser().state().files;
  screen->resize(1400, 900);
  screen->show();
  selectAndOpen(0);
  screen->toggleCropMode();
  // Crop mode may have no overlay at all or a hidden one; both count as not shown.
  const auto overlayShown = [&] {
    return screen->cropOverlay() != nullptr && screen->cropOverlay()->isVisible();
  };
  ASSERT_TRUE(eventually(overlayShown));
  EngineHeld held(container.read(processorProvider), files[0]);
  press(Qt::Key_Right);
  ASSERT_TRUE(eventually([&] { return image().state().standIn.has_value(); }));
  EXPECT_FALSE(overlayShown());
  held.release();
  waitForOpen(files[1]);
  // Crop mode is not toggled again: it outlasts the switch, and the overlay returns by itself once
  // the new photo is in.
  EXPECT_TRUE(eventually(overlayShown)) << "the next photo's own rectangle";
}

TEST_F(HomeScreenCullingTest, TheSideBySideViewNeedsExactlyTwoSelectedPhotos) {
  openFolderOf({kKitchen, kKitchenSource, kNikon});
  selectAndOpen(0);
  ToolbarButton* button = screen->toolbar().sideBySideButton();
  struct Step {
    int toggled;  // -1: none
    bool enabled;
  };
  // Photo 0 is selected by opening it, so the steps give one, two, three and again two selected
  // photos: toggling 2 a second time takes it out. The counts also rely on Escape leaving the
  // selection as it is.
  for (const Step& step : {Step{-1, false}, Step{1, true}, Step{2, false}, Step{2, true}}) {
    SCOPED_TRACE(step.toggled);
    if (step.toggled >= 0) browser().toggleMultiSelect(step.toggled);
    EXPECT_EQ(button->isEnabled(), step.enabled);
    // The key has to obey the same condition as the button: with one or three photos selected it
    // must do nothing.
    press(Qt::Key_C);
    EXPECT_EQ(screen->sideBySideShown(), step.enabled);
    press(Qt::Key_Escape);
    EXPECT_FALSE(screen->sideBySideShown());
  }
}

// A RAW and the JPEG it was made from (both 4:3): zooming over one half and
// dragging the other move both alike; the rating keys rate the photo under
// the pointer; Escape goes back to the canvas.
TEST_F(HomeScreenCullingTest, SideBySideShowsBothUnderOneZoomAndPan) {
  openFolderOf({kKitchen, kKitchenSource, kNikon});
  const QStringList files = browser().state().files;
  screen->resize(1400, 900);
  screen->show();
  selectAndOpen(0);
  browser().toggleMultiSelect(1);
  QTest::mouseClick(screen->toolbar().sideBySideButton(), Qt::LeftButton);
  ASSERT_TRUE(screen->sideBySideShown());
  EXPECT_TRUE(screen->canvas().isHidden());
  EXPECT_TRUE(screen->toolbar().sideBySideButton()->isActive());
  SideBySideView& view = screen->sideBySideView();
  RawImageViewer& left = view.viewer(0);
  RawImageViewer& right = view.viewer(1);
  ASSERT_TRUE(eventually([&] { return !left.image().isNull() && !right.image().isNull(); }));
  EXPECT_EQ(view.captionText(0), sideBySideCaption(files[0], 0, std::nullopt));
  EXPECT_EQ(view.captionText(1), sideBySideCaption(files[1], 0, std::nullopt));
  // An odd width cannot be halved evenly, hence the one pixel. The comparisons below need halves
  // of practically equal size.
  ASSERT_LE(std::abs(left.width() - right.width()), 1);

  const auto expectSameView = [&](const char* after) {
    SCOPED_TRACE(after);
    const std::optional<QRectF> a = left.visiblePart();
    const std::optional<QRectF> b = right.visiblePart();
    ASSERT_TRUE(a && b) << "zoomed in, so part of each photo is out of view";
    EXPECT_NEAR(a->left(), b->left(), 0.01);
    EXPECT_NEAR(a->top(), b->top(), 0.01);
    EXPECT_NEAR(a->right(), b->right(), 0.01);
    EXPECT_NEAR(a->bottom(), b->bottom(), 0.01);
  };
  // The point lies off the centre, at 30% of the width and 40% of the height, so a zoom anchored
  // elsewhere in the other half would show as a different visible part.
  wheel(&left, QPointF(left.width() * 0.3, left.height() * 0.4), 360);
  expectSameView("a wheel turn over the left photo");
  const QRectF zoomed = *left.visiblePart();
  const QPointF from(right.width() / 2.0, right.height() / 2.0);
  sendMouse(&right, QEvent::MouseButtonPress, from, Qt::LeftButton);
  sendMouse(&right, QEvent::MouseMove, from + QPointF(80, 40), Qt::LeftButton);
  sendMouse(&right, QEvent::MouseButtonRelease, from + QPointF(80, 40), Qt::NoButton);
  expectSameView("a drag over the right photo");
  // Dragging by 80 to the right pulls the photo right, which uncovers more of its left side, so
  // the left edge of the visible part gets smaller.
  EXPECT_LT(left.visiblePart()->left(), zoomed.left()) << "the left photo moved with it";

  // A move with no button held puts the pointer over the right photo, which decides where the next
  // rating key goes.
  sendMouse(&right, QEvent::MouseMove, from, Qt::NoButton);
  press(Qt::Key_7);
  EXPECT_EQ(ratingOf(files[1]), 7);
  EXPECT_EQ(ratingOf(files[0]), 0) << "only the photo under the pointer";
  EXPECT_EQ(view.captionText(1), sideBySideCaption(files[1], 7, std::nullopt));
  sendMouse(&left, QEvent::MouseMove, from, Qt::NoButton);
  press(Qt::Key_3);
  EXPECT_EQ(ratingOf(files[0]), 3);
  EXPECT_EQ(ratingOf(files[1]), 7);

  // The window's zoom keys act on the two photos too.
  press(Qt::Key_F);
  // With the whole photo in view there is no visible part to report, so an empty value means
  // fitted.
  EXPECT_FALSE(left.visiblePart());
  EXPECT_FALSE(right.visiblePart());
  press(Qt::Key_Z);
  EXPECT_EQ(screen->toolbar().zoomLabel()->text(), QStringLiteral("100%"));
  // The expected scale comes from the size of one half and its image, not from the canvas, which
  // is hidden and has another size.
  EXPECT_EQ(screen->sideBySideView().viewTransform().scale(),
            zoom100Scale(QSizeF(left.size()), left.image().width(), left.image().height()));

  press(Qt::Key_Escape);
  EXPECT_FALSE(screen->sideBySideShown());
  EXPECT_FALSE(screen->canvas().isHidden());
  EXPECT_FALSE(container.read(sideBySideProvider).state().isShown);
}

}  // namespace
}  // namespace brumelin::app
