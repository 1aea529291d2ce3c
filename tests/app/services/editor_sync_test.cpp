#include "services/editor_sync.h"

#include <QElapsedTimer>

#include "editor_fixture.h"

namespace brumelin::app {
namespace {

using testing::waitFor;

class EditorSyncTest : public testing::EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    files = {copy(kKitchen, "a.dng"), copy(kLivingRoom, "b.arw"), copy(kKitchen, "c.dng")};
    openShots();
    // The tests use one index for both the browser and this list, so the two must have the same
    // order.
    ASSERT_EQ(browser.state().files, files);
  }
  void switchTo(int index) {
    // The browser's selection moves first and the editor follows, so afterwards the selected file
    // and the open file are the same.
    browser.selectFile(index);
    ASSERT_TRUE(waitFor(sync.switchToFile(files[index])));
    ASSERT_EQ(image.state().filePath, files[index]);
  }

  EditorSync sync{holders()};
  QStringList files;
};

TEST_F(EditorSyncTest, SwitchingCarriesEachFilesSettingsButNotItsHistory) {
  switchTo(0);
  edit.updateExposure(1.5);
  ASSERT_TRUE(waitFor(image.refreshPreview(edit.state().params)));
  // Kept to compare with the render after coming back: equal bytes mean the stored exposure
  // reached the engine, not just the editor's state.
  const QByteArray brighter = *image.state().previewBuffer;
  switchTo(1);
  EXPECT_EQ(edit.state().params, EditParams{});
  EXPECT_FALSE(edit.state().canUndo());
  switchTo(0);
  EXPECT_EQ(edit.state().params.exposure, 1.5);
  EXPECT_FALSE(edit.state().canUndo());
  EXPECT_EQ(*image.state().previewBuffer, brighter) << "rendered with the file's own settings";
}

// A photo that fails to load leaves the previous one on screen, and the
// editor is entirely that photo's again: its file, settings and history.
TEST_F(EditorSyncTest, AFailedSwitchGivesTheEditorBackToThePhotoOnScreen) {
  const QString broken = copy(kTruncated, "broken.dng");
  switchTo(0);
  edit.updateExposure(1.5);
  edit.updateContrast(20);
  const EditState before = edit.state();

  edit.setParamsForFile(broken, EditParams{}.copyWith({.saturation = -60}));
  ASSERT_TRUE(waitFor(sync.switchToFile(broken)));
  EXPECT_EQ(image.state().filePath, files[0]);
  EXPECT_EQ(image.state().status, ImageLoadingStatus::error);
  EXPECT_EQ(edit.state(), before);
  EXPECT_EQ(edit.currentFilePath(), files[0]);

  // The next edit is the shown photo's, and nothing goes to the broken one.
  edit.updateExposure(0.5);
  ASSERT_TRUE(waitFor(image.refreshPreview(edit.state().params)));
  edit.saveCurrentFile();
  EXPECT_EQ(edit.cachedParamsFor(files[0])->exposure, 0.5);
  EXPECT_EQ(edit.cachedParamsFor(broken)->saturation, -60);
  edit.undo();
  EXPECT_EQ(edit.state().params, before.params) << "its history came back with it";
}

// Arrowing on: the photo passed on the way comes on screen, the last one
// fails; the editor is the one on screen's, not the failed one's.
TEST_F(EditorSyncTest, AFailedSwitchAfterAnotherGivesTheEditorToThePhotoOnScreen) {
  const QString broken = copy(kTruncated, "broken.dng");
  switchTo(0);
  edit.setParamsForFile(files[1], EditParams{}.copyWith({.contrast = 30}));
  edit.setParamsForFile(broken, EditParams{}.copyWith({.saturation = -60}));
  QFuture<void> passed = sync.switchToFile(files[1]);
  QFuture<void> last = sync.switchToFile(broken);
  ASSERT_TRUE(waitFor(passed) && waitFor(last));
  EXPECT_EQ(edit.currentFilePath(), image.state().filePath);
  EXPECT_EQ(edit.state().params, edit.paramsForFile(*image.state().filePath));
  EXPECT_NE(edit.state().params.saturation, -60);
}

// Keys typed faster than the pause: the first switch loads at once, the
// ones in between never load, the last loads once the keys stop; each
// switch's settings are swapped all the same.
TEST_F(EditorSyncTest, SwitchesInARunOfKeysLoadOnlyTheFirstAndTheLast) {
  int loads = 0;
  const auto timeLoad = [&loads](const std::function<QFuture<void>()>& load) {
    ++loads;
    return load();
  };
  QStringList opened;
  QObject::connect(&image, &StateHolder::changed, [&] {
    if (image.state().filePath && !opened.contains(*image.state().filePath))
      opened << *image.state().filePath;
  });
  QList<QFuture<void>> switches;
  for (const QString& path : files) switches << sync.loadFile(path, timeLoad);
  EXPECT_EQ(edit.currentFilePath(), files.last());
  for (const QFuture<void>& done : switches) ASSERT_TRUE(waitFor(done));
  EXPECT_EQ(loads, 2);
  EXPECT_EQ(opened, QStringList({files.first(), files.last()}));
  EXPECT_EQ(image.state().filePath, files.last());
  EXPECT_EQ(image.state().status, ImageLoadingStatus::idle);
}

// Once a load has been timed faster than the pause, the engine keeps up with
// the keys: every switch of a run loads at once, and the last one is shown.
TEST_F(EditorSyncTest, SwitchesLoadAtOnceWhenPhotosLoadFasterThanThePause) {
  sync.setKeyRepeatPause(std::chrono::seconds(10));
  switchTo(0);
  int loads = 0;
  const auto timeLoad = [&loads](const std::function<QFuture<void>()>& load) {
    ++loads;
    return load();
  };
  QElapsedTimer took;
  took.start();
  QList<QFuture<void>> switches;
  for (const QString& path : files.mid(1)) switches << sync.loadFile(path, timeLoad);
  for (const QFuture<void>& done : switches) ASSERT_TRUE(waitFor(done));
  EXPECT_EQ(loads, files.size() - 1);
  EXPECT_LT(took.elapsed(), 10000) << "no switch waited for the pause";
  EXPECT_EQ(image.state().filePath, files.last());
  EXPECT_EQ(edit.currentFilePath(), files.last());
}

TEST_F(EditorSyncTest, EditsSpreadToTheMultiSelectionButSwitchesDoNot) {
  switchTo(0);
  browser.toggleMultiSelect(2);
  // The open file counts as part of the selection, so one toggle makes two files.
  ASSERT_EQ(browser.state().multiSelected, QStringList({files[0], files[2]}));
  edit.updateContrast(30);
  EXPECT_EQ(edit.cachedParamsFor(files[2]), edit.state().params);
  EXPECT_FALSE(edit.cachedParamsFor(files[1])) << "not selected";

  // Opening another file with the selection still in place changes the
  // current settings, which must not overwrite the selected files.
  edit.setParamsForFile(files[1], EditParams{}.copyWith({.saturation = -40}));
  // Called directly and not through switchTo, which would first change the browser's selection.
  ASSERT_TRUE(waitFor(sync.switchToFile(files[1])));
  EXPECT_EQ(edit.cachedParamsFor(files[2])->contrast, 30);
  EXPECT_EQ(edit.state().params.saturation, -40);
}

TEST_F(EditorSyncTest, EditsWithNothingOpenStayWithTheEditor) {
  // Files are selected in the browser, but no photo is opened in the editor. Edits made now belong
  // to no file, so the selected ones must stay without stored settings.
  browser.selectFile(0);
  browser.toggleMultiSelect(2);
  ASSERT_EQ(browser.state().multiSelected.size(), 2);
  edit.resetAll();
  edit.updateContrast(30);
  EXPECT_FALSE(edit.cachedParamsFor(files[0]));
  EXPECT_FALSE(edit.cachedParamsFor(files[2]));
}

TEST_F(EditorSyncTest, PerPhotoAutoEnhanceStoresEachResultAndRestoresTheOpenPhoto) {
  switchTo(0);
  const QByteArray before = *image.state().previewBuffer;
  browser.toggleMultiSelect(1);
  EXPECT_EQ(EditorSync::startedText(int(browser.state().multiSelected.size())),
            "Auto-enhancing 2 selected photos…");
  const QFuture<int> treated = sync.batchAutoEnhance();
  ASSERT_TRUE(waitFor(treated));
  EXPECT_EQ(treated.result(), 2);
  EXPECT_EQ(EditorSync::appliedText(treated.result()), "Auto applied to 2 photos");

  const std::optional<EditParams> first = edit.cachedParamsFor(files[0]);
  const std::optional<EditParams> second = edit.cachedParamsFor(files[1]);
  ASSERT_TRUE(first && second);
  EXPECT_NE(*first, *second) << "each photo is analysed on its own";
  EXPECT_NE(first->toneCurve, CurvePoints{}) << "with the automatic lift curve";
  EXPECT_FALSE(edit.cachedParamsFor(files[2]));
  // The open photo's result became current in one step, and it is back in the engine.
  EXPECT_EQ(edit.state().params, *first);
  EXPECT_EQ(edit.state().undoStack.size(), 1);
  EXPECT_EQ(image.state().filePath, files[0]);
  EXPECT_NE(*image.state().previewBuffer, before);
}

TEST_F(EditorSyncTest, SharedAutoEnhanceGivesTheOpenPhotosResultToTheWholeFolder) {
  switchTo(1);
  EXPECT_EQ(EditorSync::startedText(1), "Auto-enhancing…");
  const QFuture<int> treated = sync.batchAutoEnhance();
  ASSERT_TRUE(waitFor(treated));
  EXPECT_EQ(treated.result(), 3);
  EXPECT_NE(edit.state().params, EditParams{});
  for (const QString& file : files)
    EXPECT_EQ(edit.paramsForFile(file), edit.state().params) << file.toStdString();
}

TEST_F(EditorSyncTest, AFailingPhotoFailsTheBatchAfterTheOpenPhotoIsBack) {
  const QString broken = copy(kTruncated, "d.dng");
  openShots();
  // The list from SetUp lacks the fourth file and has to be read again before indexes are used.
  files = browser.state().files;
  switchTo(0);
  const QByteArray before = *image.state().previewBuffer;
  browser.toggleMultiSelect(3);
  ASSERT_EQ(browser.state().files[3], broken);
  // The error of the one bad photo comes out through the returned future, and the checks below
  // need the run to have ended by then.
  const QString error = testing::failureOf(sync.batchAutoEnhance());
  EXPECT_TRUE(error.startsWith("brumelin_load_arw failed")) << error.toStdString();
  EXPECT_EQ(EditorSync::failedText("x"), "Auto failed: x");
  EXPECT_EQ(image.state().filePath, files[0]);
  ASSERT_TRUE(waitFor(image.refreshPreview()));
  EXPECT_NE(*image.state().previewBuffer, before) << "rendered with its auto result";
  EXPECT_EQ(image.state().imageWidth, 300) << "the open photo, not the last one loaded";
}

}  // namespace
}  // namespace brumelin::app
