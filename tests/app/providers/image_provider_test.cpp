/*
 * Checks how the editor's image state changes as photos are opened, edited, compared, zoomed and
 * swapped, and how the display buffer, visible region and histogram follow it. Nearly every case
 * runs the real engine on sample raws: a request goes to the image holder, the test waits on the
 * returned future, then reads the published state. A failed load also finishes its future
 * normally, so the outcome has to be read from the status and error message. Tests about order and
 * timing also listen to the changed signal, because the final state alone would hide a wrong
 * picture shown in between.
 */
#include "providers/image_provider.h"

#include <QSignalSpy>
#include <numeric>

#include "providers/histogram_provider.h"
#include "qt_test_support.h"
#include "sample_photos.h"

namespace brumelin::app {
namespace {

using testing::waitFor;

const QString kKitchen = testing::samplePhoto("raw/generated/gen_kitchen_rggb_jpegpreview_gps.dng");
const QString kLivingRoom = testing::samplePhoto("raw/generated/gen_livingroom_sony_synthetic.arw");
const QString kMissing = testing::samplePhoto("raw/bad/does_not_exist.arw");

// The library path is fixed at build time by the BRUMELIN_LIBRARY macro. Each call makes a
// separate processor, whose ownership moves into the service that receives it.
std::unique_ptr<IsolateProcessor> realEngine() {
  return std::make_unique<IsolateProcessor>(QStringLiteral(BRUMELIN_LIBRARY));
}

class ImageNotifierTest : public ::testing::Test {
 protected:
  // Passes for a missing file too, since it only requires that the future finishes; callers check
  // the status themselves. The assertion sits in a helper, so a timeout ends the helper but not
  // the calling test.
  void load(const QString& path) { ASSERT_TRUE(waitFor(image->loadImage(path))); }

  // Declared before the image holder so that it is built first and destroyed last; the holder is
  // constructed on top of it.
  ProcessorService engine{realEngine()};
  std::unique_ptr<ImageNotifier> image = std::make_unique<ImageNotifier>(engine);
};

TEST_F(ImageNotifierTest, NothingHappensBeforeAPhotoIsOpen) {
  QSignalSpy changes(image.get(), &StateHolder::changed);
  // With no photo open the request still has to complete, and without publishing a state, or the
  // signal count below would not be zero.
  ASSERT_TRUE(waitFor(image->refreshPreview(EditParams{})));
  image->toggleBeforeAfter();
  EXPECT_EQ(changes.count(), 0);
  EXPECT_EQ(image->state(), ImageState{});
  EXPECT_FALSE(engine.isStarted()) << "the worker starts with the first photo";
}

TEST_F(ImageNotifierTest, LoadPublishesPreviewMetadataAndResetsTheView) {
  // Zoom and pan are moved off their defaults first; otherwise the checks for 1.0 and a zero
  // offset at the end would pass even if loading reset nothing.
  image->setZoom(3);
  image->setPan(10, -4);
  QFuture<void> loading = image->loadImage(kKitchen);
  // Read before any waiting, so the loading status has to be set inside the call itself rather
  // than when the engine answers.
  EXPECT_EQ(image->state().status, ImageLoadingStatus::loading);
  ASSERT_TRUE(waitFor(loading));

  const ImageState& state = image->state();
  EXPECT_EQ(state.status, ImageLoadingStatus::idle);
  EXPECT_EQ(state.filePath, kKitchen);
  // A 1200x900 raw at a quarter of its size.
  EXPECT_EQ(state.imageWidth, 300);
  EXPECT_EQ(state.imageHeight, 225);
  ASSERT_TRUE(state.previewBuffer);
  // Four bytes per pixel with no row padding: 300 * 225 * 4 = 270000 bytes.
  EXPECT_EQ(state.previewBuffer->size(), 300 * 225 * 4);
  EXPECT_EQ(state.originalPreviewBuffer, state.previewBuffer);
  ASSERT_TRUE(state.metadata);
  EXPECT_EQ(state.metadata->iso, 200);
  EXPECT_EQ(state.zoomLevel, 1.0);
  EXPECT_EQ(state.panOffset, PanOffset{});
  EXPECT_FALSE(state.errorMessage);
}

TEST_F(ImageNotifierTest, BeforeAfterShowsTheLoadTimePreviewAfterEdits) {
  load(kKitchen);
  // Taken by value, because the state it is read from is replaced by the next refresh.
  const QByteArray original = *image->state().previewBuffer;
  ASSERT_TRUE(waitFor(image->refreshPreview(EditParams{}.copyWith({.exposure = 1.5}))));
  ASSERT_EQ(image->state().status, ImageLoadingStatus::idle);
  EXPECT_NE(*image->state().previewBuffer, original);
  EXPECT_EQ(*image->state().originalPreviewBuffer, original);

  // Follows the image holder: it yields the edited preview first and, after the toggle, the
  // load-time one without another render.
  DisplayBufferNotifier display(*image);
  EXPECT_EQ(display.state(), image->state().previewBuffer);
  image->toggleBeforeAfter();
  EXPECT_TRUE(image->state().showingOriginal);
  EXPECT_EQ(display.state(), original);

  // A crop changes the edited preview's size, never the load-time one's.
  const QSize loaded(image->state().imageWidth, image->state().imageHeight);
  ASSERT_TRUE(waitFor(
      image->refreshPreview(EditParams{}.copyWith({.crop = CropRect::fromXYWH(0, 0, 0.5, 0.5)}))));
  EXPECT_LT(image->state().imageWidth, loaded.width());
  // The display size has to go with the buffer on display. While the original is showing it stays
  // at the loaded size, although the image size now describes the cropped edit.
  EXPECT_EQ(QSize(image->state().displayWidth(), image->state().displayHeight()), loaded)
      << "showing the original";
  image->toggleBeforeAfter();
  EXPECT_EQ(image->state().displayWidth(), image->state().imageWidth);
  // Widened to qsizetype before multiplying, so the product is computed in the same type that the
  // buffer reports as its size.
  EXPECT_EQ(qsizetype(image->state().displayWidth()) * image->state().displayHeight() * 4,
            image->state().displayBuffer()->size());

  // A new photo switches back to the edited view.
  load(kLivingRoom);
  EXPECT_FALSE(image->state().showingOriginal);
}

TEST_F(ImageNotifierTest, AFailedLoadKeepsThePhotoThatWasOpen) {
  load(kKitchen);
  // A copy, unlike the reference taken after the failed load, so the two can be compared once the
  // holder's state has moved on.
  const ImageState before = image->state();
  load(kMissing);
  const ImageState& after = image->state();
  EXPECT_EQ(after.status, ImageLoadingStatus::error);
  ASSERT_TRUE(after.errorMessage);
  // Only the start of the message is fixed: the failing call and its return code. Whatever follows
  // may vary.
  EXPECT_TRUE(after.errorMessage->startsWith("brumelin_load_arw failed (rc=-1)"))
      << after.errorMessage->toStdString();
  EXPECT_EQ(after.filePath, before.filePath);
  EXPECT_EQ(after.previewBuffer, before.previewBuffer);
  EXPECT_EQ(after.metadata, before.metadata);

  // The next successful request clears the message.
  ASSERT_TRUE(waitFor(image->refreshPreview()));
  EXPECT_EQ(image->state().status, ImageLoadingStatus::idle);
  EXPECT_FALSE(image->state().errorMessage);
}

TEST(ImageNotifier, AnEngineThatCannotStartEndsInTheErrorStatus) {
  // Construction succeeds even though the library path does not exist; the failure only surfaces
  // with the first load, as an error status and no file path.
  ProcessorService engine(
      std::make_unique<IsolateProcessor>(QStringLiteral("/nonexistent/libbrumelin.so")));
  ImageNotifier image(engine);
  ASSERT_TRUE(waitFor(image.loadImage(kKitchen)));
  EXPECT_EQ(image.state().status, ImageLoadingStatus::error);
  ASSERT_TRUE(image.state().errorMessage);
  EXPECT_FALSE(image.state().filePath);
  // Later requests fail the same way instead of hanging.
  ASSERT_TRUE(waitFor(image.loadImage(kKitchen)));
  EXPECT_EQ(image.state().status, ImageLoadingStatus::error);
}

TEST(ImageNotifier, ZoomIsClampedAndResetWithPan) {
  ProcessorService engine(realEngine());
  ImageNotifier image(engine);
  // Pairs of requested and stored zoom. The range runs from 0.1 to 32 inclusive: 100 is cut to 32,
  // 0.01 is raised to 0.1, while 2.5 and 32 pass unchanged.
  for (const auto& [asked, stored] :
       {std::pair{100.0, 32.0}, {0.01, 0.1}, {2.5, 2.5}, {32.0, 32.0}}) {
    image.setZoom(asked);
    EXPECT_EQ(image.state().zoomLevel, stored) << asked;
  }
  image.setPan(3, 4);
  EXPECT_EQ(image.state().panOffset, (PanOffset{3, 4}));
  const ImageState reset = image.resetZoom();
  EXPECT_EQ(reset.zoomLevel, 1.0);
  EXPECT_EQ(reset.panOffset, PanOffset{});
}

TEST(VisibleRegion, NearlyTheWholePhotoCountsAsWhole) {
  VisibleRegionNotifier region;
  // The second case leaves gaps of 0.0005 left, 0.0009 top, 0.0005 right (0.0005 + 0.9990 =
  // 0.9995) and 0.0006 bottom, and still counts as whole. In the third, a single gap of 0.002 on
  // the left is enough to make it a partial region.
  const std::pair<QRectF, bool> cases[] = {
      {QRectF(0, 0, 1, 1), true},
      {QRectF(0.0005, 0.0009, 0.9990, 0.9985), true},
      {QRectF(0.002, 0, 0.998, 1), false},
      {QRectF(0.25, 0.25, 0.5, 0.5), false},
  };
  for (const auto& [rect, whole] : cases) {
    region.setVisibleRegion(rect);
    // The whole photo is represented by an empty state, so a value is present only for a partial
    // region.
    EXPECT_EQ(region.state().has_value(), !whole) << rect.x() << "," << rect.width();
  }
}

// Pictures for a switch come from another thread and may come late: only
// the photo last asked for gets its picture on screen, and only until its
// load settles; after a failed load the photo that was open is back.
TEST_F(ImageNotifierTest, AStandInShowsOnlyForTheSwitchUnderWayUntilItsLoadSettles) {
  // Gives the failed switch further down a photo to fall back to.
  load(kKitchen);
  const QByteArray kitchen = *image->state().previewBuffer;
  QStringList shown;  // the stand-in of every published state
  QObject::connect(image.get(), &StateHolder::changed, [&] {
    shown << (image->state().standIn ? image->state().standIn->path : QStringLiteral("-"));
  });
  // A 2x2 picture of four bytes per pixel, 16 bytes in all. Its width of 2 cannot be confused with
  // that of a real preview.
  const auto pictureOf = [](const QString& path) {
    return StandInPicture{.path = path,
                          .pixels = QByteArray(2 * 2 * 4, '\x7f'),
                          .width = 2,
                          .height = 2,
                          .source = StandInSource::embeddedPreview};
  };
  const auto answer = [](QPromise<std::optional<StandInPicture>>& promise,
                         std::optional<StandInPicture> picture) {
    promise.addResult(std::move(picture));
    promise.finish();
  };
  // The promises are started here but answered by hand later, which lets the test choose the order
  // in which pictures arrive.
  QPromise<std::optional<StandInPicture>> overtaken, current, late;
  for (auto* promise : {&overtaken, &current, &late}) promise->start();

  image->expect(kLivingRoom, overtaken.future());
  image->expect(kMissing, current.future());
  // The overtaken picture is answered first. If it were wrongly accepted, it would be published
  // before the current one and stay recorded in the list of shown paths.
  answer(overtaken, pictureOf(kLivingRoom));
  answer(current, pictureOf(kMissing));
  ASSERT_TRUE(testing::waitUntil(image.get(), &StateHolder::changed,
                                 [&] { return image->state().standIn.has_value(); }));
  EXPECT_EQ(image->state().photoOnScreen(), kMissing);
  EXPECT_EQ(image->state().displayWidth(), 2);

  QFuture<void> failing = image->loadImage(kMissing);
  ASSERT_TRUE(waitFor(failing));
  EXPECT_FALSE(image->state().standIn);
  EXPECT_EQ(image->state().status, ImageLoadingStatus::error);
  // The pixels on display are the kitchen preview again, not the 2x2 picture and not an empty
  // buffer.
  EXPECT_EQ(image->state().displayBuffer(), kitchen);

  // A picture that comes after its photo has loaded is not shown.
  image->expect(kLivingRoom, late.future());
  load(kLivingRoom);
  answer(late, pictureOf(kLivingRoom));
  // An unwanted picture could only show up once queued events have run, so the loop is turned
  // before checking that nothing appeared.
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_FALSE(image->state().standIn);
  // Covers both the overtaken picture and the late one, at every state published during the test.
  EXPECT_FALSE(shown.contains(kLivingRoom)) << shown.join(' ').toStdString();
}

TEST_F(ImageNotifierTest, HistogramCountsTheCurrentPreview) {
  // The histogram holder does not know the image holder; it gets one callback telling whether a
  // photo is open and one that asks the engine for the counts.
  HistogramNotifier histogram([this] { return image->state().hasOpenPhoto(); },
                              [this] { return engine.histogram(); });
  histogram.refresh();
  EXPECT_EQ(histogram.state(), HistogramState::empty) << "no photo yet";
  // The toggle returns the new visibility, so false here means the histogram was visible before.
  // This choice is checked again after the photo has loaded.
  EXPECT_TRUE(histogram.toggleVisibility() == false);

  load(kKitchen);
  histogram.refresh();
  ASSERT_TRUE(testing::waitUntil(&histogram, &StateHolder::changed,
                                 [&] { return !histogram.state().isComputing; }));
  const HistogramState& counts = histogram.state();
  // Each pixel lands in exactly one bin per channel, so all four sums must equal the preview's
  // pixel count. The 64-bit start value keeps the summing in 64 bits.
  const quint64 pixels = quint64(image->state().imageWidth) * image->state().imageHeight;
  for (const auto* channel : {&counts.red, &counts.green, &counts.blue, &counts.luminance})
    EXPECT_EQ(std::accumulate(channel->begin(), channel->end(), quint64(0)), pixels);
  EXPECT_FALSE(counts.isVisible) << "the chosen visibility survives new photos";
}

}  // namespace
}  // namespace brumelin::app
