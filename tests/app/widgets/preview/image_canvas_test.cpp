/*
 * Checks the canvas that shows an opened photo in several states: empty, loading, failed, shown,
 * and compared with the original. Calls on the image() holder change the state and the canvas
 * follows, often only after a decode, so these tests wait with eventually() before comparing
 * pictures. Wheel and mouse gestures travel the other way: they change the ViewTransform shared
 * with the canvas, and the resulting scale and pan are then reported to the holder.
 */
#include "widgets/preview/image_canvas.h"

#include <QLabel>
#include <QWheelEvent>

#include "widgets/preview/raw_image_viewer.h"
#include "widgets/preview/view_transform.h"
#include "widgets/widget_fixture.h"

namespace brumelin::app {
namespace {

using testing::WidgetFixture;

class ImageCanvasTest : public WidgetFixture {
 protected:
  ImageCanvasTest() : canvas(container, &transform) {
    canvas.resize(800, 600);
    canvas.show();
  }

  RawImageViewer& viewer() { return *canvas.findChild<RawImageViewer*>(); }

  // The texts a person sees: labels shown inside the canvas.
  QStringList visibleTexts() {
    QStringList texts;
    // isVisibleTo() asks whether the label would be visible with the canvas shown, so a label
    // inside a hidden child view drops out too. Empty labels are skipped, since an unfilled one
    // would add an empty text to the exact comparisons.
    for (const QLabel* label : canvas.findChildren<QLabel*>())
      if (label->isVisibleTo(&canvas) && !label->text().isEmpty()) texts << label->text();
    return texts;
  }

  // The decoded picture of a buffer, in the viewer's format.
  QImage pictureOf(const QByteArray& rgba) {
    // The size comes from the current state, so the buffer has to be of that size, with 4 bytes
    // per pixel. The first QImage only points at the buffer's bytes; the conversion makes a new
    // image, which may outlive them.
    const ImageState& state = image().state();
    return QImage(reinterpret_cast<const uchar*>(rgba.constData()), state.imageWidth,
                  state.imageHeight, state.imageWidth * 4, QImage::Format_RGBA8888)
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }
  bool viewerShows(const QByteArray& rgba) { return viewer().image() == pictureOf(rgba); }

  void sendWheel(QWidget& target, int angleY, Qt::KeyboardModifiers modifiers) {
    const QPointF at(target.width() / 2.0, target.height() / 2.0);
    QWheelEvent event(at, target.mapToGlobal(at), QPoint(), QPoint(0, angleY), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&target, &event);
  }

  // Declared before the canvas, which is given its address, so it is built first and destroyed
  // last.
  ViewTransform transform;
  ImageCanvas canvas;
};

TEST_F(ImageCanvasTest, WithoutAPhotoOnlyTheEmptyViewIsShown) {
  EXPECT_EQ(visibleTexts(), QStringList{"Open an ARW file to begin"});
  EXPECT_FALSE(viewer().isVisible());
}

TEST_F(ImageCanvasTest, FailedLoadShowsTheErrorWithItsMessage) {
  for (const QString& path : {kTruncated, dir.filePath("missing.arw")}) {
    SCOPED_TRACE(path.toStdString());
    image().loadImage(path);
    ASSERT_TRUE(eventually([&] { return image().state().status == ImageLoadingStatus::error; }));
    const QString message = image().state().errorMessage.value_or("");
    ASSERT_FALSE(message.isEmpty());
    EXPECT_EQ(visibleTexts(), (QStringList{"Failed to load image", message}));
  }
}

TEST_F(ImageCanvasTest, OpenedPhotoIsShownAfterTheLoadingVeil) {
  image().loadImage(kKitchen);
  EXPECT_EQ(visibleTexts(), QStringList{"Loading…"});
  ASSERT_TRUE(eventually([&] { return !viewer().image().isNull(); }));
  EXPECT_TRUE(visibleTexts().isEmpty());
  const QImage shot = canvas.grab().toImage();
  EXPECT_NE(shot.pixelColor(shot.width() / 2, shot.height() / 2), kCanvasBackground);
}

TEST_F(ImageCanvasTest, CtrlWheelZoomsAboutTheCentreAndReportsTheScale) {
  struct Case {
    const char* name;
    double startScale;
    int angleY;
    Qt::KeyboardModifiers modifiers;
    double expectedScale;
    double expectedZoomLevel;  // the holder's, which starts at 1.0
  };
  // A step multiplies or divides by 1.05. At the limits 8.0 and 0.1 nothing is reported either, so
  // the holder keeps the 1.0 from resetZoom() though the view stands elsewhere. The 2.0 case shows
  // that the holder gets the view's scale, 2.0 × 1.05 = 2.1, not its own level times 1.05.
  const Case cases[] = {
      {"away from the user", 1.0, 120, Qt::ControlModifier, 1.05, 1.05},
      {"towards the user", 1.0, -120, Qt::ControlModifier, 1 / 1.05, 1 / 1.05},
      {"with Shift as well", 2.0, 120, Qt::ControlModifier | Qt::ShiftModifier, 2.1, 2.1},
      {"away at 8.0 changes nothing", 8.0, 120, Qt::ControlModifier, 8.0, 1.0},
      {"towards at 0.1 changes nothing", 0.1, -120, Qt::ControlModifier, 0.1, 1.0},
      {"without Ctrl the canvas leaves it", 1.0, 120, Qt::NoModifier, 1.0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    image().resetZoom();
    transform.setTransform(c.startScale, 35, -12);
    sendWheel(canvas, c.angleY, c.modifiers);
    EXPECT_DOUBLE_EQ(transform.scale(), c.expectedScale);
    EXPECT_DOUBLE_EQ(image().state().zoomLevel, c.expectedZoomLevel);
  }
}

TEST_F(ImageCanvasTest, GesturesOnTheShownPhotoReachTheHolderAndTheWindow) {
  openPhoto(kKitchen);
  ASSERT_TRUE(viewer().isVisible());

  // Ctrl + wheel over the photo is the canvas's: about the centre.
  sendWheel(viewer(), 120, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(transform.scale(), 1.05);
  EXPECT_DOUBLE_EQ(image().state().zoomLevel, 1.05);

  // A plain wheel turn is the viewer's: about the pointer, then reported.
  transform.setIdentity();
  sendWheel(viewer(), 120, Qt::NoModifier);
  EXPECT_GT(transform.scale(), 1.0);
  EXPECT_DOUBLE_EQ(image().state().zoomLevel, transform.scale());
  EXPECT_EQ(image().state().panOffset,
            (PanOffset{transform.translation().x(), transform.translation().y()}));

  // A drag pans by the distance moved and reports the pan when released.
  const QPointF before = transform.translation();
  // The pan is measured from the translation the wheel turn left behind: (340, 280) - (300, 300) =
  // (40, -20) is added to it, not put in its place.
  QTest::mousePress(&viewer(), Qt::LeftButton, {}, QPoint(300, 300));
  QTest::mouseMove(&viewer(), QPoint(340, 280));
  QTest::mouseRelease(&viewer(), Qt::LeftButton, {}, QPoint(340, 280));
  EXPECT_EQ(transform.translation(), before + QPointF(40, -20));
  EXPECT_EQ(image().state().panOffset, (PanOffset{before.x() + 40, before.y() - 20}));

  // The spies are attached only after the drag, so its press and release cannot add to the counts.
  QSignalSpy doubleClicked(&canvas, &ImageCanvas::doubleClicked);
  QSignalSpy contextMenu(&canvas, &ImageCanvas::contextMenuRequested);
  QTest::mouseDClick(&viewer(), Qt::LeftButton, {}, QPoint(100, 100));
  QTest::mouseClick(&viewer(), Qt::RightButton, {}, QPoint(120, 80));
  EXPECT_EQ(doubleClicked.count(), 1);
  ASSERT_EQ(contextMenu.count(), 1);
  EXPECT_EQ(contextMenu.first().first().toPoint(), viewer().mapToGlobal(QPoint(120, 80)));
}

TEST_F(ImageCanvasTest, BeforeAfterKeepsTheOldFrameUntilTheOtherIsDecoded) {
  openPhoto(kKitchen);
  image().refreshPreview(EditParams{}.copyWith({.exposure = 1.5}));
  // Being idle alone would not show that the edit has been rendered. Comparing constData()
  // compares addresses, not pixels: they differ once the edited preview has a buffer of its own.
  ASSERT_TRUE(eventually([&] {
    const ImageState& state = image().state();
    return state.status == ImageLoadingStatus::idle &&
           state.previewBuffer->constData() != state.originalPreviewBuffer->constData();
  }));
  // Copies of a QByteArray share the bytes and keep them alive, so both pictures can still be
  // compared after the holder has moved on.
  const QByteArray edited = *image().state().previewBuffer;
  const QByteArray original = *image().state().originalPreviewBuffer;
  ASSERT_TRUE(eventually([&] { return viewerShows(edited); }));
  // Guards the checks around it: were both pictures equal, viewerShows() would accept either and
  // prove nothing about the toggle.
  ASSERT_FALSE(pictureOf(edited) == pictureOf(original));
  EXPECT_FALSE(visibleTexts().contains("Before"));

  image().toggleBeforeAfter();
  EXPECT_TRUE(viewerShows(edited));  // no blank frame while the original decodes
  ASSERT_TRUE(eventually([&] { return viewerShows(original); }));
  // The comparison says what it shows, in the top right corner.
  EXPECT_EQ(visibleTexts(), QStringList{"Before"});
  const QRect corner = canvas.findChild<QLabel*>("beforeLabel")->geometry();
  EXPECT_TRUE(canvas.rect().contains(corner));
  EXPECT_LT(corner.top(), 20);
  EXPECT_GT(corner.right(), canvas.width() - 20);

  image().toggleBeforeAfter();
  ASSERT_TRUE(eventually([&] { return viewerShows(edited); }));
  EXPECT_FALSE(visibleTexts().contains("Before"));
}

TEST_F(ImageCanvasTest, TheOriginalOfACroppedPhotoIsShownAtItsOwnSize) {
  openPhoto(kKitchen);
  const QSize loaded(image().state().imageWidth, image().state().imageHeight);
  image().refreshPreview(EditParams{}.copyWith({.crop = CropRect::fromXYWH(0, 0, 0.5, 0.5)}));
  ASSERT_TRUE(eventually([&] {
    return image().state().status == ImageLoadingStatus::idle &&
           image().state().imageWidth < loaded.width();
  }));
  const QSize cropped(image().state().imageWidth, image().state().imageHeight);
  ASSERT_TRUE(eventually([&] { return viewer().image().size() == cropped; }));

  // The state's size was the cropped one just now, so the original has to appear at the size noted
  // before the crop, not squeezed into the smaller one.
  image().toggleBeforeAfter();
  ASSERT_TRUE(eventually([&] { return viewer().image().size() == loaded; }));
  image().toggleBeforeAfter();
  ASSERT_TRUE(eventually([&] { return viewer().image().size() == cropped; }));
}

}  // namespace
}  // namespace brumelin::app
