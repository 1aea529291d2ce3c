// Crop mode in the main window, on the real engine: the overlay over the
// canvas, the crop toolbar in place of the toolbar, and the photo shown whole
// while cropping.

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QWheelEvent>

#include "screens/home_menu_bar.h"
#include "screens/toolbar.h"
#include "widgets/controls/bar_button.h"
#include "widgets/preview/crop_overlay.h"
#include "widgets/preview/crop_toolbar.h"
#include "widgets/preview/raw_image_viewer.h"
#include "widgets/preview/view_transform.h"
#include "widgets/screens/home_screen_fixture.h"

namespace brumelin::app {
namespace {

using testing::HomeScreenFixture;

class HomeScreenCropTest : public HomeScreenFixture {
 protected:
  HomeScreenCropTest() {
    screen->resize(1400, 900);
    screen->show();
  }

  QSize previewSize() { return {image().state().imageWidth, image().state().imageHeight}; }
  RawImageViewer& viewer() { return *screen->canvas().findChild<RawImageViewer*>(); }
  ViewTransform& view() { return screen->canvas().viewTransform(); }

  void clickCropButton() {
    QTest::mouseClick(screen->menuBar().button(QStringLiteral("crop")), Qt::LeftButton);
  }
  void click(QPushButton& button) { QTest::mouseClick(&button, Qt::LeftButton); }

  // Crop mode on, and the overlay laid once the whole frame is on screen.
  CropOverlay& enterCropMode() {
    clickCropButton();
    EXPECT_TRUE(screen->cropMode());
    EXPECT_TRUE(eventually([&] { return overlayShown() && settled(); }));
    return *screen->cropOverlay();
  }
  bool overlayShown() {
    return screen->cropOverlay() != nullptr && screen->cropOverlay()->isVisible();
  }
  // No preview on its way.
  bool settled() {
    return image().state().status == ImageLoadingStatus::idle && !screen->previewRefreshPending() &&
           !screen->isOpeningPhoto();
  }
  void waitForPreview(QSize size) {
    ASSERT_TRUE(eventually([&] { return settled() && previewSize() == size; }));
  }

  void drag(CropOverlay& overlay, QPoint from, QPoint by) {
    QTest::mousePress(&overlay, Qt::LeftButton, {}, from);
    QTest::mouseMove(&overlay, from + by);
    QTest::mouseRelease(&overlay, Qt::LeftButton, {}, from + by);
  }
};

TEST_F(HomeScreenCropTest, CropModeSwapsTheToolbarAndSelectsTheWholePhoto) {
  openFolderOf({kNikon});
  selectAndOpen(0);
  const QSize whole = previewSize();
  screen->zoomIn();

  CropOverlay& overlay = enterCropMode();
  EXPECT_TRUE(view().isIdentity()) << "crop mode starts fitted";
  EXPECT_FALSE(screen->toolbar().isVisible());
  CropToolbar& bar = screen->cropToolbar();
  EXPECT_TRUE(bar.isVisible());
  EXPECT_EQ(bar.height(), CropToolbar::barHeight);
  QStringList texts;
  for (const QLabel* label : bar.findChildren<QLabel*>())
    if (!label->text().isEmpty()) texts << label->text();
  EXPECT_EQ(texts, QStringList{"Drag corners to crop. Choose ratio from dropdown above."});
  EXPECT_EQ(bar.cancelButton().text(), "Cancel");
  EXPECT_EQ(bar.applyButton().text(), "Apply Crop");

  EXPECT_EQ(overlay.parentWidget(), &screen->canvas());
  EXPECT_EQ(overlay.geometry(), screen->canvas().rect());
  EXPECT_EQ(overlay.crop(), CropRect::fullFrame());
  EXPECT_DOUBLE_EQ(overlay.imageAspect(), double(whole.width()) / whole.height());
  EXPECT_EQ(overlay.lockedAspect(), overlay.imageAspect());
  EXPECT_EQ(overlay.aspectDropdown().text(), "Original");

  // Unchanged, "Apply Crop" stores no crop.
  click(bar.applyButton());
  EXPECT_FALSE(screen->cropMode());
  EXPECT_EQ(screen->cropOverlay(), nullptr);
  EXPECT_TRUE(screen->toolbar().isVisible());
  EXPECT_EQ(edit().state().params.crop, std::nullopt);
  waitForPreview(whole);
}

// The crop is measured on the whole frame. Once a crop was applied the
// preview is cropped, so crop mode must show the photo uncropped again, or the
// stored rectangle would be drawn, and edited, on the cropped picture.
TEST_F(HomeScreenCropTest, ACroppedPhotoIsShownWholeWithItsRectangleWhileCropping) {
  openFolderOf({kNikon});
  selectAndOpen(0);
  const QSize whole = previewSize();

  CropOverlay& first = enterCropMode();
  // "Free" is next after "Original" in the ratio menu.
  QTest::mouseClick(&first.aspectDropdown(), Qt::LeftButton);
  ASSERT_NE(first.aspectDropdown().openMenu(), nullptr);
  QTest::keyClick(first.aspectDropdown().openMenu(), Qt::Key_Down);
  QTest::keyClick(first.aspectDropdown().openMenu(), Qt::Key_Return);
  ASSERT_EQ(first.lockedAspect(), std::nullopt);
  // Halve the width from the left: a press on the left edge's handle.
  const QRectF kept = first.cropRectOnScreen();
  const QPoint leftMiddle(qRound(kept.left()), qRound(kept.center().y()));
  const int half = qRound(kept.width() / 2);
  QTest::mousePress(&first, Qt::LeftButton, {}, leftMiddle);
  QTest::mouseMove(&first, leftMiddle + QPoint(half, 0));
  EXPECT_EQ(edit().state().params.crop, std::nullopt) << "nothing is stored mid-drag";
  EXPECT_FALSE(screen->previewRefreshPending());
  QTest::mouseRelease(&first, Qt::LeftButton, {}, leftMiddle + QPoint(half, 0));
  const CropRect dragged = first.crop();
  EXPECT_NEAR(dragged.left, 0.5, 0.01);
  EXPECT_EQ(edit().state().params.crop, std::nullopt);

  click(screen->cropToolbar().applyButton());
  EXPECT_EQ(edit().state().params.crop, dragged);
  ASSERT_TRUE(eventually([&] { return settled() && previewSize().width() < whole.width(); }));
  const QSize cropped = previewSize();
  EXPECT_NEAR(cropped.width(), whole.width() / 2.0, 2);
  EXPECT_EQ(cropped.height(), whole.height());
  EXPECT_FALSE(image().state().cropLeftOut);

  CropOverlay& again = enterCropMode();
  EXPECT_EQ(previewSize(), whole) << "the whole frame, not the cropped preview";
  EXPECT_TRUE(image().state().cropLeftOut);
  ASSERT_TRUE(eventually([&] { return viewer().image().size() == whole; }));
  EXPECT_DOUBLE_EQ(again.imageAspect(), double(whole.width()) / whole.height());
  EXPECT_EQ(again.crop(), dragged);
  const QRectF photo = again.imageRect();
  EXPECT_NEAR(again.cropRectOnScreen().left(), photo.left() + photo.width() * dragged.left, 1e-9);
  EXPECT_EQ(edit().state().params.crop, dragged) << "the settings keep their crop";

  // Leaving without a change shows the crop again.
  clickCropButton();
  EXPECT_FALSE(screen->cropMode());
  EXPECT_EQ(screen->cropOverlay(), nullptr);
  waitForPreview(cropped);
  EXPECT_EQ(edit().state().params.crop, dragged);

  // "Cancel" removes the crop that was applied before.
  enterCropMode();
  click(screen->cropToolbar().cancelButton());
  EXPECT_FALSE(screen->cropMode());
  EXPECT_EQ(edit().state().params.crop, std::nullopt);
  waitForPreview(whole);
}

// Back into crop mode before the cropped preview has arrived: that preview
// still comes, but the rectangle is never drawn on it.
TEST_F(HomeScreenCropTest, TheRectangleIsNeverShownOverACroppedPreview) {
  openFolderOf({kNikon});
  selectAndOpen(0);
  const QSize whole = previewSize();
  int shownOverCrop = 0;
  QObject::connect(&image(), &StateHolder::changed, screen.get(), [&] {
    if (overlayShown() && !image().state().cropLeftOut) ++shownOverCrop;
  });
  CropOverlay& first = enterCropMode();
  first.onPresetSelected({QStringLiteral("1:1"), 1.0});
  const CropRect square = first.crop();
  click(screen->cropToolbar().applyButton());
  clickCropButton();
  ASSERT_TRUE(eventually([&] { return overlayShown() && settled(); }));
  EXPECT_EQ(previewSize(), whole);
  EXPECT_EQ(screen->cropOverlay()->crop(), square);
  EXPECT_EQ(shownOverCrop, 0);
}

TEST_F(HomeScreenCropTest, ThePlainWheelZoomsInCropModeAndTheZoomOutlastsIt) {
  openFolderOf({kNikon});
  selectAndOpen(0);
  CropOverlay& overlay = enterCropMode();
  const QPointF at(overlay.width() / 2.0, overlay.height() / 2.0);
  QWheelEvent away(at, overlay.mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&overlay, &away);
  EXPECT_DOUBLE_EQ(view().scale(), 1.05);
  EXPECT_EQ(image().state().zoomLevel, 1.0);
  click(screen->cropToolbar().cancelButton());
  EXPECT_DOUBLE_EQ(view().scale(), 1.05);
}

// Another photo chosen in crop mode is shown whole with its own rectangle.
TEST_F(HomeScreenCropTest, AnotherPhotoInCropModeGetsItsOwnOverlay) {
  openFolderOf({kNikon, kSony});
  selectAndOpen(0);
  const QSize nikon = previewSize();
  edit().updateCrop(CropRect{0.1, 0.1, 0.6, 0.6});
  ASSERT_TRUE(eventually([&] { return settled() && previewSize() != nikon; }));

  enterCropMode();
  press(Qt::Key_Right);
  waitForOpen(browser().state().files[1]);
  ASSERT_TRUE(eventually([&] { return overlayShown() && settled(); }));
  EXPECT_EQ(screen->cropOverlay()->crop(), CropRect::fullFrame());
  EXPECT_TRUE(image().state().cropLeftOut);

  press(Qt::Key_Left);
  waitForOpen(browser().state().files[0]);
  ASSERT_TRUE(eventually([&] { return overlayShown() && settled() && previewSize() == nikon; }));
  EXPECT_EQ(screen->cropOverlay()->crop(), (CropRect{0.1, 0.1, 0.6, 0.6}));
  EXPECT_DOUBLE_EQ(screen->cropOverlay()->imageAspect(), double(nikon.width()) / nikon.height());
}

}  // namespace
}  // namespace brumelin::app
