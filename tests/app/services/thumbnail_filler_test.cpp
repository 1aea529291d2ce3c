#include "services/thumbnail_filler.h"

#include <QTemporaryDir>

#include "providers/file_browser_provider.h"
#include "providers/processor_provider.h"
#include "qt_test_support.h"
#include "sample_photos.h"

namespace brumelin::app {
namespace {

using testing::resultOf;
using testing::waitFor;
using testing::waitUntil;

bool isJpeg(const QByteArray& bytes) { return bytes.startsWith("\xFF\xD8"); }

// Sample photos copied into a folder of their own, opened in a browser,
// with a worker on the real engine.
class ThumbnailFillerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::pair<const char*, const char*> photos[] = {
        {"jpeg/sony_dsc-hx5v_gps.jpg", "a_hx5v.jpg"},
        {"raw/generated/gen_livingroom_sony_synthetic.arw", "b_livingroom_synthetic.arw"},
        {"raw/bad/empty_zero_bytes.nef", "c_empty.nef"},
        {"raw/bad/exiftool_sigma_dp2_stripped.x3f", "d_unsupported.dng"},
    };
    for (const auto& [photo, name] : photos)
      ASSERT_TRUE(QFile::copy(testing::samplePhoto(photo), folder_.filePath(name))) << name;
    browser_.openDirectory(folder_.path());
    ASSERT_TRUE(
        waitUntil(&browser_, &StateHolder::changed, [&] { return !browser_.state().isScanning; }));
    files_ = browser_.state().files;
    ASSERT_EQ(files_.size(), 4);
  }
  void TearDown() override {
    waitFor(engine_.dispose());
    // The browser remembers the folder in the background.
    EXPECT_TRUE(resultOf(
        resultOf(safePrefs(settingsFolder_.filePath("settings.json")))->setString("flush", "1")));
  }

  QTemporaryDir settingsFolder_;
  QTemporaryDir folder_;
  FileBrowserNotifier browser_{settingsAt(settingsFolder_.filePath("settings.json"))};
  ProcessorService engine_{std::make_unique<IsolateProcessor>(QStringLiteral(BRUMELIN_LIBRARY))};
  QStringList files_;
};

TEST_F(ThumbnailFillerTest, EveryFileGetsAnEntryEmptyWhenTheEngineHasNone) {
  ThumbnailFiller filler(browser_, engine_);
  QSignalSpy finished(&filler, &ThumbnailFiller::finished);
  filler.start();
  EXPECT_TRUE(filler.isRunning());
  ASSERT_TRUE(finished.wait(120000));
  EXPECT_FALSE(filler.isRunning());
  EXPECT_TRUE(engine_.isStarted());

  const QHash<QString, QByteArray>& cache = browser_.state().thumbnailCache;
  ASSERT_EQ(cache.size(), 4);
  EXPECT_TRUE(isJpeg(cache.value(files_[0])));
  EXPECT_TRUE(isJpeg(cache.value(files_[1])));
  EXPECT_TRUE(cache.value(files_[2]).isEmpty());
  EXPECT_TRUE(cache.value(files_[3]).isEmpty());
}

// Files that crash the raw decoder or claim gigapixels cost their own
// thumbnail only: the pass goes on, and the photo after them gets its own.
TEST_F(ThumbnailFillerTest, GoesOnPastFilesMadeToBreakTheDecoders) {
  QTemporaryDir hostile;
  const std::pair<const char*, const char*> photos[] = {
      {"hostile/decoder_model_name_overflow.dng", "a_model_name.dng"},
      {"hostile/decoder_preview_overflow.dng", "b_preview.dng"},
      {"hostile/jpeg_claims_30000x30000.jpg", "c_claims.jpg"},
      {"raw/generated/gen_livingroom_sony_synthetic.arw", "d_after.arw"},
  };
  for (const auto& [photo, name] : photos)
    ASSERT_TRUE(QFile::copy(testing::samplePhoto(photo), hostile.filePath(name))) << name;
  browser_.openDirectory(hostile.path());
  ASSERT_TRUE(waitUntil(&browser_, &StateHolder::changed, [&] {
    const FileBrowserState& state = browser_.state();
    return !state.isScanning && state.files.size() == 4 &&
           state.files.first().startsWith(hostile.path());
  }));
  const QStringList files = browser_.state().files;

  ThumbnailFiller filler(browser_, engine_);
  QSignalSpy finished(&filler, &ThumbnailFiller::finished);
  filler.start();
  ASSERT_TRUE(finished.wait(120000));
  const QHash<QString, QByteArray>& cache = browser_.state().thumbnailCache;
  for (const QString& file : files) EXPECT_TRUE(cache.contains(file)) << file.toStdString();
  EXPECT_TRUE(cache.value(files[0]).isEmpty());
  EXPECT_TRUE(cache.value(files[2]).isEmpty());
  EXPECT_TRUE(isJpeg(cache.value(files[3])));
}

TEST_F(ThumbnailFillerTest, FilesAlreadyCachedAreNotAskedForAgain) {
  browser_.cacheThumbnail(files_[0], "kept");
  browser_.cacheThumbnail(files_[1], {});
  ThumbnailFiller filler(browser_, engine_);
  QSignalSpy finished(&filler, &ThumbnailFiller::finished);
  filler.start();
  ASSERT_TRUE(finished.wait(120000));
  EXPECT_EQ(browser_.state().thumbnailCache.value(files_[0]), QByteArray("kept"));
  EXPECT_TRUE(browser_.state().thumbnailCache.value(files_[1]).isEmpty());
  EXPECT_EQ(browser_.state().thumbnailCache.size(), 4);
}

TEST_F(ThumbnailFillerTest, AFillerThatGoesStopsFilling) {
  auto filler = std::make_unique<ThumbnailFiller>(browser_, engine_);
  filler->start();
  filler.reset();  // while the worker starts
  ASSERT_TRUE(waitFor(engine_.initialize()));
  // A request the filler sent once the worker was up would be answered first.
  EXPECT_TRUE(resultOf(engine_.extractThumbnail(files_[0])).has_value());
  EXPECT_TRUE(browser_.state().thumbnailCache.isEmpty());
}

TEST_F(ThumbnailFillerTest, AWorkerThatCannotStartLeavesTheFilesUnmarked) {
  // Marking them as having no thumbnail would keep them from being asked for
  // once an engine works again.
  ProcessorService broken{
      std::make_unique<IsolateProcessor>(QStringLiteral("/nonexistent/libbrumelin.so"))};
  ThumbnailFiller filler(browser_, broken);
  QSignalSpy finished(&filler, &ThumbnailFiller::finished);
  filler.start();
  ASSERT_TRUE(finished.wait(120000));
  EXPECT_FALSE(filler.isRunning());
  EXPECT_TRUE(browser_.state().thumbnailCache.isEmpty());
}

}  // namespace
}  // namespace brumelin::app
