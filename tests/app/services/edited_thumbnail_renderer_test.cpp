/*
 * Checks the scaling of RGBA pixels to a thumbnail and the rendering of thumbnails that show each
 * file's edit settings. Finished thumbnails land in the browser's editedThumbnailCache under the
 * file's path, and that is where the tests look for them. A run loads other files into the engine
 * the editor uses, so the tests also check that the open photo is back afterwards. The photos are
 * copies of samples in a temporary folder.
 */
#include "services/edited_thumbnail_renderer.h"

#include "editor_fixture.h"
#include "utils/thumbnail_cache.h"

namespace brumelin::app {
namespace {

using testing::waitFor;

TEST(DecodeRgbaToThumbnail, LongerSideAtMost240) {
  struct Case {
    int width, height;
    QSize expected;
  };
  // The longer side is brought down to 240 and the other follows: 6000x4000 becomes 240x160.
  // Smaller pictures such as 200x100 are not enlarged. For 2000x3 the short side would come to
  // 0.36 pixels, so it is held at 1.
  const Case cases[] = {
      {6000, 4000, {240, 160}}, {4000, 6000, {160, 240}}, {200, 100, {200, 100}},
      {240, 240, {240, 240}},   {2000, 3, {240, 1}},      {1000, 1, {240, 1}},
  };
  for (const Case& c : cases) {
    QByteArray pixels;
    for (int i = 0; i < c.width * c.height; ++i) pixels.append("\x5A\x40\x20\xFF", 4);
    const QImage thumbnail = decodeRgbaToThumbnail(pixels, c.width, c.height);
    EXPECT_EQ(thumbnail.size(), c.expected) << c.width << "x" << c.height;
    // All pixels have the same colour, so scaling cannot alter it and the corner shows that the
    // channels were read in the right order.
    EXPECT_EQ(thumbnail.pixel(0, 0), qRgb(0x5A, 0x40, 0x20));
  }
  // A 2x2 picture needs 2 * 2 * 4 = 16 bytes, and only 10 are given.
  EXPECT_TRUE(decodeRgbaToThumbnail(QByteArray(10, 0), 2, 2).isNull()) << "buffer too short";
  EXPECT_TRUE(decodeRgbaToThumbnail({}, 0, 0).isNull());
}

class RendererTest : public testing::EditorFixture {
 protected:
  EditedThumbnailRenderer renderer{holders()};
};

TEST_F(RendererTest, RendersEachFileWithItsSettingsAndPutsTheOpenPhotoBack) {
  const QString open = copy(kKitchen, "a.dng");
  const QString dark = copy(kKitchen, "b.dng");
  const QString broken = copy(kTruncated, "c.dng");
  const QString plain = copy(kLivingRoom, "d.arw");
  openShots();
  browser.selectFile(0);
  openInEditor(open);
  edit.updateExposure(1.0);  // current, not yet saved for the file
  // Renders the unsaved exposure first, so that openPreview is the picture the run has to bring
  // back.
  ASSERT_TRUE(waitFor(image.refreshPreview(edit.state().params)));
  const QByteArray openPreview = *image.state().previewBuffer;
  edit.setParamsForFile(dark, EditParams{}.copyWith({.exposure = -2.0}));

  QFuture<void> run = renderer.renderEditedThumbnails({open, dark, broken, plain});
  EXPECT_TRUE(renderer.isRenderingEditedThumbnails());
  // The first run cannot have ended yet, so this call gets a finished future at once and starts
  // nothing.
  EXPECT_TRUE(renderer.renderEditedThumbnails({plain}).isFinished()) << "one run at a time";
  ASSERT_TRUE(waitFor(run));
  EXPECT_FALSE(renderer.isRenderingEditedThumbnails());

  const auto& cache = browser.state().editedThumbnailCache;
  // Four files less the broken one. The plain photo comes after it in the list, so a failure does
  // not end the run.
  EXPECT_EQ(QStringList(cache.keyBegin(), cache.keyEnd()).size(), 3);
  EXPECT_FALSE(cache.contains(broken));
  // The scale is 240 / 300 = 0.8, and 225 * 0.8 = 180.
  EXPECT_EQ(cache.value(open).size(), QSize(240, 180));  // 300x225 preview
  EXPECT_EQ(cache.value(plain).size(), QSize(240, 160));
  // Both are copies of the same sample, so only their exposure settings can explain the difference
  // in brightness.
  EXPECT_GT(testing::EditorFixture::meanGrey(cache.value(open)), 4 * meanGrey(cache.value(dark)));

  // The engine holds the open photo again, rendered with its current settings.
  EXPECT_EQ(image.state().filePath, open);
  EXPECT_EQ(*image.state().previewBuffer, openPreview);
  // The published state alone could be left over from before the run; a new render shows what the
  // engine really holds.
  ASSERT_TRUE(waitFor(image.refreshPreview()));
  EXPECT_EQ(*image.state().previewBuffer, openPreview);
}

TEST_F(RendererTest, CurrentPreviewBecomesTheThumbnailOfTheOpenPhotoOnly) {
  const QString open = copy(kKitchen, "a.dng");
  renderer.updateThumbFromCurrentPreview(open);
  EXPECT_TRUE(browser.state().editedThumbnailCache.isEmpty()) << "nothing open yet";
  openInEditor(open);
  // A path other than the open photo's is ignored, or the open picture would be stored under the
  // wrong file.
  renderer.updateThumbFromCurrentPreview(dir.filePath("shots/other.dng"));
  EXPECT_TRUE(browser.state().editedThumbnailCache.isEmpty());
  renderer.updateThumbFromCurrentPreview(open);
  EXPECT_EQ(browser.state().editedThumbnailCache.value(open).size(), QSize(240, 180));
}

// The desktop's thumbnail cache holds a file's own picture, which other
// programs show for it too: a thumbnail rendered with settings never goes there.
TEST_F(RendererTest, EditedThumbnailsNeverGoToTheDesktopsCache) {
  const QString photo = copy(kKitchen, "a.dng");
  openShots();
  edit.setParamsForFile(photo, EditParams{}.copyWith({.exposure = -2.0}));
  ASSERT_TRUE(waitFor(renderer.renderEditedThumbnails({photo})));
  // Without a thumbnail actually made, the check for absent cache files would prove nothing.
  ASSERT_TRUE(browser.state().editedThumbnailCache.contains(photo));
  openInEditor(photo);
  renderer.updateThumbFromCurrentPreview(photo);
  for (ThumbnailSize size : {ThumbnailSize::large, ThumbnailSize::xLarge})
    EXPECT_FALSE(QFile::exists(cacheEntryPath(photo, size)));
}

}  // namespace
}  // namespace brumelin::app
