#include "providers/side_by_side_provider.h"

#include "editor_fixture.h"

namespace brumelin::app {
namespace {

using testing::waitFor;

class SideBySideNotifierTest : public testing::EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    files = {copy(kKitchen, "a.dng"), copy(kLivingRoom, "b.arw"), copy(kTruncated, "c.dng")};
    openShots();
  }
  bool bothSettled() {
    return testing::waitUntil(&sideBySide, &StateHolder::changed, [&] {
      for (const ComparedPhoto& photo : sideBySide.state().photos)
        if (!photo.preview && !photo.errorMessage) return false;
      return true;
    });
  }

  SideBySideNotifier sideBySide{engine, image, edit};
  QStringList files;
};

// Each photo is developed with its own settings, one that cannot be loaded
// says why, and the engine's one context holds the editor's photo again for
// the editor's next render.
TEST_F(SideBySideNotifierTest, RendersEachWithItsSettingsAndGivesTheEngineBackToTheEditor) {
  openInEditor(files[0]);
  const EditParams darker = EditParams{}.copyWith({.exposure = -2});
  edit.setParamsForFile(files[1], darker);
  ASSERT_TRUE(waitFor(image.refreshPreview(edit.state().params)));
  const QByteArray openPreview = *image.state().previewBuffer;

  sideBySide.show(files[1], files[2]);
  ASSERT_TRUE(bothSettled());
  const ComparedPhoto& left = sideBySide.state().photos[0];
  const ComparedPhoto& right = sideBySide.state().photos[1];
  ASSERT_TRUE(left.preview);
  EXPECT_EQ(QSize(left.preview->width, left.preview->height), QSize(300, 200));
  EXPECT_FALSE(right.preview);
  ASSERT_TRUE(right.errorMessage);
  EXPECT_FALSE(right.errorMessage->isEmpty());

  // The darker settings went with the left photo only.
  ProcessorService plain{std::make_unique<IsolateProcessor>(QStringLiteral(BRUMELIN_LIBRARY))};
  ImageNotifier reference{plain};
  ASSERT_TRUE(waitFor(reference.loadImage(files[1])));
  EXPECT_NE(left.preview->pixels, *reference.state().previewBuffer);
  ASSERT_TRUE(waitFor(reference.refreshPreview(darker)));
  EXPECT_EQ(left.preview->pixels, *reference.state().previewBuffer);

  ASSERT_TRUE(waitFor(image.refreshPreview(edit.state().params)));
  EXPECT_EQ(*image.state().previewBuffer, openPreview) << "the open photo, not the last compared";
}

// The open photo's preview on screen is the one shown, edits and all; a
// render still on its way when the view is left is not published.
TEST_F(SideBySideNotifierTest, TakesTheOpenPhotosPreviewAndForgetsWhatComesAfterHiding) {
  openInEditor(files[0]);
  sideBySide.show(files[0], files[1]);
  const ComparedPhoto& open = sideBySide.state().photos[0];
  ASSERT_TRUE(open.preview);
  EXPECT_EQ(open.preview->pixels.constData(), image.state().previewBuffer->constData());
  // An edit of the open photo shows there once the editor has rendered it.
  ASSERT_TRUE(waitFor(image.refreshPreview(EditParams{}.copyWith({.exposure = 1}))));
  EXPECT_EQ(sideBySide.state().photos[0].preview->pixels.constData(),
            image.state().previewBuffer->constData());

  sideBySide.show(files[1], files[0]);
  sideBySide.hide();
  QSignalSpy changes(&sideBySide, &StateHolder::changed);
  ASSERT_TRUE(waitFor(image.refreshPreview(edit.state().params)));  // after the render, in order
  EXPECT_EQ(changes.count(), 0);
  EXPECT_FALSE(sideBySide.state().isShown);
}

}  // namespace
}  // namespace brumelin::app
