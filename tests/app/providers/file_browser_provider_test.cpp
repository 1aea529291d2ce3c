/*
 * Drives the photo browser's state holder over real temporary folders, settings files and the
 * hashing engine, and checks the state it publishes. A base fixture supplies the folders and the
 * helpers that create files, build a browser and wait for a scan to end; two derived fixtures add
 * ratings and the duplicate search. The usual path is to put files in place, open the folder, act
 * on the browser by index and compare the paths and indices in its state. Scans, deletions,
 * settings writes and hashing finish after the calls that start them, so results are read only
 * after waiting on a future or on the changed signal.
 */
#include "providers/file_browser_provider.h"

#include <gmock/gmock.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QtConcurrent>
#include <functional>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "ffi/engine_test_support.h"
#include "providers/processor_provider.h"
#include "providers/rating_provider.h"
#include "qt_test_support.h"
#include "sample_photos.h"
#include "temporary_data_home.h"

namespace brumelin::app {
namespace {

using testing::failureOf;
using testing::FaultControls;
using testing::resultOf;
using testing::waitFor;
using testing::waitUntil;
using testing::writeFile;

using Action = std::function<void(FileBrowserNotifier&)>;

// Keeps every thread of the global pool busy, so that work started meanwhile
// waits in the queue until release.
class HeldThreadPool {
 public:
  // Starts one blocked task for each thread the pool may have, so nothing queued later finds a
  // free one. With a maximum of 8, eight tasks wait on a semaphore that begins at 0.
  HeldThreadPool() {
    for (int i = 0; i < QThreadPool::globalInstance()->maxThreadCount(); ++i)
      held_.append(QtConcurrent::run([this] { gate_.acquire(); }));
  }
  // Lets the threads go even when a failed assertion leaves the test early; otherwise the global
  // pool would stay blocked for the tests that follow.
  ~HeldThreadPool() { release(); }
  void release() {
    // One permit per held task wakes them all, and waiting for them ensures that none still uses
    // gate_ when it is destroyed. Clearing the list allows a second call: after an explicit
    // release, the destructor releases 0 permits and waits for nothing.
    gate_.release(int(held_.size()));
    for (QFuture<void>& f : held_) f.waitForFinished();
    held_.clear();
  }

 private:
  QSemaphore gate_;
  QList<QFuture<void>> held_;
};

// Gives each test its own photo folder, settings file and data home, so that tests share no files.
// The browser is not a member: each test decides when to build it, because what is already in the
// settings file at that moment decides which folder it reopens.
class FileBrowserTest : public ::testing::Test {
 protected:
  QString settingsPath() const { return settingsFolder_.filePath("settings.json"); }
  // Each browser made here uses the same settings file, so one built later in a test can pick up
  // what an earlier one stored.
  std::unique_ptr<FileBrowserNotifier> makeBrowser() const {
    return std::make_unique<FileBrowserNotifier>(settingsAt(settingsPath()));
  }
  // Empty files in the test folder; their full paths.
  QStringList addFiles(const QStringList& names, const QString& folder = {}) const {
    // An omitted folder means the fixture's own. The paths come back in the order of the names
    // given, which need not be the order in which the browser lists them. The single byte written
    // is no image: these files serve tests that need names and paths, not pixels.
    QStringList paths;
    for (const QString& name : names) {
      paths.append(QDir(folder.isEmpty() ? folder_.path() : folder).filePath(name));
      writeFile(paths.last(), "x");
    }
    return paths;
  }
  static void waitScanned(FileBrowserNotifier& browser) {
    // A fatal assertion returns only from the function it stands in, so after a timeout the
    // calling test goes on to its own checks. Such assertions need a function returning void,
    // which is why the wait hands nothing back.
    ASSERT_TRUE(
        waitUntil(&browser, &StateHolder::changed, [&] { return !browser.state().isScanning; }));
  }
  // Returns once the scan is over, so callers can use indices into the list at once. Opening also
  // sets the focus back to -1 but leaves the multi-selection, and tests that loop over cases rely
  // on both.
  static void open(FileBrowserNotifier& browser, const QString& folder) {
    browser.openDirectory(folder);
    waitScanned(browser);
  }
  // A browser on the test folder holding these files.
  std::unique_ptr<FileBrowserNotifier> browserWith(const QStringList& names) {
    // The files have to be there before the folder is opened, as the list holds what the scan
    // finds.
    addFiles(names);
    auto browser = makeBrowser();
    open(*browser, folder_.path());
    return browser;
  }

  // The folder is remembered in the background; the settings file must be
  // written before its folder goes.
  void TearDown() override {
    // The inner resultOf waits for the store and the outer one for the write. TearDown runs before
    // the fixture's members are destroyed, so the settings folder still exists here.
    EXPECT_TRUE(resultOf(resultOf(safePrefs(settingsPath()))->setString("flush", "1")));
  }

  testing::TemporaryDataHome dataHome_;  // deleted files go to its trash
  // Kept apart from the photo folder so that settings files never stand among the listed files.
  // Each QTemporaryDir removes its folder when it is destroyed.
  QTemporaryDir settingsFolder_;
  QTemporaryDir folder_;
};

TEST_F(FileBrowserTest, ListsThePhotosOfTheFolderInPathOrder) {
  // The names are given out of order on purpose. Upper case sorts before lower case, so B.jpg and
  // IMG_1.ARW come ahead of a.jpg and b.jpg in the expected list.
  const QStringList photos = addFiles({"b.jpg", "IMG_1.ARW", "a.jpg", "B.jpg"});
  // None of these may be listed: a text file, a sidecar whose last extension is xmp, and a photo
  // in a subfolder, which the scan does not enter.
  addFiles({"notes.txt", "raw.arw.xmp", "inner/c.jpg"});
  // A folder with a photo's extension must be left out as well, so the name alone does not decide.
  ASSERT_TRUE(QDir(folder_.path()).mkdir("folder.jpg"));

  auto browser = makeBrowser();
  // A quick scan can finish within the call, so the first change is caught
  // as it is published.
  std::optional<FileBrowserState> first;
  // The state is copied, not referenced, because the holder goes on changing it; only a copy still
  // shows the scanning state once the scan is over.
  QObject::connect(browser.get(), &StateHolder::changed, [&] {
    if (!first) first = browser->state();
  });
  browser->openDirectory(folder_.path());
  // No event loop has run since the call, so this holds only if openDirectory publishes the
  // scanning state before it returns.
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->isScanning);
  EXPECT_EQ(first->directoryPath, folder_.path());
  waitScanned(*browser);

  const QString dir = folder_.path() + "/";
  EXPECT_EQ(browser->state().files,
            QStringList({dir + "B.jpg", dir + "IMG_1.ARW", dir + "a.jpg", dir + "b.jpg"}));
  // A freshly opened folder has nothing focused, which is written as index -1.
  EXPECT_EQ(browser->state().selectedIndex, -1);
}

TEST(FileBrowserExtensions, ComparesTheTextFromTheLastDotIgnoringCase) {
  // The last dot of the whole path counts. For /p.jpg/readme the text after it is "jpg/readme",
  // which is no photo extension, while /p/.jpg gives "jpg" and passes. A path without a dot, such
  // as /p/jpg, is refused.
  const std::pair<const char*, bool> cases[] = {
      {"/p/IMG_1.ARW", true}, {"/p/a.JpEg", true},       {"/p/a.tiff", true},
      {"/p/a.webp", true},    {"/p/a.rw2", true},        {"/p/a.DNG", true},
      {"/p/.jpg", true},      {"/p/raw.arw.xmp", false}, {"/p/notes.txt", false},
      {"/p/jpg", false},      {"/p.jpg/readme", false},  {"/p/a.jpg~", false},
  };
  for (const auto& [path, accepted] : cases)
    EXPECT_EQ(FileBrowserNotifier::isAcceptedPhoto(path), accepted) << path;
}

TEST_F(FileBrowserTest, AFolderThatCannotBeListedGivesAnEmptyList) {
  // Only the path is made here; the folder itself is filled in its turn of the loop and removed
  // again before it can be listed.
  const QString vanishing = folder_.filePath("vanishing");
  const QString notAFolder = addFiles({"a.jpg"}).first();
  const QString missing = folder_.filePath("missing");
  for (const QString& path : {missing, notAFolder, vanishing}) {
    SCOPED_TRACE(path.toStdString());
    auto browser = makeBrowser();
    if (path == vanishing) {
      addFiles({"a.jpg", "b.jpg"}, vanishing);
      // The pool has to be blocked before openDirectory queues the listing. Then the order is
      // fixed: queue the listing, remove the folder, release the threads, and the listing meets a
      // folder that no longer exists.
      HeldThreadPool pool;  // the listing starts only after the folder is gone
      browser->openDirectory(path);
      ASSERT_TRUE(QDir(vanishing).removeRecursively());
      pool.release();
      waitScanned(*browser);
    } else {
      open(*browser, path);
    }
    // The failed folder still becomes the current one, with no files, and the scan ends; a browser
    // left scanning would make the wait above time out.
    EXPECT_EQ(browser->state().directoryPath, path);
    EXPECT_TRUE(browser->state().files.isEmpty());
    EXPECT_FALSE(browser->state().isScanning);
  }
}

TEST_F(FileBrowserTest, OnlyTheFolderOpenedLastPublishesItsList) {
  QTemporaryDir other;
  addFiles({"first.jpg"});
  const QStringList second = addFiles({"second.jpg"}, other.path());
  auto browser = makeBrowser();
  // Every list published belongs to the folder published with it.
  QObject::connect(browser.get(), &StateHolder::changed, [&] {
    for (const QString& path : browser->state().files)
      EXPECT_TRUE(path.startsWith(browser->state().directoryPath.value_or("?") + "/"))
          << path.toStdString();
  });

  // Both calls are made without running the event loop in between, so the first scan cannot
  // deliver its list through that loop before the second folder is chosen.
  browser->openDirectory(folder_.path());
  browser->openDirectory(other.path());
  waitScanned(*browser);

  EXPECT_EQ(browser->state().directoryPath, other.path());
  EXPECT_EQ(browser->state().files, second);
}

TEST_F(FileBrowserTest, AnotherFolderKeepsSelectionCachesAndSortOrder) {
  auto browser = browserWith({"a.jpg", "b.jpg"});
  const QStringList first = browser->state().files;
  // Toggling 0 and then 1 selects both files in list order, which is why the selection can later
  // be compared with the whole first list. It also leaves the focus on 1, so the -1 expected after
  // the switch is a real change.
  browser->toggleMultiSelect(0);
  browser->toggleMultiSelect(1);
  browser->cacheThumbnail(first[0], "jpeg");
  browser->setSortBy(FileSortBy::dateNewestFirst, {});

  QTemporaryDir other;
  const QStringList second = addFiles({"c.jpg"}, other.path());
  open(*browser, other.path());

  const FileBrowserState& state = browser->state();
  EXPECT_EQ(state.files, second);
  EXPECT_EQ(state.selectedIndex, -1);
  EXPECT_EQ(state.selectedFilePath(), std::nullopt);
  // The selection holds paths, not indices, so it can go on naming files of a folder that is no
  // longer shown.
  EXPECT_EQ(state.multiSelected, first);
  EXPECT_TRUE(state.hasMultiSelection());
  EXPECT_EQ(state.thumbnailCache.value(first[0]), QByteArray("jpeg"));
  EXPECT_EQ(state.sortBy, FileSortBy::dateNewestFirst);
}

TEST_F(FileBrowserTest, ReopensTheLastFolderOpened) {
  QTemporaryDir later;
  const QStringList laterFiles = addFiles({"later.jpg"}, later.path());
  addFiles({"first.jpg"});
  // The settings file has to be written before the browser is built, since the browser looks up
  // the last folder on its own, without a call from the test.
  writeFile(
      settingsPath(),
      QJsonDocument(QJsonObject{{FileBrowserNotifier::lastFolderKey, folder_.path()}}).toJson());

  auto browser = makeBrowser();
  // Both conditions are needed: isScanning is also false before the stored folder is opened, so it
  // alone could end the wait too early.
  ASSERT_TRUE(waitUntil(browser.get(), &StateHolder::changed, [&] {
    return browser->state().directoryPath == folder_.path() && !browser->state().isScanning;
  }));
  EXPECT_EQ(browser->state().files, QStringList{folder_.filePath("first.jpg")});

  open(*browser, later.path());
  // The browser goes before its write is known to be done, so the stored value also shows that the
  // write does not depend on the browser staying alive.
  browser.reset();
  // A later write on the same store lands after the folder's did.
  ASSERT_TRUE(resultOf(resultOf(safePrefs(settingsPath()))->setString("flush", "1")));
  const QJsonObject stored = QJsonDocument::fromJson([&] {
                               QFile file(settingsPath());
                               EXPECT_TRUE(file.open(QIODevice::ReadOnly));
                               return file.readAll();
                             }())
                                 .object();
  EXPECT_EQ(stored.value(FileBrowserNotifier::lastFolderKey).toString(), later.path());

  auto restarted = makeBrowser();
  ASSERT_TRUE(waitUntil(restarted.get(), &StateHolder::changed, [&] {
    return restarted->state().directoryPath == later.path() && !restarted->state().isScanning;
  }));
  EXPECT_EQ(restarted->state().files, laterFiles);
}

TEST_F(FileBrowserTest, ReopensOnlyAStoredFolderThatStillExists) {
  const QString file = addFiles({"a.jpg"}).first();
  // Only an existing folder is reopened. A path that is gone, a path that names a file and an
  // absent key all leave directoryPath unset.
  const std::pair<std::optional<QString>, bool> cases[] = {{folder_.path(), true},
                                                           {folder_.filePath("gone"), false},
                                                           {file, false},
                                                           {std::nullopt, false}};
  for (const auto& [stored, reopened] : cases) {
    SCOPED_TRACE(stored.value_or("<absent>").toStdString());
    auto store = std::make_shared<SettingsStore>(settingsFolder_.filePath("ready.json"));
    if (stored) {
      ASSERT_TRUE(resultOf(store->setString(FileBrowserNotifier::lastFolderKey, *stored)));
    }
    // The opener returns a future that is already finished, so a single pass of the event loop is
    // enough for the browser to receive the store, and no wait is needed to prove that nothing was
    // opened.
    FileBrowserNotifier browser([store] { return QtFuture::makeReadyFuture(store); });
    QCoreApplication::processEvents();  // hands over the store
    EXPECT_EQ(browser.state().directoryPath, reopened ? stored : std::nullopt);
    waitScanned(browser);
    // TearDown flushes settings.json only; this store has a file of its own, so its writes are
    // waited for here.
    EXPECT_TRUE(resultOf(store->setString("flush", "1")));
  }
}

TEST_F(FileBrowserTest, NextAndPreviousWrapAroundAndKeepTheSelection) {
  struct Case {
    int focused;  // -1: nothing
    bool forward;
    int expected;
  };
  // With five files, next from 4 gives 0 and previous from 0 gives 4. From nothing focused, next
  // gives 0, and previous gives 3, which is -1 - 1 + 5, not the last index 4.
  const Case cases[] = {{4, true, 0},  {0, false, 4}, {-1, false, 3},
                        {-1, true, 0}, {2, true, 3},  {2, false, 1}};
  auto browser = browserWith({"0.jpg", "1.jpg", "2.jpg", "3.jpg", "4.jpg"});
  browser->toggleMultiSelect(1);
  const QStringList selection = browser->state().multiSelected;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.focused << (c.forward ? " next" : " previous"));
    open(*browser, folder_.path());  // nothing focused, the selection kept
    // For the cases with -1 this call changes nothing, as indices outside the list are ignored;
    // the focus is -1 because the folder was just reopened.
    browser->focusFile(c.focused);
    if (c.forward)
      browser->nextFile();
    else
      browser->previousFile();
    EXPECT_EQ(browser->state().selectedIndex, c.expected);
    EXPECT_EQ(browser->state().multiSelected, selection);
  }
}

TEST_F(FileBrowserTest, StepsInAnEmptyListChangeNothing) {
  auto browser = browserWith({});
  // The spy is attached after the folder was opened, so it counts only changes made by the three
  // calls below. In an empty list even index 0 is out of range.
  QSignalSpy changes(browser.get(), &StateHolder::changed);
  browser->nextFile();
  browser->previousFile();
  browser->selectFile(0);
  EXPECT_EQ(changes.count(), 0);
}

// Runs each case as a list of actions on one shared browser, then compares the focus and the
// selection. Select, toggle and range move the focus to their index; focusFile moves it without
// touching the selection.
TEST_F(FileBrowserTest, SelectionOperations) {
  struct Case {
    const char* name;
    std::vector<Action> actions;
    int selectedIndex;
    // Order matters in the comparison. Toggling 3 and then 0 gives {3, 0}, whereas a range is in
    // list order even when drawn backwards: from focus 3 to 1 it gives {1, 2, 3}.
    std::vector<int> selected;  // indices, in selection order
  };
  const auto select = [](int i) -> Action {
    return [i](FileBrowserNotifier& b) { b.selectFile(i); };
  };
  const auto toggle = [](int i) -> Action {
    return [i](FileBrowserNotifier& b) { b.toggleMultiSelect(i); };
  };
  const auto range = [](int i) -> Action {
    return [i](FileBrowserNotifier& b) { b.rangeSelect(i); };
  };
  const auto focus = [](int i) -> Action {
    return [i](FileBrowserNotifier& b) { b.focusFile(i); };
  };
  const Action clear = [](FileBrowserNotifier& b) { b.clearMultiSelect(); };
  // Toggling a file off still focuses it: select 1, toggle 3, toggle 1 leaves focus 1 and
  // selection {3}. Clearing selects the focused file even if it was not selected before: with 1
  // and 3 selected and focus on 4, the result is {4}.
  const Case cases[] = {
      {"select replaces the selection", {toggle(0), toggle(4), select(2)}, 2, {2}},
      {"range from nothing focused starts at 0", {range(2)}, 2, {0, 1, 2}},
      {"range backwards from the focus", {select(3), range(1)}, 1, {1, 2, 3}},
      {"range replaces the selection", {toggle(4), focus(1), range(2)}, 2, {1, 2}},
      {"toggle keeps insertion order", {toggle(3), toggle(0)}, 0, {3, 0}},
      {"toggle removes a selected file", {select(1), toggle(3), toggle(1)}, 1, {3}},
      {"focus leaves the selection", {select(1), toggle(3), focus(4)}, 4, {1, 3}},
      {"clear keeps the focused file", {select(1), toggle(3), focus(4), clear}, 4, {4}},
      {"clear with nothing focused empties", {clear}, -1, {}},
      {"indices outside the list are ignored",
       {select(5), toggle(-1), range(7), focus(-2), select(-1), toggle(5)},
       -1,
       {}},
  };
  auto browser = browserWith({"0.jpg", "1.jpg", "2.jpg", "3.jpg", "4.jpg"});
  const QStringList files = browser->state().files;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reopening comes before clearing. With a file still focused from the previous case,
    // clearMultiSelect would keep that file selected instead of emptying the selection.
    open(*browser, folder_.path());
    browser->clearMultiSelect();  // nothing focused after opening: empties
    for (const Action& action : c.actions) action(*browser);
    QStringList expected;
    for (int i : c.selected) expected.append(files[i]);
    EXPECT_EQ(browser->state().selectedIndex, c.selectedIndex);
    EXPECT_EQ(browser->state().multiSelected, expected);
    // A single selected file does not count as a multi-selection; it takes at least two.
    EXPECT_EQ(browser->state().hasMultiSelection(), expected.size() > 1);
  }
}

TEST_F(FileBrowserTest, SortsByNameDateOrRatingAndKeepsTheFocusedFile) {
  auto browser = browserWith({"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"});
  const QStringList files = browser->state().files;
  // Modified: b newest, then d, a, c; e cannot be read any more.
  const int ageInDays[] = {3, 1, 4, 2};
  for (int i = 0; i < 4; ++i) {
    // Qt sets file times only on an open file. ReadWrite opens it without cutting off its content.
    QFile file(files[i]);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addDays(-ageInDays[i]),
                                 QFileDevice::FileModificationTime));
  }
  // Removed after the scan, so the browser still lists e.jpg but can find no date for it; sorting
  // by date must then put it last.
  ASSERT_TRUE(QFile::remove(files[4]));
  // d has 5, b and e have 2 each, a and c have none. Highest first gives d, then b before e as the
  // tie keeps name order, then the unrated a and c: indices 3, 1, 4, 0, 2.
  const QHash<QString, int> ratings = {{files[3], 5}, {files[1], 2}, {files[4], 2}};

  struct Case {
    FileSortBy sortBy;
    std::vector<int> order;
  };
  const Case cases[] = {
      {FileSortBy::ratingHighestFirst, {3, 1, 4, 0, 2}},
      {FileSortBy::dateNewestFirst, {1, 3, 0, 2, 4}},
      {FileSortBy::name, {0, 1, 2, 3, 4}},
  };
  // c.jpg is focused once and must stay so through all three sorts, while its index moves from 2
  // to 4, to 3 and back to 2. The check is therefore on the path and not on the index.
  browser->focusFile(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.sortBy));
    browser->setSortBy(c.sortBy, ratings);
    QStringList expected;
    for (int i : c.order) expected.append(files[i]);
    EXPECT_EQ(browser->state().files, expected);
    EXPECT_EQ(browser->state().sortBy, c.sortBy);
    EXPECT_EQ(browser->state().selectedFilePath(), files[2]);
  }

  open(*browser, folder_.path());  // nothing focused: the index stays
  browser->setSortBy(FileSortBy::ratingHighestFirst, ratings);
  EXPECT_EQ(browser->state().selectedIndex, -1);
}

TEST_F(FileBrowserTest, DeletesExactlyTheTargetsFromStateAndDisk) {
  auto browser = browserWith({"a.jpg", "b.jpg", "c.jpg", "d.jpg"});
  // Lies beside the photos but is not listed, and must still be on disk after the deletion.
  const QString notes = addFiles({"notes.txt"}).first();
  const QStringList files = browser->state().files;
  browser->toggleMultiSelect(1);
  browser->toggleMultiSelect(0);
  browser->focusFile(3);
  for (const QString& path : files) {
    browser->cacheThumbnail(path, "jpeg");
    browser->cacheExif(path, {.iso = 100});
    browser->cacheEditedThumbnail(path, QImage(2, 2, QImage::Format_RGBA8888));
  }

  // The future is kept and not waited for yet, so the checks that follow see the state as the call
  // left it on return.
  QFuture<int> deleted = browser->deleteFiles({files[1], files[3]});
  const FileBrowserState& state = browser->state();  // changed before the disk
  EXPECT_EQ(state.files, QStringList({files[0], files[2]}));
  EXPECT_EQ(state.selectedIndex, 1);  // was 3, beyond the new end
  // b was selected before a; deleting b takes it out of the selection and leaves a.
  EXPECT_EQ(state.multiSelected, QStringList{files[0]});
  EXPECT_EQ(state.thumbnailCache.keys().size(), 2);
  EXPECT_FALSE(state.thumbnailCache.contains(files[1]));
  EXPECT_FALSE(state.exifCache.contains(files[3]));
  // The edited thumbnails of the deleted files stay cached, so all four are still there, unlike
  // the entries of the other two caches.
  EXPECT_EQ(state.editedThumbnailCache.size(), 4);

  // From here on the disk work is done: the count is that of the files removed, and their absence
  // can be checked.
  EXPECT_EQ(resultOf(deleted), 2);
  for (const QString& path : {files[0], files[2], notes})
    EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
  for (const QString& path : {files[1], files[3]})
    EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
}

TEST_F(FileBrowserTest, DeletingCountsOnlyFilesThatWereThere) {
  struct Case {
    const char* name;
    QStringList names;
    int focused;
    std::vector<int> targets;
    std::vector<int> goneBefore;  // removed behind the browser's back
    int deleted;
    int selectedIndex;
  };
  // A target leaves the list whether or not it was on disk, but only those found there are
  // counted. In the third case a is already gone and c is deleted, so the count is 1; the focus,
  // on index 2, falls back to 0, the only file left.
  const Case cases[] = {
      {"the only file", {"a.jpg"}, 0, {0}, {}, 1, -1},
      {"a file already gone", {"a.jpg", "b.jpg"}, 0, {1}, {1}, 0, 0},
      {"one there, one gone", {"a.jpg", "b.jpg", "c.jpg"}, 2, {0, 2}, {0}, 1, 0},
      {"nothing focused stays so", {"a.jpg", "b.jpg"}, -1, {0}, {}, 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, so that files left by one case do not shift the indices of the
    // next.
    QTemporaryDir folder;
    addFiles(c.names, folder.path());
    auto browser = makeBrowser();
    open(*browser, folder.path());
    const QStringList files = browser->state().files;
    // An index of -1 is ignored here, which leaves nothing focused as the last case needs.
    browser->selectFile(c.focused);
    QStringList targets;
    for (int i : c.targets) targets.append(files[i]);
    for (int i : c.goneBefore) ASSERT_TRUE(QFile::remove(files[i]));

    EXPECT_EQ(resultOf(browser->deleteFiles(targets)), c.deleted);
    for (const QString& target : targets) EXPECT_FALSE(browser->state().files.contains(target));
    EXPECT_EQ(browser->state().files.size(), files.size() - targets.size());
    EXPECT_EQ(browser->state().selectedIndex, c.selectedIndex);
  }
}

TEST_F(FileBrowserTest, EditedThumbnailsAreDroppedOnlyForTheGivenPaths) {
  auto browser = makeBrowser();
  // These paths exist nowhere on disk; the cache goes by the path text alone. The widths differ so
  // that the check can tell the second image for a.jpg from the first.
  browser->cacheEditedThumbnail("/p/a.jpg", QImage(4, 2, QImage::Format_RGBA8888));
  browser->cacheEditedThumbnail("/p/b.jpg", QImage(2, 2, QImage::Format_RGBA8888));
  browser->cacheEditedThumbnail("/p/a.jpg", QImage(8, 4, QImage::Format_RGBA8888));
  EXPECT_EQ(browser->state().editedThumbnailCache.value("/p/a.jpg").width(), 8);

  QSignalSpy changes(browser.get(), &StateHolder::changed);
  // An empty list must publish nothing, so listeners do not redraw for no reason. A path that was
  // never cached, as in the call after it, is passed over.
  browser->invalidateEditedThumbnails({});
  EXPECT_EQ(changes.count(), 0);
  browser->invalidateEditedThumbnails({"/p/a.jpg", "/p/missing.jpg"});
  EXPECT_EQ(browser->state().editedThumbnailCache.keys(), QStringList{"/p/b.jpg"});
}

TEST_F(FileBrowserTest, ExifSummaryFromMetadata) {
  auto browser = makeBrowser();
  browser->cacheExifFromMetadata("/p/a.jpg", {.aperture = 5.6, .shutterSpeed = 0.004, .iso = 200});
  // The shutter time becomes a fraction of a second: 1 / 0.004 = 250, hence "1/250".
  const FileExifSummary expected{.iso = 200, .aperture = "f/5.6", .shutter = "1/250"};
  EXPECT_EQ(browser->state().exifCache.value("/p/a.jpg"), expected);
}

TEST_F(FileBrowserTest, SelectedPathIsPublishedOnlyWhenItChanges) {
  auto browser = browserWith({"a.jpg", "b.jpg"});
  const QStringList files = browser->state().files;
  // Follows the browser it is given, and being declared after it, is destroyed first.
  SelectedFilePathNotifier selected(*browser);
  QSignalSpy changes(&selected, &StateHolder::changed);
  EXPECT_EQ(selected.state(), std::nullopt);

  browser->selectFile(0);
  browser->toggleMultiSelect(0);  // same focus
  browser->cacheThumbnail(files[0], {});
  // One change only: selecting moved the path from nothing to a.jpg, while the toggle and the
  // thumbnail changed the browser's state but not the focused path.
  EXPECT_EQ(changes.count(), 1);
  EXPECT_EQ(selected.state(), files[0]);

  browser->nextFile();
  EXPECT_EQ(selected.state(), files[1]);
  // With b.jpg gone, index 1 lies beyond the end and falls back to 0. That makes the third change:
  // nothing to a, a to b, b to a.
  browser->deleteFiles({files[1]});  // the index moves back onto a.jpg
  EXPECT_EQ(selected.state(), files[0]);
  EXPECT_EQ(changes.count(), 3);
}

// The rating filter, over the ratings holder as the application wires it.
class RatingFilterTest : public FileBrowserTest {
 protected:
  // The order counts: the folder is listed and the ratings are loaded before the browser follows
  // them, and the ratings are set afterwards, so they reach the browser as changes. The checks are
  // EXPECT because gtest's fatal assertions cannot be used in a constructor. a0 and f0 get no
  // rating and stand for the unrated photos.
  RatingFilterTest() {
    photos_ = addFiles({"a0.jpg", "b1.jpg", "c5.jpg", "d8.jpg", "e10.jpg", "f0.jpg"});
    browser_ = makeBrowser();
    open(*browser_, folder_.path());
    EXPECT_TRUE(
        waitUntil(&ratings_, &StateHolder::changed, [&] { return ratings_.state().isLoaded; }));
    browser_->followRatings(ratings_);
    for (const auto& [index, rating] : {std::pair{1, 1}, {2, 5}, {3, 8}, {4, 10}})
      ratings_.setRatingForPaths({photos_[index]}, rating);
  }
  QStringList photosAt(std::initializer_list<int> indices) const {
    QStringList paths;
    for (int i : indices) paths.append(photos_[i]);
    return paths;
  }
  FileBrowserNotifier& browser() { return *browser_; }
  const FileBrowserState& state() { return browser_->state(); }

  QStringList photos_;  // a0 … f0, named by their ratings
  std::unique_ptr<FileBrowserNotifier> browser_;
  // Built before the constructor body runs and loading on its own, so the body only has to wait
  // for isLoaded.
  RatingNotifier ratings_{settingsAt(settingsPath())};
};

// The list, and with it the arrows: they step through the listed photos only,
// wrapping at the ends of the filtered list.
TEST_F(RatingFilterTest, ListsAndStepsThroughOnlyThePhotosThatPass) {
  const struct {
    RatingFilter filter;
    std::initializer_list<int> listed;
  } cases[] = {
      {RatingFilter::all, {0, 1, 2, 3, 4, 5}}, {RatingFilter::rated1, {1, 2, 3, 4}},
      {RatingFilter::rated5, {2, 3, 4}},       {RatingFilter::rated8, {3, 4}},
      {RatingFilter::unrated, {0, 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ratingFilterName(c.filter).toStdString());
    browser().setRatingFilter(c.filter);
    // photos_ keeps the full folder in path order, so the indices in the cases stay the same
    // whatever the filter hides.
    const QStringList listed = photosAt(c.listed);
    EXPECT_EQ(state().files, listed);
    EXPECT_EQ(state().folderFiles, photos_);
    QStringList visited;
    // One step more than there are photos, so the last step shows the wrap. For rated8 the visits
    // are d8, e10, d8.
    for (qsizetype i = 0; i <= listed.size(); ++i) {
      browser().nextFile();
      visited.append(state().selectedFilePath().value_or("none"));
    }
    EXPECT_EQ(visited, listed + QStringList{listed.first()});
    // Ends each case on the last listed photo, so that the next filter starts at its first. rated1
    // ends on e10, also last under rated5, and next wraps to c5; rated8 ends on e10, which unrated
    // hides, and next starts from nothing at a0.
    browser().previousFile();
    EXPECT_EQ(state().selectedFilePath(), listed.last());
  }
}

// Rating the photo on screen out of the filter does not pull it away from
// under the user: it stays, with the rest of the selection, until the
// selection moves on, and the arrow goes on from where it stood.
TEST_F(RatingFilterTest, APhotoRatedOutOfTheFilterStaysUntilTheSelectionMovesOn) {
  browser().setRatingFilter(RatingFilter::unrated);
  const QString c3 = addFiles({"c3.jpg"}).first();
  // The new file is unknown to the browser until the folder is scanned again. It has no rating, so
  // it passes the filter and stands between a0 and f0.
  open(browser(), folder_.path());
  ASSERT_EQ(state().files, (QStringList{photos_[0], c3, photos_[5]}));
  browser().selectFile(0);
  browser().toggleMultiSelect(1);  // a0 and c3 selected, c3 focused
  ratings_.setRatingForPaths({photos_[0], c3}, 3);
  EXPECT_EQ(state().files, (QStringList{photos_[0], c3, photos_[5]}));
  EXPECT_EQ(state().selectedFilePath(), c3);

  browser().nextFile();  // the selection stays a0 and c3: both stay listed
  EXPECT_EQ(state().selectedFilePath(), photos_[5]);
  EXPECT_EQ(state().files, (QStringList{photos_[0], c3, photos_[5]}));
  // Index 2 refers to the list as it still is, with three photos. The call selects f0 first; with
  // a0 and c3 no longer selected, the list shrinks to f0 alone, which is then index 0.
  browser().selectFile(2);  // a new selection: the rated ones go
  EXPECT_EQ(state().files, QStringList{photos_[5]});
  EXPECT_EQ(state().selectedIndex, 0);
  EXPECT_EQ(state().multiSelected, QStringList{photos_[5]});
}

// A filter chosen by the user is exact: what it hides leaves the focus and
// the selection, so that no command acts on a photo out of sight.
TEST_F(RatingFilterTest, ChoosingAFilterDropsHiddenPhotosFromFocusAndSelection) {
  browser().selectFile(2);
  browser().toggleMultiSelect(0);
  browser().toggleMultiSelect(4);  // c5, a0, e10 selected; e10 focused
  // a0 is hidden and leaves the selection; c5 and e10 pass and stay in it. The focus stays on e10,
  // whose index changes from 4 to 2.
  browser().setRatingFilter(RatingFilter::rated5);
  EXPECT_EQ(state().files, photosAt({2, 3, 4}));
  EXPECT_EQ(state().selectedFilePath(), photos_[4]);
  EXPECT_EQ(state().multiSelected, photosAt({2, 4}));

  browser().setRatingFilter(RatingFilter::unrated);
  EXPECT_EQ(state().files, photosAt({0, 5}));
  EXPECT_EQ(state().selectedIndex, -1);
  EXPECT_TRUE(state().multiSelected.isEmpty());
  browser().nextFile();  // from nothing, onto the first listed
  EXPECT_EQ(state().selectedFilePath(), photos_[0]);
}

// Sorting and deleting work on the whole folder, and the list follows.
TEST_F(RatingFilterTest, SortingAndDeletingKeepTheFilter) {
  browser().setRatingFilter(RatingFilter::rated5);
  browser().setSortBy(FileSortBy::ratingHighestFirst, ratings_.state().ratings);
  EXPECT_EQ(state().files, photosAt({4, 3, 2}));
  // Highest first is e10, d8, c5, b1 and then the unrated a0 and f0. The filtered list is the same
  // order with the last three left out.
  EXPECT_EQ(state().folderFiles, photosAt({4, 3, 2, 1, 0, 5}));
  // a0 is hidden by the filter at this point, yet it is deleted and counted, since the targets are
  // paths and need not be listed.
  EXPECT_EQ(resultOf(browser().deleteFiles({photos_[3], photos_[0]})), 2);
  EXPECT_EQ(state().files, photosAt({4, 2}));
  EXPECT_EQ(state().folderFiles, photosAt({4, 2, 1, 5}));
  browser().setRatingFilter(RatingFilter::all);
  EXPECT_EQ(state().files, photosAt({4, 2, 1, 5}));
}

// Read before the last folder reopens, so that it opens filtered; a stored
// value of no known choice reads as the default.
TEST_F(FileBrowserTest, KeepsTheFilterAndTheDuplicateSensitivityInTheSettingsStore) {
  auto store = std::make_shared<SettingsStore>(settingsFolder_.filePath("choices.json"));
  // Hands the same store to every browser in the test, so what the first one sets can be read by
  // the second without going through a file path.
  const SettingsOpener opener = [store] { return QtFuture::makeReadyFuture(store); };
  {
    FileBrowserNotifier browser(opener);
    QCoreApplication::processEvents();  // hands over the store
    EXPECT_EQ(browser.state().ratingFilter, RatingFilter::all);
    EXPECT_EQ(browser.state().duplicateSensitivity, DuplicateSensitivity::normal);
    browser.setRatingFilter(RatingFilter::rated8);
    browser.setDuplicateSensitivity(DuplicateSensitivity::loose);
  }
  // The choices are stored as names and can be read back from the store right after the setters,
  // with no wait.
  EXPECT_EQ(store->getString(FileBrowserNotifier::ratingFilterKey), "rated8");
  EXPECT_EQ(store->getString(FileBrowserNotifier::duplicateSensitivityKey), "loose");
  const QString unrated = addFiles({"a.jpg"}).first();
  ASSERT_TRUE(resultOf(store->setString(FileBrowserNotifier::lastFolderKey, folder_.path())));
  {
    FileBrowserNotifier restarted(opener);
    QCoreApplication::processEvents();
    EXPECT_EQ(restarted.state().ratingFilter, RatingFilter::rated8);
    EXPECT_EQ(restarted.state().duplicateSensitivity, DuplicateSensitivity::loose);
    waitScanned(restarted);
    EXPECT_EQ(restarted.state().folderFiles, QStringList{unrated});
    // No ratings are followed here, so the photo counts as unrated and the restored rated8 filter
    // hides it: it is in folderFiles but not in files.
    EXPECT_TRUE(restarted.state().files.isEmpty());
  }
  // "rated11" is not the name of a filter, and "Loose" differs from the stored form "loose" in its
  // capital letter, so both fall back to their defaults.
  ASSERT_TRUE(resultOf(store->setString(FileBrowserNotifier::ratingFilterKey, "rated11")));
  ASSERT_TRUE(resultOf(store->setString(FileBrowserNotifier::duplicateSensitivityKey, "Loose")));
  FileBrowserNotifier third(opener);
  QCoreApplication::processEvents();
  EXPECT_EQ(third.state().ratingFilter, RatingFilter::all);
  EXPECT_EQ(third.state().duplicateSensitivity, DuplicateSensitivity::normal);
  waitScanned(third);
  EXPECT_TRUE(resultOf(store->setString("flush", "1")));
}

// The duplicate search, hashing through the engine service on the real engine.
class DuplicateFinderTest : public FileBrowserTest {
 protected:
  // Copies sample photos into the test folder under the given names.
  QStringList copyPhotos(const std::vector<std::pair<QString, QString>>& photoAs) const {
    // Photos must be copied before a browser is made on the folder, as browserOn lists it straight
    // away. The digit at the start of each name fixes the path order, so the returned indices
    // match the list.
    QStringList paths;
    for (const auto& [photo, name] : photoAs) {
      paths.append(folder_.filePath(name));
      EXPECT_TRUE(QFile::copy(testing::samplePhoto(photo), paths.last())) << name.toStdString();
    }
    return paths;
  }
  // The browser hashes through the engine passed in. Tests hold the browser as a local variable,
  // so it is destroyed before engine_, or before a local engine declared ahead of it.
  std::unique_ptr<FileBrowserNotifier> browserOn(ProcessorService& engine) {
    auto browser =
        std::make_unique<FileBrowserNotifier>(settingsAt(settingsPath()), hashesThrough(engine));
    open(*browser, folder_.path());
    return browser;
  }
  std::unique_ptr<FileBrowserNotifier> browserOnEngine() { return browserOn(engine_); }
  // Two near-identical pairs (pHash distance 0) among different photos.
  QStringList copyTwoPairs() const {
    // The pairs are indices 0 and 3, and 2 and 5, so their members are not neighbours in the list.
    // Index 6 is a file without content whose hash fails; it must not stop the search.
    return copyPhotos({{"jpeg/nikon_coolpix_p6000_gps.jpg", "1_p6000.jpg"},
                       {"jpeg/sony_dsc-hx5v_gps.jpg", "2_hx5v.jpg"},
                       {"jpeg/orientation/landscape_orient1.jpg", "3_landscape.jpg"},
                       {"jpeg/nikon_coolpix_p6000_gps_derived_half_q60.jpg", "4_p6000_half.jpg"},
                       {"jpeg/olympus_e-p3_lens.jpg", "5_e-p3.jpg"},
                       {"jpeg/orientation/landscape_orient3.jpg", "6_landscape_turned.jpg"},
                       {"raw/bad/empty_zero_bytes.nef", "7_empty.nef"}});
  }

  ProcessorService engine_{std::make_unique<IsolateProcessor>(QStringLiteral(BRUMELIN_LIBRARY))};
};

TEST_F(DuplicateFinderTest, GroupsNearIdenticalPhotosAsTheyAreFound) {
  const QStringList photos = copyTwoPairs();
  auto browser = browserOnEngine();
  QList<QList<QStringList>> published;  // each change of the groups
  QList<DuplicateProgress> progress;    // each change of the progress
  // The signal also fires for changes of other parts of the state, so a value is recorded only
  // when it differs from the last one. Otherwise the exact sequences compared below would contain
  // repeats.
  QObject::connect(browser.get(), &StateHolder::changed, [&] {
    const FileBrowserState& state = browser->state();
    if (published.isEmpty() || published.last() != state.duplicateGroups)
      published.append(state.duplicateGroups);
    if (state.duplicateProgress &&
        (progress.isEmpty() || progress.last() != *state.duplicateProgress))
      progress.append(*state.duplicateProgress);
  });

  // The search has only started when the call returns; its steps arrive while waitFor runs, after
  // the recording has been connected.
  QFuture<void> search = browser->findDuplicates();
  EXPECT_FALSE(search.isFinished());
  ASSERT_TRUE(waitFor(search));
  search.waitForFinished();  // raises what ended the search, if anything

  // Within a group the paths are in list order, and the groups are ordered by their first member.
  const QList<QStringList> expected = {{photos[0], photos[3]}, {photos[2], photos[5]}};
  EXPECT_EQ(browser->state().duplicateGroups, expected);
  // Emptied at the start, then one group at a time.
  EXPECT_EQ(published, QList<QList<QStringList>>({{}, {expected[0]}, expected}));
  // One step per hash, each file once (the empty raw's failed hash too), and
  // no progress once the search is over.
  QList<DuplicateProgress> everyHash;
  // Eight steps for seven files, from {0, 7} before the first hash to {7, 7} after the last.
  for (int hashed = 0; hashed <= 7; ++hashed) everyHash.append({hashed, 7});
  EXPECT_EQ(progress, everyHash);
  EXPECT_EQ(browser->state().duplicateProgress, std::nullopt);
}

TEST_F(DuplicateFinderTest, ASecondSearchWhileOneRunsReturnsAtOnce) {
  const QStringList photos = copyTwoPairs();
  auto browser = browserOnEngine();
  QFuture<void> first = browser->findDuplicates();
  // Attached after the first search has published its start, and no event loop runs before the
  // count is read, so a change counted here could only come from the second call.
  QSignalSpy changes(browser.get(), &StateHolder::changed);
  QFuture<void> second = browser->findDuplicates();
  EXPECT_TRUE(second.isFinished());
  EXPECT_EQ(changes.count(), 0);
  ASSERT_TRUE(waitFor(first));
  EXPECT_EQ(browser->state().duplicateGroups.size(), 2);

  // Once it has ended, a new search runs and starts from no groups.
  QFuture<void> again = browser->findDuplicates();
  EXPECT_TRUE(browser->state().duplicateGroups.isEmpty());
  ASSERT_TRUE(waitFor(again));
  EXPECT_EQ(browser->state().duplicateGroups.size(), 2);
}

TEST_F(DuplicateFinderTest, RemovesAGroupGivenByValue) {
  const QStringList photos = copyTwoPairs();
  auto browser = browserOnEngine();
  ASSERT_TRUE(waitFor(browser->findDuplicates()));
  ASSERT_EQ(browser->state().duplicateGroups.size(), 2);

  // A group is matched as a list, order included: the pair turned round is not the same group and
  // removes nothing.
  browser->removeGroup({photos[5], photos[2]});  // same paths, other order
  EXPECT_EQ(browser->state().duplicateGroups.size(), 2);
  browser->removeGroup(QStringList{photos[2]} + QStringList{photos[5]});  // another list, equal
  EXPECT_EQ(browser->state().duplicateGroups, (QList<QStringList>{{photos[0], photos[3]}}));
}

// The engine's own failure (not one photo's) ends the search with its text,
// and the search is over: the next one runs, and fails again the same way.
TEST_F(DuplicateFinderTest, AnEngineThatCannotStartEndsTheSearchWithItsError) {
  // Gives the search something to hash, so that it has to call the engine.
  copyTwoPairs();
  for (const QString& broken : {folder_.filePath("missing/libbrumelin.so"),
                                testing::faultLibrary("fault_missing_brumelin_phash")}) {
    SCOPED_TRACE(broken.toStdString());
    ProcessorService engine(std::make_unique<IsolateProcessor>(broken));
    auto browser = browserOn(engine);
    const QString failure = failureOf(browser->findDuplicates());
    EXPECT_THAT(failure.toStdString(), ::testing::StartsWith("Image engine failed to start: "));
    EXPECT_THAT(failure.toStdString(),
                ::testing::HasSubstr(QFileInfo(broken).fileName().toStdString()));
    EXPECT_TRUE(browser->state().duplicateGroups.isEmpty());
    EXPECT_EQ(browser->state().duplicateProgress, std::nullopt);
    // A search still marked as running would make this call return at once without an error, so
    // getting the same failure again shows that the first one was fully ended.
    EXPECT_EQ(failureOf(browser->findDuplicates()), failure);
  }
}

// A file that keeps the engine busy holds up only the search: the window's
// event loop goes on, and the search shows how far it has come.
TEST_F(DuplicateFinderTest, HashesOffTheWindowsThreadOneAtATime) {
  // hang.jpg sorts third, so two files are hashed before the engine gets stuck and one is left
  // waiting behind it.
  const QStringList photos = addFiles({"a.jpg", "b.jpg", "hang.jpg", "z.jpg"});
  FaultControls controls(testing::faultLibrary("fault_engine"));
  // Held before the engine exists, so the file cannot slip through before the test is watching.
  controls.hold();
  ProcessorService engine(
      std::make_unique<IsolateProcessor>(testing::faultLibrary("fault_engine")));
  auto browser = browserOn(engine);
  QFuture<void> search = browser->findDuplicates();
  QStringList calls;
  ASSERT_TRUE(QTest::qWaitFor([&] {
    // Calls from all polls are added up, and the exact count below relies on each call being
    // handed out once.
    calls += controls.takeCalls();
    return calls.contains("brumelin_phash_sharpness " + photos[2]);
  }));
  // The engine is stuck in that file now; the window's event loop still turns.
  bool timerFired = false;
  QTimer::singleShot(0, [&] { timerFired = true; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return timerFired; }));
  // a, b and hang have been sent to the engine but z has not, so the next hash is requested only
  // after the one before it is done. Progress counts finished hashes, hence 2 of 4 and not 3.
  EXPECT_EQ(calls.filter("brumelin_phash").size(), 3);
  EXPECT_EQ(browser->state().duplicateProgress, (DuplicateProgress{2, 4}));
  EXPECT_FALSE(search.isFinished());
  EXPECT_TRUE(browser->state().duplicateGroups.isEmpty());

  controls.release();
  EXPECT_EQ(failureOf(search), "<no error>");
  // Released, the stuck file hashes too; the stand-in hashes every file alike.
  EXPECT_EQ(browser->state().duplicateGroups, QList<QStringList>{photos});
  EXPECT_EQ(browser->state().duplicateProgress, std::nullopt);
}

// The two Canon SX60 shots, one with HDR on, are 16 bits apart; two frames
// of an exposure bracket 8.
TEST_F(DuplicateFinderTest, SensitivityDecidesWhichShotsCountAsOne) {
  const QStringList photos = copyPhotos({{"jpeg/canon_sx60_pair_hdr_off.jpg", "1_hdr_off.jpg"},
                                         {"jpeg/canon_sx60_pair_hdr_on.jpg", "2_hdr_on.jpg"},
                                         {"jpeg/olympus_em1ii_bracket_1.jpg", "3_bracket.jpg"},
                                         {"jpeg/olympus_em1ii_bracket_3.jpg", "4_bracket.jpg"}});
  auto browser = browserOnEngine();
  const QStringList bracket{photos[2], photos[3]}, hdr{photos[0], photos[1]};
  // The bracket's 8 bits are within the limit at each setting; the HDR pair's 16 are accepted only
  // by loose. There the HDR pair comes first because its files come first in the folder.
  const std::pair<DuplicateSensitivity, QList<QStringList>> cases[] = {
      {DuplicateSensitivity::strict, {bracket}},
      {DuplicateSensitivity::normal, {bracket}},
      {DuplicateSensitivity::loose, {hdr, bracket}},
  };
  for (const auto& [sensitivity, groups] : cases) {
    SCOPED_TRACE(sensitivityName(sensitivity).toStdString());
    // Set before each search, since it is the search that forms the groups compared here.
    browser->setDuplicateSensitivity(sensitivity);
    ASSERT_TRUE(waitFor(browser->findDuplicates()));
    EXPECT_EQ(browser->state().duplicateGroups, groups);
  }
}

// Only the listed photos are searched; groups found before a filter changed
// show only their listed members, and none with fewer than two.
TEST_F(DuplicateFinderTest, TheSearchAndItsGroupsFollowTheRatingFilter) {
  const QStringList photos = copyTwoPairs();
  auto browser = browserOnEngine();
  RatingNotifier ratings(settingsAt(settingsPath()));
  ASSERT_TRUE(waitUntil(&ratings, &StateHolder::changed, [&] { return ratings.state().isLoaded; }));
  browser->followRatings(ratings);
  // These three pass rated5, so three hashes are due. The twin of photos[0] is photos[3], which is
  // unrated and stays out of the search; only the pair 2 and 5 can be found.
  ratings.setRatingForPaths({photos[0], photos[2], photos[5]}, 6);

  browser->setRatingFilter(RatingFilter::rated5);
  const QFuture<void> filtered = browser->findDuplicates();
  EXPECT_EQ(browser->state().duplicateProgress, (DuplicateProgress{0, 3}));
  ASSERT_TRUE(waitFor(filtered));
  const QList<QStringList> turnedPair{{photos[2], photos[5]}};
  EXPECT_EQ(browser->state().duplicateGroups, turnedPair);
  EXPECT_FALSE(browser->state().sharpness.contains(photos[3]));  // never hashed

  browser->setRatingFilter(RatingFilter::all);
  ASSERT_TRUE(waitFor(browser->findDuplicates()));
  const QList<QStringList> bothPairs{{photos[0], photos[3]}, {photos[2], photos[5]}};
  EXPECT_EQ(browser->state().listedDuplicateGroups(), bothPairs);
  // Now 0 and 2 have rating 6, 5 has rating 2 and 3 has none. Under rated5 each pair keeps a
  // single listed member and neither is shown; under rated1 the pair 2 and 5 is complete again,
  // while 0 still lacks 3.
  ratings.setRatingForPaths({photos[5]}, 2);
  browser->setRatingFilter(RatingFilter::rated5);
  EXPECT_EQ(browser->state().duplicateGroups, bothPairs);  // as found
  EXPECT_TRUE(browser->state().listedDuplicateGroups().isEmpty());
  browser->setRatingFilter(RatingFilter::unrated);
  EXPECT_EQ(browser->state().listedDuplicateGroups(), QList<QStringList>{});
  browser->setRatingFilter(RatingFilter::rated1);
  EXPECT_EQ(browser->state().listedDuplicateGroups(), turnedPair);
}

// A burst where one frame is a copy blurred with a Gaussian of sigma 2: the
// sharp frame is suggested wherever it stands in the group. Copies of one
// file tie, and a tie suggests nothing.
TEST_F(DuplicateFinderTest, TheSharpestFrameOfABurstIsSuggested) {
  const cv::Mat frame =
      cv::imread(testing::samplePhoto("jpeg/olympus_em1ii_bracket_1.jpg").toStdString());
  ASSERT_FALSE(frame.empty());
  cv::Mat blurred;
  // A size of 0 by 0 makes OpenCV derive the kernel size from the sigma.
  cv::GaussianBlur(frame, blurred, cv::Size(0, 0), 2.0);
  // The blurred frame is named to come first, so suggesting simply the first member of the group
  // would fail the test.
  const QStringList burst{folder_.filePath("1_blurred.jpg"), folder_.filePath("2_sharp.jpg")};
  cv::imwrite(burst[0].toStdString(), blurred, {cv::IMWRITE_JPEG_QUALITY, 95});
  // The sharp frame is written again at the same quality as the blurred one, so the two files
  // differ by the blur and not by their compression.
  cv::imwrite(burst[1].toStdString(), frame, {cv::IMWRITE_JPEG_QUALITY, 95});
  const QStringList copies = copyPhotos({{"jpeg/nikon_coolpix_p6000_gps.jpg", "3_copy.jpg"},
                                         {"jpeg/nikon_coolpix_p6000_gps.jpg", "4_copy.jpg"}});
  auto browser = browserOnEngine();
  ASSERT_TRUE(waitFor(browser->findDuplicates()));
  const FileBrowserState& state = browser->state();
  ASSERT_EQ(state.duplicateGroups, (QList<QStringList>{burst, copies}));
  EXPECT_EQ(state.sharpestOf(burst), burst[1]);
  // The group is passed in the opposite order to show that the answer depends on the stored
  // sharpness and not on the position.
  EXPECT_EQ(state.sharpestOf({burst[1], burst[0]}), burst[1]);
  EXPECT_EQ(state.sharpestOf(copies), std::nullopt);
  EXPECT_EQ(state.sharpness.value(copies[0]), state.sharpness.value(copies[1]));
}

TEST_F(DuplicateFinderTest, ABrowserThatGoesMidSearchCancelsIt) {
  copyTwoPairs();
  auto browser = browserOnEngine();
  QFuture<void> search = browser->findDuplicates();
  // The future outlives the browser. It must still finish, or whoever waits on it would wait
  // forever, and it ends as cancelled so that this cannot be taken for a completed search.
  browser.reset();
  ASSERT_TRUE(waitFor(search));
  EXPECT_TRUE(search.isCanceled());
}

}  // namespace
}  // namespace brumelin::app
