#include "services/thumbnail_filler.h"

#include <QTemporaryDir>
#include <QTest>

#include "providers/file_browser_provider.h"
#include "providers/processor_provider.h"
#include "qt_test_support.h"
#include "sample_photos.h"
#include "temporary_cache_home.h"
#include "temporary_data_home.h"
#include "utils/thumbnail_cache.h"

namespace brumelin::app {
namespace {

using testing::resultOf;
using testing::waitFor;
using testing::waitUntil;

bool isPng(const QByteArray& bytes) { return bytes.startsWith("\x89PNG"); }

// Sample photos (relative path, name in the folder) copied into a folder.
template <size_t N>
void copyPhotos(const std::pair<const char*, const char*> (&photos)[N],
                const QTemporaryDir& folder) {
  for (const auto& [photo, name] : photos)
    ASSERT_TRUE(QFile::copy(testing::samplePhoto(photo), folder.filePath(name))) << name;
}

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
    copyPhotos(photos, folder_);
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

  // The folders are declared before the browser that uses them, so they are destroyed after it.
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
  // Thumbnails are made on the engine pool: the editor's worker stays free.
  EXPECT_FALSE(engine_.isStarted());

  const QHash<QString, QByteArray>& cache = browser_.state().thumbnailCache;
  ASSERT_EQ(cache.size(), 4);
  EXPECT_TRUE(isPng(cache.value(files_[0])));
  EXPECT_TRUE(isPng(cache.value(files_[1])));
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
  copyPhotos(photos, hostile);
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
  EXPECT_TRUE(isPng(cache.value(files[3])));
}

TEST_F(ThumbnailFillerTest, FilesAlreadyCachedAreNotAskedForAgain) {
  // These bytes are no JPEG, so a new request would visibly replace them. The second file has a
  // thumbnail, as the first test shows, so its empty entry staying empty proves that an empty
  // entry counts as cached.
  browser_.cacheThumbnail(files_[0], "kept");
  browser_.cacheThumbnail(files_[1], {});
  ThumbnailFiller filler(browser_, engine_);
  QSignalSpy finished(&filler, &ThumbnailFiller::finished);
  filler.start();
  ASSERT_TRUE(finished.wait(120000));
  EXPECT_EQ(browser_.state().thumbnailCache.value(files_[0]), QByteArray("kept"));
  EXPECT_TRUE(browser_.state().thumbnailCache.value(files_[1]).isEmpty());
  // The two files without an entry were still handled.
  EXPECT_EQ(browser_.state().thumbnailCache.size(), 4);
}

TEST_F(ThumbnailFillerTest, AFillerThatGoesStopsFilling) {
  auto filler = std::make_unique<ThumbnailFiller>(browser_, engine_);
  filler->start();
  filler.reset();  // while its first requests are out
  // Requests the filler sent are answered before this one, queued after them;
  // a filler still there would publish them within a few tenths of a second.
  EXPECT_TRUE(resultOf(engine_.extractThumbnail(files_[0])).has_value());
  QTest::qWait(300);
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

// --- Through the desktop's thumbnail cache ---------------------------------

QImage pixelsOf(const QByteArray& png) {
  return QImage::fromData(png).convertToFormat(QImage::Format_RGB32);
}

// A folder filled twice, as two runs of the program would: the second run
// finds the first one's entries.
class CachedFillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::pair<const char*, const char*> photos[] = {
        {"jpeg/sony_dsc-hx5v_gps.jpg", "a.jpg"},
        {"raw/generated/gen_livingroom_sony_synthetic.arw", "b.arw"},
        {"raw/generated/gen_grbg_12bit_nopreview.dng", "c_nopreview.dng"},
        {"raw/bad/empty_zero_bytes.nef", "d_empty.nef"},
    };
    copyPhotos(photos, folder_);
  }

  // One run: a browser and an engine of its own, filled to the end.
  QHash<QString, QByteArray> fill(int poolThreads = 2) {
    QTemporaryDir settings;
    FileBrowserNotifier browser(settingsAt(settings.filePath("settings.json")));
    ProcessorService engine(std::make_unique<IsolateProcessor>(QStringLiteral(BRUMELIN_LIBRARY)),
                            poolThreads);
    browser.openDirectory(folder_.path());
    EXPECT_TRUE(waitUntil(&browser, &StateHolder::changed,
                          [&] { return browser.state().files.size() == 4; }));
    ThumbnailFiller filler(browser, engine);
    QSignalSpy finished(&filler, &ThumbnailFiller::finished);
    filler.start();
    EXPECT_TRUE(finished.wait(120000));
    waitFor(engine.dispose());
    return browser.state().thumbnailCache;
  }
  QString file(const char* name) const { return folder_.filePath(name); }
  QString entryOf(const char* name) const {
    return cacheEntryPath(file(name), ThumbnailSize::large);
  }

  testing::TemporaryCacheHome cacheHome_;
  QTemporaryDir folder_;
};

TEST_F(CachedFillTest, ASecondRunReadsTheFirstRunsEntriesPixelForPixel) {
  const QHash<QString, QByteArray> fresh = fill();
  for (const char* name : {"a.jpg", "b.arw", "c_nopreview.dng"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(isPng(fresh.value(file(name))));
    EXPECT_EQ(std::max(pixelsOf(fresh.value(file(name))).width(),
                       pixelsOf(fresh.value(file(name))).height()),
              256);
    EXPECT_EQ(readCacheEntry(entryOf(name), *stampOf(file(name))), fresh.value(file(name)));
  }
  // A file with no picture has an empty entry in the browser and none on disk.
  EXPECT_TRUE(fresh.value(file("d_empty.nef")).isEmpty());
  EXPECT_FALSE(QFile::exists(entryOf("d_empty.nef")));

  // The entry stands for the picture: one put there (as another program
  // might) is what the next run shows, without the engine making its own.
  QImage marked(256, 171, QImage::Format_RGB32);
  marked.fill(qRgb(10, 200, 30));
  ASSERT_TRUE(writeCacheEntry(
      entryOf("b.arw"), encodeCacheEntry(marked, ThumbnailSize::large, *stampOf(file("b.arw")))));
  const QHash<QString, QByteArray> cached = fill();
  EXPECT_EQ(pixelsOf(cached.value(file("b.arw"))), marked);
  for (const char* name : {"a.jpg", "c_nopreview.dng"})
    EXPECT_EQ(pixelsOf(cached.value(file(name))), pixelsOf(fresh.value(file(name)))) << name;
}

TEST_F(CachedFillTest, StaleAndDamagedEntriesAreMadeAgainAndReplaced) {
  const QHash<QString, QByteArray> fresh = fill();
  // a.jpg changed since (a later modification time); b.arw's entry damaged.
  QFile photo(file("a.jpg"));
  ASSERT_TRUE(photo.open(QIODevice::ReadWrite));
  ASSERT_TRUE(photo.setFileTime(QDateTime::currentDateTime().addSecs(3600),
                                QFileDevice::FileModificationTime));
  photo.close();
  testing::writeFile(entryOf("b.arw"), fresh.value(file("b.arw")).left(100));

  const QHash<QString, QByteArray> again = fill();
  for (const char* name : {"a.jpg", "b.arw"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(pixelsOf(again.value(file(name))), pixelsOf(fresh.value(file(name))));
    EXPECT_EQ(readCacheEntry(entryOf(name), *stampOf(file(name))), again.value(file(name)));
  }
  EXPECT_EQ(QImage(entryOf("a.jpg")).text("Thumb::MTime"),
            QString::number(QFileInfo(file("a.jpg")).lastModified().toSecsSinceEpoch()));
}

TEST_F(CachedFillTest, AnUnwritableCacheStillFillsTheTiles) {
  testing::writeFile(cacheHome_.thumbnails(), "a file where the cache folder should be");
  const QHash<QString, QByteArray> filled = fill();
  for (const char* name : {"a.jpg", "b.arw", "c_nopreview.dng"})
    EXPECT_TRUE(isPng(filled.value(file(name)))) << name;
  EXPECT_TRUE(QFileInfo(cacheHome_.thumbnails()).isFile());
}

TEST_F(CachedFillTest, APhotoDeletedInTheBrowserTakesItsEntriesWithIt) {
  testing::TemporaryDataHome trash;  // where the deleted photo goes
  fill();
  ASSERT_TRUE(QFile::exists(entryOf("a.jpg")));
  QTemporaryDir settings;
  FileBrowserNotifier browser(settingsAt(settings.filePath("settings.json")));
  browser.openDirectory(folder_.path());
  ASSERT_TRUE(waitUntil(&browser, &StateHolder::changed,
                        [&] { return browser.state().files.size() == 4; }));
  EXPECT_EQ(resultOf(browser.deleteFiles({file("a.jpg")})), 1);
  EXPECT_FALSE(QFile::exists(entryOf("a.jpg")));
  EXPECT_TRUE(QFile::exists(entryOf("b.arw")));
}

// --- Order: the tiles on screen first ----------------------------------------

// A folder of raws without previews, each made from its own pixels (long
// enough for every answer to come on its own), filled by a pool of one
// thread so that the order of the answers is the order of the requests.
class FillOrderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 8; ++i)
      ASSERT_TRUE(QFile::copy(testing::samplePhoto("raw/real/blackmagic_pocket4k_cinemadng.dng"),
                              folder_.filePath(QStringLiteral("f%1.dng").arg(i))));
    browser_.openDirectory(folder_.path());
    ASSERT_TRUE(waitUntil(&browser_, &StateHolder::changed,
                          [&] { return browser_.state().files.size() == 8; }));
    files_ = browser_.state().files;
    connect();
  }
  void TearDown() override { waitFor(engine_.dispose()); }
  // Each publication's new entries, in order.
  void connect() {
    QObject::connect(&browser_, &StateHolder::changed, [this] {
      for (const QString& path : files_)
        if (browser_.state().thumbnailCache.contains(path) && !batchOf_.contains(path))
          batchOf_.insert(path, batches_);
      ++batches_;
    });
  }

  testing::TemporaryCacheHome cacheHome_;
  QTemporaryDir settings_;
  QTemporaryDir folder_;
  FileBrowserNotifier browser_{settingsAt(settings_.filePath("settings.json"))};
  ProcessorService engine_{std::make_unique<IsolateProcessor>(QStringLiteral(BRUMELIN_LIBRARY)), 1};
  QStringList files_;
  QHash<QString, int> batchOf_;
  int batches_ = 0;
};

TEST_F(FillOrderTest, TilesOnScreenComeFirstAndScrollingPutsTheNewOnesAhead) {
  ThumbnailFiller filler(browser_, engine_);
  filler.showFirst({files_[6], files_[7]});
  QSignalSpy finished(&filler, &ThumbnailFiller::finished);
  bool scrolled = false;
  QObject::connect(&browser_, &StateHolder::changed, [&] {
    // Scrolled once the first screen is in: the next files are now f3 and f4.
    if (!scrolled && browser_.state().thumbnailCache.contains(files_[7])) {
      scrolled = true;
      filler.showFirst({files_[3], files_[4]});
    }
  });
  filler.start();
  ASSERT_TRUE(finished.wait(120000));
  ASSERT_EQ(batchOf_.size(), 8);
  for (int other : {0, 1, 2, 3, 4, 5}) {
    EXPECT_LE(batchOf_[files_[6]], batchOf_[files_[other]]) << other;
    EXPECT_LE(batchOf_[files_[7]], batchOf_[files_[other]]) << other;
  }
  // Requests already out when the view moved go on; then f3 and f4, ahead
  // of f2 and f5 that come before and after them in the list.
  for (int onScreen : {3, 4})
    for (int later : {2, 5})
      EXPECT_LE(batchOf_[files_[onScreen]], batchOf_[files_[later]]) << onScreen << " " << later;
}

}  // namespace
}  // namespace brumelin::app
