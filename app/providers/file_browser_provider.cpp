/*
 * Keeps the state of the photo browser: the folder's files, the filtered list on show, focus,
 * multi-selection, thumbnail and EXIF caches, and duplicate groups. Each change builds a new state
 * with copyWith and publishes it. Opening a folder and deleting files do their disk work on
 * another thread and come back through a callback, which checks whether the state has moved on
 * meanwhile. Selection and filter changes meet in publishListedWith, which filters folderFiles
 * anew and finds the focus again by path, since indexes shift when the list changes. A duplicate
 * search is a separate object that takes turns with the event loop and writes its findings into
 * the current state.
 */
#include "providers/file_browser_provider.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QSet>
#include <QTimer>
#include <QtConcurrent>
#include <algorithm>
#include <chrono>

#include "providers/processor_provider.h"
#include "providers/rating_provider.h"
#include "utils/duplicate_search.h"
#include "utils/future_chain.h"
#include "utils/photo_files.h"
#include "utils/thumbnail_cache.h"
#include "utils/trash.h"
#include "utils/when_finished.h"
#include "utils/xmp_sidecar.h"

namespace brumelin::app {
namespace {

using namespace std::chrono_literals;

// Unreadable times count as the epoch, so such files sort as the oldest.
qint64 modifiedMsecs(const QString& path) {
  const QDateTime modified = QFileInfo(path).lastModified();
  return modified.isValid() ? modified.toMSecsSinceEpoch() : 0;
}

// Sorts by a key computed once per file, then by path.
template <class Key>
QStringList sortedByKey(const QStringList& files, Key keyOf) {
  using Value = decltype(keyOf(QString()));
  // Pairs compare by key first and by path second, so files with equal keys get a fixed order.
  // Keeping the key beside the path means one disk look-up per file when sorting by date, not one
  // per comparison.
  QList<std::pair<Value, QString>> keyed;
  keyed.reserve(files.size());
  for (const QString& path : files) keyed.append({keyOf(path), path});
  std::sort(keyed.begin(), keyed.end());
  QStringList sorted;
  sorted.reserve(files.size());
  for (const auto& entry : keyed) sorted.append(entry.second);
  return sorted;
}

QStringList sortFiles(const QStringList& files, FileSortBy sortBy,
                      const QHash<QString, int>& ratings) {
  // The keys are negated because sortedByKey sorts upwards: ratings 5, 3 and none become -5, -3
  // and 0, which puts the unrated photo last.
  switch (sortBy) {
    case FileSortBy::dateNewestFirst:
      return sortedByKey(files, [](const QString& path) { return -modifiedMsecs(path); });
    case FileSortBy::ratingHighestFirst:
      return sortedByKey(files,
                         [&ratings](const QString& path) { return -ratings.value(path, 0); });
    case FileSortBy::name:
      break;
  }
  // Compares whole paths by character code, so "img10" comes before "img2" and capitals before
  // small letters.
  QStringList sorted = files;
  std::sort(sorted.begin(), sorted.end());
  return sorted;
}

// To the trash where the volume has one. A photo that goes takes its sidecar
// with it; one that stays keeps it. Something other than a file standing at
// a photo's path (a folder put there since) is not the photo: it stays.
int deleteFromDisk(const QStringList& paths) {
  int deleted = 0;
  for (const QString& path : paths) {
    // The order matters: the sidecar and cache entries go only after the photo itself has gone,
    // and a photo that could not be discarded is not counted.
    if (!QFileInfo(path).isFile() || !discardFile(path)) continue;
    discardSidecar(path);
    removeCacheEntries(path);
    ++deleted;
  }
  return deleted;
}

// `current` with each of `putBack` in its former place: before the first
// file that followed it in `former` and is still listed.
QStringList withPutBack(const QStringList& current, const QStringList& former,
                        const QStringList& putBack) {
  // With `former` a b c d, `current` a d and `putBack` b c, the walk from the end inserts c before
  // d, then b before c, giving a b c d. Files already listed are skipped, so nothing appears
  // twice.
  QStringList result = current;
  // Backwards, so that a later file put back is already there as an anchor.
  for (qsizetype i = former.size() - 1; i >= 0; --i) {
    if (!putBack.contains(former[i]) || result.contains(former[i])) continue;
    // The size stands for "no follower found yet": the inner loop stops at the first follower that
    // is listed, and without one the file goes to the end.
    qsizetype at = result.size();
    for (qsizetype j = i + 1; j < former.size() && at == result.size(); ++j)
      if (const qsizetype found = result.indexOf(former[j]); found >= 0) at = found;
    result.insert(at, former[i]);
  }
  return result;
}

}  // namespace

// An index of -1 means no focus; one past the end of the list is treated the same way.
std::optional<QString> FileBrowserState::selectedFilePath() const {
  if (selectedIndex < 0 || selectedIndex >= files.size()) return std::nullopt;
  return files[selectedIndex];
}

QStringList FileBrowserState::listedMembersOf(const QStringList& group) const {
  QStringList members;
  for (const QString& member : group)
    if (files.contains(member)) members.append(member);
  return members;
}

// Asked on every change of the state (each thumbnail that arrives), so the
// list is looked up through a set, not searched once per member.
QList<QStringList> FileBrowserState::listedDuplicateGroups() const {
  if (duplicateGroups.isEmpty()) return {};
  const QSet<QString> listed(files.cbegin(), files.cend());
  QList<QStringList> groups;
  for (const QStringList& group : duplicateGroups) {
    QStringList members;
    for (const QString& member : group)
      if (listed.contains(member)) members.append(member);
    // A group with fewer than two listed members has nothing left to compare. It stays in
    // duplicateGroups and shows again once its members are listed again.
    if (members.size() >= 2) groups.append(std::move(members));
  }
  return groups;
}

// A blur of sigma 2 on a frame costs it a seventh of its score even from
// 4000 pixels; frames closer than a twentieth apart are as sharp as a
// thumbnail can tell, and copies of one file tie exactly: no suggestion then.
std::optional<QString> FileBrowserState::sharpestOf(const QStringList& group) const {
  constexpr double clearLead = 1.05;
  std::optional<QString> sharpest;
  double best = 0, runnerUp = 0;
  for (const QString& member : group) {
    // One member without a score is enough to give no answer, since that photo might be the
    // sharpest.
    const auto score = sharpness.constFind(member);
    if (score == sharpness.constEnd()) return std::nullopt;
    // A new best pushes the old one down to runner-up, and a tie lands in the other branch. Scores
    // of 10 and 10.4 give nothing, as 10.4 is below 10 * 1.05 = 10.5; scores of 10 and 11 give the
    // second photo.
    if (!sharpest || *score > best) {
      runnerUp = sharpest ? best : 0;
      sharpest = member;
      best = *score;
    } else {
      runnerUp = std::max(runnerUp, *score);
    }
  }
  if (group.size() < 2 || best <= runnerUp * clearLead) return std::nullopt;
  return sharpest;
}

// Fields left empty in `changes` keep their value. duplicateProgress is itself optional, so
// emptying it takes the separate flag, which is applied after the value and wins over it.
FileBrowserState FileBrowserState::copyWith(const Changes& changes) const {
  FileBrowserState next = *this;
  if (changes.directoryPath) next.directoryPath = changes.directoryPath;
  if (changes.files) next.files = *changes.files;
  if (changes.selectedIndex) next.selectedIndex = *changes.selectedIndex;
  if (changes.multiSelected) next.multiSelected = *changes.multiSelected;
  if (changes.thumbnailCache) next.thumbnailCache = *changes.thumbnailCache;
  if (changes.editedThumbnailCache) next.editedThumbnailCache = *changes.editedThumbnailCache;
  if (changes.exifCache) next.exifCache = *changes.exifCache;
  if (changes.isScanning) next.isScanning = *changes.isScanning;
  if (changes.duplicateGroups) next.duplicateGroups = *changes.duplicateGroups;
  if (changes.duplicateProgress) next.duplicateProgress = changes.duplicateProgress;
  if (changes.clearDuplicateProgress) next.duplicateProgress.reset();
  if (changes.sortBy) next.sortBy = *changes.sortBy;
  if (changes.folderFiles) next.folderFiles = *changes.folderFiles;
  if (changes.ratingFilter) next.ratingFilter = *changes.ratingFilter;
  if (changes.duplicateSensitivity) next.duplicateSensitivity = *changes.duplicateSensitivity;
  if (changes.sharpness) next.sharpness = *changes.sharpness;
  return next;
}

// One duplicate search. Each hash is a job of the engine's worker, asked for
// one at a time; the grouping steps on as far as the hashes in hand allow,
// with short pauses between openers, so the window never waits for the
// engine and the groups appear as they are found.
class FileBrowserNotifier::DuplicateRun : public QObject {
 public:
  static constexpr int pauseEvery = 5;  // openers
  static constexpr auto pause = 10ms;

  // Sensitivity is read once here, so a change made during the search counts from the next one.
  // The browser is the parent, so a run still going is destroyed with it.
  DuplicateRun(FileBrowserNotifier& browser, PHashOf hashOf)
      : QObject(&browser),
        browser_(browser),
        hashOf_(std::move(hashOf)),
        search_(browser.state().files, {}, maxDistanceOf(browser.state().duplicateSensitivity)) {
    promise_.start();
    pauseTimer_.setSingleShot(true);
    connect(&pauseTimer_, &QTimer::timeout, this, &DuplicateRun::advance);
    // Starting from the event loop also lets findDuplicates set duplicateRun_ first, which
    // endDuplicateRun relies on even when the search has nothing to do.
    pauseTimer_.start(0ms);  // the caller gets its future before the first hash
  }

  QFuture<void> future() { return promise_.future(); }
  DuplicateProgress progress() const { return {search_.hashedCount(), search_.fileCount()}; }

 private:
  // Runs until it has to wait, then returns; the hash callback or the pause timer calls it again
  // and it carries on from the search's own position. Only one of the two is pending at a time,
  // and end is reached when the search is at its end or something throws.
  void advance() {
    try {
      while (!search_.atEnd()) {
        if (const std::optional<QString> path = search_.missingHash()) return requestHash(*path);
        // Read before step, because the pause below goes by the opener just handled: openers 0, 5,
        // 10 and so on are followed by one, except at the end of the search.
        const int opener = search_.nextIndex();
        if (search_.step()) publishGroups();
        if (opener % pauseEvery == 0 && !search_.atEnd()) {
          pauseTimer_.start(pause);
          return;
        }
      }
    } catch (...) {
      return end(std::current_exception());
    }
    end(nullptr);
  }

  // An exception thrown while asking for the hash is turned into a failed future, so both kinds of
  // failure reach end through the same handler.
  void requestHash(const QString& path) {
    QFuture<std::optional<HashAndSharpness>> hash;
    try {
      hash = hashOf_(path);
    } catch (...) {
      hash = QtFuture::makeExceptionalFuture<std::optional<HashAndSharpness>>(
          std::current_exception());
    }
    settle(
        hash, this,
        [this, path](std::optional<HashAndSharpness> value) {
          // A photo without a hash is reported to the search too, as having none. It gets no
          // sharpness score from this run either, and sharpestOf makes no suggestion for a group
          // with an unscored member.
          search_.addHash(path, value ? std::optional(value->hash) : std::nullopt);
          // Taken from the state as it is now, not as it was when the hash was asked for, so
          // scores and other changes published meanwhile are kept.
          QHash<QString, double> sharpness = browser_.state().sharpness;
          if (value) sharpness.insert(path, value->sharpness);
          browser_.publish(browser_.state().copyWith(
              {.duplicateProgress = progress(), .sharpness = std::move(sharpness)}));
          advance();
        },
        [this](std::exception_ptr error) { end(error); });
  }

  // Into whatever the state has become meanwhile.
  void publishGroups() {
    browser_.publish(browser_.state().copyWith({.duplicateGroups = search_.groups()}));
  }

  // Progress is cleared before the promise finishes, so whoever waits on the future finds the
  // search already over in the state. Using promise_ after endDuplicateRun works because that only
  // schedules the deletion.
  void end(std::exception_ptr error) {
    if (error) promise_.setException(error);
    browser_.endDuplicateRun();
    promise_.finish();
  }

  FileBrowserNotifier& browser_;
  PHashOf hashOf_;
  DuplicateSearch search_;
  QPromise<void> promise_;  // an unfinished promise cancels its future when dropped
  QTimer pauseTimer_;
};

// The returned function holds a reference to the engine, so it must not be called after the engine
// is gone.
PHashOf hashesThrough(ProcessorService& engine) {
  return [&engine](const QString& path) { return engine.computeHashAndSharpness(path); };
}

const QStringList FileBrowserNotifier::acceptedExtensions = photoExtensions();

bool FileBrowserNotifier::isAcceptedPhoto(const QString& path) { return isPhotoFile(path); }

// The store arrives through a callback. Until then store_ is null, and a folder opened in that
// time is held in folderToRemember_.
FileBrowserNotifier::FileBrowserNotifier(SettingsOpener settings, PHashOf hashOf, QObject* parent)
    : StateNotifier({}, parent), hashOf_(std::move(hashOf)) {
  withSettings(settings, this,
               [this](std::shared_ptr<SettingsStore> store) { onStoreOpened(std::move(store)); });
}

FileBrowserNotifier::~FileBrowserNotifier() = default;

void FileBrowserNotifier::onStoreOpened(std::shared_ptr<SettingsStore> store) {
  store_ = std::move(store);
  readStoredChoices();
  // A folder opened meanwhile wins over the one from the last run.
  if (folderToRemember_) {
    // store_ is set by now, so this call writes the folder to the store instead of setting it
    // aside again.
    rememberFolder(*std::exchange(folderToRemember_, std::nullopt));
    return;
  }
  const std::optional<QString> last = store_->getString(lastFolderKey);
  // The remembered folder may have been removed or renamed since the last run; then the browser
  // stays empty.
  if (last && QFileInfo(*last).isDir()) openDirectory(*last);
}

// A choice made before the store was read wins over the stored one.
void FileBrowserNotifier::readStoredChoices() {
  const FileBrowserState defaults;
  // Goes through applyRatingFilter, not setRatingFilter, so the value just read is not written
  // back. A name that matches no filter leaves the default.
  if (state().ratingFilter == defaults.ratingFilter)
    if (auto filter = ratingFilterNamed(store_->getString(ratingFilterKey).value_or(QString())))
      applyRatingFilter(*filter);
  if (state().duplicateSensitivity == defaults.duplicateSensitivity)
    if (auto sensitivity =
            sensitivityNamed(store_->getString(duplicateSensitivityKey).value_or(QString())))
      publish(state().copyWith({.duplicateSensitivity = *sensitivity}));
}

// Before the store is open only the latest folder is kept, so opening two in a row remembers the
// second.
void FileBrowserNotifier::rememberFolder(const QString& path) {
  if (store_)
    store_->setString(lastFolderKey, path);
  else
    folderToRemember_ = path;
}

// The old list goes at once, before the scan, so nothing from the former folder can be picked
// while the new one is being read. The thumbnail and EXIF caches stay, being keyed by path.
void FileBrowserNotifier::openDirectory(const QString& path) {
  rememberFolder(path);
  publish(state().copyWith({.directoryPath = path,
                            .files = QStringList(),
                            .selectedIndex = -1,
                            .isScanning = true,
                            .duplicateGroups = QList<QStringList>(),
                            .folderFiles = QStringList()}));
  // Each scan takes its own number. If folder A is opened as scan 1 and B as scan 2 before A is
  // listed, A's result arrives with 1 against a latest of 2 and is dropped.
  const quint64 scan = ++latestScan_;
  whenFinished(QtConcurrent::run(listPhotoFiles, path), this,
               [this, scan](const QFuture<QStringList>& listed) {
                 // A listing that failed has no result, and asking for it would throw; it counts
                 // as an empty folder, and isScanning is still switched off.
                 onScanned(scan, listed.resultCount() > 0 ? listed.result() : QStringList());
               });
}

void FileBrowserNotifier::onScanned(quint64 scan, const QStringList& files) {
  // A folder opened after this one started owns the list now.
  if (scan != latestScan_) return;
  publish(state().copyWith({.files = listed(files, std::nullopt, state().multiSelected),
                            .isScanning = false,
                            .folderFiles = files}));
}

// Sorts the whole folder, not just the filtered list, so photos hidden now are in order when the
// filter changes. The focus is kept as a path and its index looked up in the new order; with no
// focus the index is left alone.
void FileBrowserNotifier::setSortBy(FileSortBy sortBy, const QHash<QString, int>& ratings) {
  const std::optional<QString> focused = state().selectedFilePath();
  QStringList folderFiles = sortFiles(state().folderFiles, sortBy, ratings);
  QStringList files = listed(folderFiles, focused, state().multiSelected);
  const int selectedIndex = focused ? int(files.indexOf(*focused)) : state().selectedIndex;
  publish(state().copyWith({.files = std::move(files),
                            .selectedIndex = selectedIndex,
                            .sortBy = sortBy,
                            .folderFiles = std::move(folderFiles)}));
}

// Keeps the order of `folderFiles`. The focus and the selected photos are listed whether or not
// they pass the filter; an unrated photo is tested as 0.
QStringList FileBrowserNotifier::listed(const QStringList& folderFiles,
                                        const std::optional<QString>& focus,
                                        const QStringList& multiSelected) const {
  const RatingFilter filter = state().ratingFilter;
  if (filter == RatingFilter::all) return folderFiles;
  // A set, so a large selection is not searched through once for every file in the folder.
  const QSet<QString> selected(multiSelected.cbegin(), multiSelected.cend());
  QStringList files;
  for (const QString& path : folderFiles)
    if (passesRatingFilter(filter, ratings_.value(path, 0)) || path == focus ||
        selected.contains(path))
      files.append(path);
  return files;
}

void FileBrowserNotifier::publishListedWith(const std::optional<QString>& focus,
                                            QStringList multiSelected) {
  QStringList files = listed(state().folderFiles, focus, multiSelected);
  // An unchanged list stays the same shared list, which its followers test.
  if (files == state().files) files = state().files;
  // Has to be found before `files` is moved into the state below. It is -1 without a focus, and
  // also when the focus is not in the list.
  const int selectedIndex = focus ? int(files.indexOf(*focus)) : -1;
  publish(state().copyWith({.files = std::move(files),
                            .selectedIndex = selectedIndex,
                            .multiSelected = std::move(multiSelected)}));
}

// The index counts in the list as it is now, so it is turned into a path before relisting. If a of
// a, b, c is listed only because it has the focus, choosing c at index 2 drops a, and c ends up at
// index 1.
void FileBrowserNotifier::publishSelection(int selectedIndex, QStringList multiSelected) {
  const std::optional<QString> focus =
      isIndexInList(selectedIndex) ? std::optional(state().files[selectedIndex]) : std::nullopt;
  publishListedWith(focus, std::move(multiSelected));
}

void FileBrowserNotifier::setRatingFilter(RatingFilter filter) {
  if (store_) store_->setString(ratingFilterKey, ratingFilterName(filter));
  applyRatingFilter(filter);
}

// A filter the user picks applies to the focus and selection too: photos that do not pass lose
// both. This differs from onRatingsChanged, which keeps them, so the two must not be merged.
void FileBrowserNotifier::applyRatingFilter(RatingFilter filter) {
  const auto passes = [&](const QString& path) {
    return passesRatingFilter(filter, ratings_.value(path, 0));
  };
  std::optional<QString> focus = state().selectedFilePath();
  if (focus && !passes(*focus)) focus.reset();
  QStringList selection;
  for (const QString& path : state().multiSelected)
    if (passes(path)) selection.append(path);
  // Published before relisting because listed() reads the filter from the state. Followers
  // therefore get two changes, the first with the new filter and still the old list.
  publish(state().copyWith({.ratingFilter = filter}));
  publishListedWith(focus, std::move(selection));
}

void FileBrowserNotifier::followRatings(RatingNotifier& ratings) {
  connect(&ratings, &StateHolder::changed, this,
          [this, &ratings] { onRatingsChanged(ratings.state().ratings); });
  // The signal reports later changes only, so the ratings that exist already are taken over here.
  onRatingsChanged(ratings.state().ratings);
}

// The photos on screen and in the selection stay listed: a rating that
// takes one out of the filter must not pull it from under the user.
void FileBrowserNotifier::onRatingsChanged(const QHash<QString, int>& ratings) {
  // Kept even when no filter is on, because a filter chosen later tests against these ratings.
  ratings_ = ratings;
  if (state().ratingFilter == RatingFilter::all) return;
  publishListedWith(state().selectedFilePath(), state().multiSelected);
}

// Groups already found stay as they are; the new value takes effect with the next findDuplicates.
void FileBrowserNotifier::setDuplicateSensitivity(DuplicateSensitivity sensitivity) {
  if (store_) store_->setString(duplicateSensitivityKey, sensitivityName(sensitivity));
  publish(state().copyWith({.duplicateSensitivity = sensitivity}));
}

void FileBrowserNotifier::selectFile(int index) {
  if (!isIndexInList(index)) return;
  // Replaces the whole multi-selection with this one photo, which also takes the focus.
  publishSelection(index, {state().files[index]});
}

void FileBrowserNotifier::toggleMultiSelect(int index) {
  if (!isIndexInList(index)) return;
  QStringList selection = state().multiSelected;
  const QString& path = state().files[index];
  // removeOne returns false when the path was not selected, and then it is added. Either way the
  // photo takes the focus, so one just deselected stays listed under a rating filter.
  if (!selection.removeOne(path)) selection.append(path);
  publishSelection(index, std::move(selection));
}

void FileBrowserNotifier::rangeSelect(int index) {
  if (!isIndexInList(index)) return;
  // The range starts at the focus, or at the first photo without one. With focus 5 and index 2 it
  // begins at 2 and takes |2 - 5| + 1 = 4 photos, 2 to 5. The focus then moves to `index`, so the
  // next range starts from there.
  const int anchor = std::max(state().selectedIndex, 0);
  const int first = std::min(anchor, index);
  publishSelection(index, state().files.mid(first, std::abs(index - anchor) + 1));
}

// Moves the focus and leaves the multi-selection alone; focusing the same photo again publishes
// nothing.
void FileBrowserNotifier::focusFile(int index) {
  if (!isIndexInList(index) || index == state().selectedIndex) return;
  publishSelection(index, state().multiSelected);
}

void FileBrowserNotifier::clearMultiSelect() {
  const std::optional<QString> focused = state().selectedFilePath();
  // The focused photo stays as the only one selected; with no focus the selection ends up empty.
  publishListedWith(focused, focused ? QStringList{*focused} : QStringList());
}

void FileBrowserNotifier::clearSelection() {
  // With nothing to clear, followers are spared a change.
  if (state().selectedIndex == -1 && state().multiSelected.isEmpty()) return;
  publishSelection(-1, {});
}

void FileBrowserNotifier::nextFile() {
  const int n = int(state().files.size());
  if (n == 0) return;
  // Wraps round at the end: after index 3 of 4 comes 4 % 4 = 0. With no focus, -1 + 1 gives the
  // first photo.
  publishSelection((state().selectedIndex + 1) % n, state().multiSelected);
}

void FileBrowserNotifier::previousFile() {
  const int n = int(state().files.size());
  if (n == 0) return;
  publishSelection((state().selectedIndex + n - 1) % n, state().multiSelected);
}

void FileBrowserNotifier::cacheThumbnail(const QString& path, const QByteArray& bytes) {
  QHash<QString, QByteArray> cache = state().thumbnailCache;
  cache.insert(path, bytes);
  publish(state().copyWith({.thumbnailCache = std::move(cache)}));
}

// One published change for the whole lot, where cacheThumbnail would make one for each picture.
void FileBrowserNotifier::cacheThumbnails(const QHash<QString, QByteArray>& thumbnails) {
  if (thumbnails.isEmpty()) return;
  QHash<QString, QByteArray> cache = state().thumbnailCache;
  for (auto entry = thumbnails.cbegin(); entry != thumbnails.cend(); ++entry)
    cache.insert(entry.key(), entry.value());
  publish(state().copyWith({.thumbnailCache = std::move(cache)}));
}

void FileBrowserNotifier::cacheExif(const QString& path, const FileExifSummary& summary) {
  QHash<QString, FileExifSummary> cache = state().exifCache;
  cache.insert(path, summary);
  publish(state().copyWith({.exifCache = std::move(cache)}));
}

void FileBrowserNotifier::cacheExifFromMetadata(const QString& path,
                                                const ImageMetadata& metadata) {
  cacheExif(path, FileExifSummary::fromMetadata(metadata));
}

void FileBrowserNotifier::cacheEditedThumbnail(const QString& path, const QImage& image) {
  QHash<QString, QImage> cache = state().editedThumbnailCache;
  cache.insert(path, image);
  publish(state().copyWith({.editedThumbnailCache = std::move(cache)}));
}

// Drops the rendered previews only; the plain thumbnails of the same paths stay.
void FileBrowserNotifier::invalidateEditedThumbnails(const QStringList& paths) {
  if (paths.isEmpty()) return;
  QHash<QString, QImage> cache = state().editedThumbnailCache;
  for (const QString& path : paths) cache.remove(path);
  publish(state().copyWith({.editedThumbnailCache = std::move(cache)}));
}

// The photos leave the list at once and the disk follows on another thread. The returned future
// gives the number of files deleted, which can be lower than the number asked for.
QFuture<int> FileBrowserNotifier::deleteFiles(const QStringList& paths) {
  // A copy of the whole state, kept until the disk work is done, so that photos which could not be
  // deleted get back their place, selection and cached data.
  const FileBrowserState former = state();
  QStringList files = former.files;
  QStringList folderFiles = former.folderFiles;
  QStringList selection = former.multiSelected;
  QHash<QString, QByteArray> thumbnails = former.thumbnailCache;
  QHash<QString, FileExifSummary> exif = former.exifCache;
  for (const QString& path : paths) {
    files.removeAll(path);
    folderFiles.removeAll(path);
    selection.removeAll(path);
    thumbnails.remove(path);
    exif.remove(path);
  }
  const int selectedIndex =
      files.isEmpty() ? -1 : std::min(former.selectedIndex, int(files.size()) - 1);
  publish(former.copyWith({.files = std::move(files),
                           .selectedIndex = selectedIndex,
                           .multiSelected = std::move(selection),
                           .thumbnailCache = std::move(thumbnails),
                           .exifCache = std::move(exif),
                           .folderFiles = std::move(folderFiles)}));
  // Settled on this thread once the disk is done: a file that could not be
  // deleted must not vanish from the list while it is still there.
  auto settled = std::make_shared<QPromise<int>>();
  settled->start();
  whenFinished(QtConcurrent::run(deleteFromDisk, paths), this,
               [this, settled, former, paths](const QFuture<int>& deleted) {
                 // Comes before the result, so whoever waits for the count finds the list already
                 // corrected.
                 keepListedWhatRemains(former, paths);
                 settled->addResult(deleted.result());
                 settled->finish();
               });
  return settled->future();
}

// The count from the disk does not tell which files stayed, so each path is looked up again. All
// changes build on the present state, since the user may have gone on working during the deletion.
void FileBrowserNotifier::keepListedWhatRemains(const FileBrowserState& former,
                                                const QStringList& paths) {
  QStringList remaining;
  for (const QString& path : paths)
    if (QFileInfo::exists(path) && former.files.contains(path)) remaining.append(path);
  const FileBrowserState& now = state();
  // If another folder has been opened meanwhile, the old photos have no place in its list.
  if (remaining.isEmpty() || now.directoryPath != former.directoryPath) return;
  const QStringList files = withPutBack(now.files, former.files, remaining);
  QStringList selection = now.multiSelected;
  QHash<QString, QByteArray> thumbnails = now.thumbnailCache;
  QHash<QString, FileExifSummary> exif = now.exifCache;
  // Selection and cached data come from the former state, and only for the photos that stayed;
  // what was truly deleted is not brought back.
  for (const QString& path : remaining) {
    if (former.multiSelected.contains(path) && !selection.contains(path)) selection.append(path);
    if (former.thumbnailCache.contains(path))
      thumbnails.insert(path, former.thumbnailCache.value(path));
    if (former.exifCache.contains(path)) exif.insert(path, former.exifCache.value(path));
  }
  // The focus goes back to the photo the user tried to delete, if it stayed.
  const std::optional<QString> formerFocus = former.selectedFilePath();
  const std::optional<QString> focus =
      formerFocus && remaining.contains(*formerFocus) ? formerFocus : now.selectedFilePath();
  // The filtered list and the folder list are restored separately, each by its own former order,
  // because a photo's neighbours differ between the two.
  publish(
      now.copyWith({.files = files,
                    .selectedIndex = focus ? int(files.indexOf(*focus)) : now.selectedIndex,
                    .multiSelected = std::move(selection),
                    .thumbnailCache = std::move(thumbnails),
                    .exifCache = std::move(exif),
                    .folderFiles = withPutBack(now.folderFiles, former.folderFiles, remaining)}));
}

QFuture<void> FileBrowserNotifier::findDuplicates() {
  // A call during a running search starts nothing and gets a future that is already complete, not
  // the one of that search.
  if (duplicateRun_) return QtFuture::makeReadyFuture();
  if (!hashOf_)
    return QtFuture::makeExceptionalFuture(std::make_exception_ptr(
        BrumelinException(QStringLiteral("no engine to hash the photos with"))));
  // The groups of the last search are cleared as this one starts, and progress appears before the
  // first hash is asked for. Sharpness scores from earlier searches stay.
  duplicateRun_ = new DuplicateRun(*this, hashOf_);
  publish(state().copyWith(
      {.duplicateGroups = QList<QStringList>(), .duplicateProgress = duplicateRun_->progress()}));
  return duplicateRun_->future();
}

void FileBrowserNotifier::endDuplicateRun() {
  // Only the progress goes; the groups found so far stay, also when the search ended with an
  // error.
  publish(state().copyWith({.clearDuplicateProgress = true}));
  // Called from within the run's own step: it goes once that has returned.
  std::exchange(duplicateRun_, nullptr)->deleteLater();
}

void FileBrowserNotifier::removeGroup(const QStringList& group) {
  QList<QStringList> groups = state().duplicateGroups;
  // Compares whole lists, so `group` must have the same members in the same order as the stored
  // one; otherwise no group is removed.
  groups.removeAll(group);
  publish(state().copyWith({.duplicateGroups = std::move(groups)}));
}

const Provider<FileBrowserNotifier> fileBrowserProvider{[](ProviderContainer& container) {
  return std::make_unique<FileBrowserNotifier>(sharedSettings(),
                                               hashesThrough(container.read(processorProvider)));
}};

// Starts from the browser's present choice and then follows it by path, not by index: re-sorting
// moves the focused photo to another index without a notice here, while a different photo arriving
// at the same index does give one.
SelectedFilePathNotifier::SelectedFilePathNotifier(FileBrowserNotifier& browser, QObject* parent)
    : StateNotifier(browser.state().selectedFilePath(), parent) {
  connect(&browser, &StateHolder::changed, this, [this, &browser] {
    std::optional<QString> selected = browser.state().selectedFilePath();
    // The browser reports every change, each thumbnail included; without this test followers would
    // react to the same photo over and over.
    if (selected != state()) publish(std::move(selected));
  });
}

const Provider<SelectedFilePathNotifier> selectedFilePathProvider{[](ProviderContainer& container) {
  return std::make_unique<SelectedFilePathNotifier>(container.read(fileBrowserProvider));
}};

}  // namespace brumelin::app
