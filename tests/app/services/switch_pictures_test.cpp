#include "services/switch_pictures.h"

#include <QBuffer>
#include <QImage>

#include "editor_fixture.h"
#include "services/editor_sync.h"

namespace brumelin::app {
namespace {

using testing::waitFor;

const QString kOrdinary = testing::samplePhoto("jpeg/olympus_em1ii_bracket_1.jpg");
const QString kNoPreview = testing::samplePhoto("raw/generated/gen_grbg_12bit_nopreview.dng");
const QString kTurned = testing::samplePhoto("raw/generated/gen_bggr_rgbthumb_orient6.dng");

QByteArray pngOf(QSize size, QColor colour) {
  QImage picture(size, QImage::Format_RGB32);
  picture.fill(colour);
  QByteArray bytes;
  QBuffer out(&bytes);
  out.open(QIODevice::WriteOnly);
  picture.save(&out, "PNG");
  return bytes;
}

class SwitchPicturesTest : public testing::EditorFixture {
 protected:
  SwitchPictures pictures{browser, QStringLiteral(BRUMELIN_LIBRARY)};
};

// Each kind of photo gives the largest picture at hand: a raw its camera's
// embedded preview (1024 x 768 in the kitchen raw, whose own pixels are
// 1200 x 900) turned as the raw is, an ordinary photo its thumbnail, a raw
// without a preview nothing, and a photo the browser holds a thumbnail of
// that one, without the file being read.
TEST_F(SwitchPicturesTest, GivesTheLargestPictureAtHandDecodedToRgba) {
  const QString cached = copy(kNoPreview, "cached.dng");
  browser.cacheThumbnail(cached, pngOf({40, 30}, Qt::red));
  const QString kitchenWithTile = copy(kKitchen, "tiled.dng");
  browser.cacheThumbnail(kitchenWithTile, pngOf({40, 30}, Qt::red));
  struct Case {
    const char* name;
    QString path;
    std::optional<QSize> size;
    StandInSource source;
  };
  const Case cases[] = {
      {"raw with an embedded preview", copy(kKitchen, "a.dng"), QSize(1024, 768),
       StandInSource::embeddedPreview},
      {"ordinary photo", copy(kOrdinary, "b.jpg"), QSize(160, 120), StandInSource::thumbnail},
      {"raw without a preview", copy(kNoPreview, "c.dng"), std::nullopt, {}},
      // A 256 x 192 bitmap preview in a raw stored turned (orientation 6):
      // upright, as the developed photo (768 x 1024) is.
      {"raw stored turned", copy(kTurned, "d.dng"), QSize(192, 256),
       StandInSource::embeddedPreview},
      // A raw without a preview has a tile made from its pixels.
      {"thumbnail in the browser", cached, QSize(40, 30), StandInSource::thumbnail},
      {"raw's preview over its tile", kitchenWithTile, QSize(1024, 768),
       StandInSource::embeddedPreview},
      {"not a photo at all", dir.filePath("shots/missing.arw"), std::nullopt, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFuture<std::optional<StandInPicture>> asked = pictures.pictureFor(c.path);
    ASSERT_TRUE(waitFor(asked));
    const std::optional<StandInPicture> picture = asked.result();
    ASSERT_EQ(picture.has_value(), c.size.has_value());
    if (!picture) continue;
    EXPECT_EQ(picture->path, c.path);
    EXPECT_EQ(QSize(picture->width, picture->height), *c.size);
    EXPECT_EQ(picture->pixels.size(), qsizetype(c.size->width()) * c.size->height() * 4);
    EXPECT_EQ(picture->source, c.source);
  }
}

TEST_F(SwitchPicturesTest, ALargePictureIsShrunkToTheLongestSideKept) {
  const std::optional<StandInPicture> picture =
      decodeStandIn(QStringLiteral("x.arw"), pngOf({4000, 1000}, Qt::blue), 2000);
  ASSERT_TRUE(picture);
  EXPECT_EQ(QSize(picture->width, picture->height), QSize(2000, 500));
  // RGBA: blue and opaque.
  EXPECT_EQ(picture->pixels.mid(0, 4), QByteArray("\x00\x00\xff\xff", 4));
}

// The editor's switch, with the engine's one context held by a job of the
// test's own, so that the load waits and what shows before it can be seen.
class StandInSwitchTest : public SwitchPicturesTest {
 protected:
  void SetUp() override {
    SwitchPicturesTest::SetUp();
    files = {copy(kLivingRoom, "a.arw"), copy(kKitchen, "b.dng"), copy(kTruncated, "c.dng")};
    openShots();
    ASSERT_TRUE(waitFor(sync.switchToFile(files[0])));
    shownBefore = *image.state().previewBuffer;
    gate.start();
    held = engine.withPhoto<void>(files[0], ImageNotifier::loadPreviewScale, {},
                                  [this](IsolateProcessor&) { return gate.future(); });
  }
  void TearDown() override {
    release();
    waitFor(held);
  }
  void release() {
    if (gate.future().isFinished()) return;
    gate.finish();
  }
  bool standInOf(const QString& path) {
    return testing::waitUntil(&image, &StateHolder::changed, [&] {
      return image.state().standIn && image.state().standIn->path == path;
    });
  }

  EditorSync sync{holders(), nullptr, &pictures};
  QStringList files;
  QByteArray shownBefore;
  QPromise<void> gate;
  QFuture<void> held;
};

TEST_F(StandInSwitchTest, ThePictureAtHandShowsUntilTheDevelopedPhotoReplacesIt) {
  QFuture<void> switched = sync.switchToFile(files[1]);
  ASSERT_TRUE(standInOf(files[1]));
  const ImageState& waiting = image.state();
  EXPECT_EQ(waiting.status, ImageLoadingStatus::loading);
  EXPECT_EQ(waiting.filePath, files[0]) << "the open photo stays the editor's until loaded";
  EXPECT_EQ(waiting.photoOnScreen(), files[1]);
  EXPECT_EQ(QSize(waiting.displayWidth(), waiting.displayHeight()), QSize(1024, 768));
  EXPECT_EQ(waiting.displayBuffer(), waiting.standIn->pixels);

  release();
  ASSERT_TRUE(waitFor(switched));
  const ImageState& developed = image.state();
  EXPECT_FALSE(developed.standIn);
  EXPECT_EQ(developed.filePath, files[1]);
  EXPECT_EQ(developed.status, ImageLoadingStatus::idle);
  EXPECT_EQ(QSize(developed.displayWidth(), developed.displayHeight()), QSize(300, 225));
  EXPECT_EQ(developed.displayBuffer(), developed.previewBuffer);
}

// The truncated raw's preview reads fine but the raw does not load: its
// picture shows while it loads, then the photo that was open comes back,
// under the error.
TEST_F(StandInSwitchTest, AFailedLoadPutsThePhotoThatWasOpenBackOnScreen) {
  QFuture<void> switched = sync.switchToFile(files[2]);
  ASSERT_TRUE(standInOf(files[2]));
  release();
  ASSERT_TRUE(waitFor(switched));
  const ImageState& after = image.state();
  EXPECT_FALSE(after.standIn);
  EXPECT_EQ(after.status, ImageLoadingStatus::error);
  EXPECT_EQ(after.photoOnScreen(), files[0]);
  EXPECT_EQ(after.displayBuffer(), shownBefore);
}

}  // namespace
}  // namespace brumelin::app
