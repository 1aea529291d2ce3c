#pragma once
// The folder being browsed: its photo files, the focused file and the
// multi-selection, the thumbnail and EXIF caches, the sort order and the
// near-duplicate groups. Remembers the last folder opened across runs.

#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "ffi/engine_results.h"
#include "models/image_metadata.h"
#include "providers/provider_container.h"
#include "providers/state_notifier.h"
#include "utils/duplicate_search.h"
#include "utils/rating_filter.h"
#include "utils/safe_prefs.h"

namespace brumelin::app {

enum class FileSortBy { name, dateNewestFirst, ratingHighestFirst };

// How far a duplicate search has come: files hashed of the files searched.
struct DuplicateProgress {
  int hashed = 0;
  int total = 0;
  bool operator==(const DuplicateProgress&) const = default;
};

struct FileBrowserState {
  std::optional<QString> directoryPath;
  // Every photo of the folder, in the chosen order.
  QStringList folderFiles;
  // What is listed, in that order: the photos the rating filter lets
  // through, and those selected while they passed (a photo rated out of the
  // filter stays until the selection moves on). Every index, the arrows, the
  // counts, "Export All in Folder" and the duplicate search go by this list.
  QStringList files;
  int selectedIndex = -1;
  QStringList multiSelected;  // an ordered set: each path once, in the order added
  // An empty array: extraction was tried and gave nothing.
  QHash<QString, QByteArray> thumbnailCache;
  QHash<QString, QImage> editedThumbnailCache;
  QHash<QString, FileExifSummary> exifCache;
  bool isScanning = false;
  QList<QStringList> duplicateGroups;
  std::optional<DuplicateProgress> duplicateProgress;  // present while a search runs
  FileSortBy sortBy = FileSortBy::name;
  RatingFilter ratingFilter = RatingFilter::all;
  DuplicateSensitivity duplicateSensitivity = DuplicateSensitivity::normal;
  // Of the photos the duplicate searches hashed; higher is sharper.
  QHash<QString, double> sharpness;

  // files[selectedIndex] while the index is inside the list.
  std::optional<QString> selectedFilePath() const;
  bool hasMultiSelection() const { return multiSelected.size() > 1; }
  // The group's members that are listed, in group order.
  QStringList listedMembersOf(const QStringList& group) const;
  // The groups with their listed members only, those left with two or more.
  QList<QStringList> listedDuplicateGroups() const;
  // The group's member with the highest sharpness, once every member has one
  // and when it leads the others clearly.
  std::optional<QString> sharpestOf(const QStringList& group) const;

  struct Changes {
    std::optional<QString> directoryPath{};
    std::optional<QStringList> files{};
    std::optional<int> selectedIndex{};
    std::optional<QStringList> multiSelected{};
    std::optional<QHash<QString, QByteArray>> thumbnailCache{};
    std::optional<QHash<QString, QImage>> editedThumbnailCache{};
    std::optional<QHash<QString, FileExifSummary>> exifCache{};
    std::optional<bool> isScanning{};
    std::optional<QList<QStringList>> duplicateGroups{};
    std::optional<DuplicateProgress> duplicateProgress{};
    std::optional<FileSortBy> sortBy{};
    std::optional<QStringList> folderFiles{};
    std::optional<RatingFilter> ratingFilter{};
    std::optional<DuplicateSensitivity> duplicateSensitivity{};
    std::optional<QHash<QString, double>> sharpness{};
    bool clearDuplicateProgress = false;
  };
  FileBrowserState copyWith(const Changes& changes) const;
  bool operator==(const FileBrowserState&) const = default;
};

class ProcessorService;

class RatingNotifier;

// A photo's perceptual hash and sharpness, computed off the window's thread;
// nothing when the engine cannot hash that file, a failure when the engine
// itself fails.
using PHashOf = std::function<QFuture<std::optional<HashAndSharpness>>(const QString& path)>;
// Hashes through the engine service, as every other engine job.
PHashOf hashesThrough(ProcessorService& engine);

class FileBrowserNotifier : public StateNotifier<FileBrowserState> {
  Q_OBJECT

 public:
  static inline const QString lastFolderKey = QStringLiteral("brumelin_last_folder");
  static inline const QString ratingFilterKey = QStringLiteral("brumelin.rating_filter");
  static inline const QString duplicateSensitivityKey =
      QStringLiteral("brumelin.duplicate_sensitivity");
  // Lower case, dot included.
  static const QStringList acceptedExtensions;
  // Compares the text from the path's last "." to its end, ignoring case.
  static bool isAcceptedPhoto(const QString& path);

  // Reopens the last folder once the settings store is read, if it still
  // exists. `hashOf` serves the duplicate search; without it a search fails.
  explicit FileBrowserNotifier(SettingsOpener settings = sharedSettings(), PHashOf hashOf = {},
                               QObject* parent = nullptr);
  ~FileBrowserNotifier() override;

  // Lists the folder's photos in the background, in path order. When scans
  // overlap, only the folder opened last publishes its list.
  void openDirectory(const QString& path);
  // `ratings`: path → rating; unrated files count as 0.
  void setSortBy(FileSortBy sortBy, const QHash<QString, int>& ratings);
  // Lists only the photos that pass, and keeps the focus and the selection
  // to those; kept in the settings store.
  void setRatingFilter(RatingFilter filter);
  // The ratings the filter goes by, followed from now on.
  void followRatings(RatingNotifier& ratings);
  // The next duplicate search's threshold; kept in the settings store.
  void setDuplicateSensitivity(DuplicateSensitivity sensitivity);

  // Each ignores an index outside the list.
  void selectFile(int index);
  void toggleMultiSelect(int index);
  void rangeSelect(int index);
  void focusFile(int index);
  void clearMultiSelect();
  // Nothing focused and nothing selected.
  void clearSelection();
  void nextFile();
  void previousFile();

  void cacheThumbnail(const QString& path, const QByteArray& bytes);
  // Several at once, published as one change.
  void cacheThumbnails(const QHash<QString, QByteArray>& thumbnails);
  void cacheExif(const QString& path, const FileExifSummary& summary);
  void cacheExifFromMetadata(const QString& path, const ImageMetadata& metadata);
  void cacheEditedThumbnail(const QString& path, const QImage& image);
  void invalidateEditedThumbnails(const QStringList& paths);

  // Drops the paths from the state at once, then moves the files (and their
  // sidecars; their entries in the desktop's thumbnail cache go) to the trash in the background, or
  // deletes them for good where their volume has no trash; the result is how many were there and
  // went. A file that is still there afterwards (it could not be deleted) is listed again in its
  // former place, with its cache entries, unless another folder has been opened meanwhile.
  QFuture<int> deleteFiles(const QStringList& paths);

  // Groups near-identical photos of the current list, one hash at a time,
  // publishing each group as it is found and the progress after each hash;
  // completes when the search ends, with the engine's error that ended it
  // if any. While a search runs, another call returns at once.
  QFuture<void> findDuplicates();
  // Drops every group with the same paths in the same order.
  void removeGroup(const QStringList& group);

 private:
  class DuplicateRun;

  void onStoreOpened(std::shared_ptr<SettingsStore> store);
  void rememberFolder(const QString& path);
  void onScanned(quint64 scan, const QStringList& files);
  bool isIndexInList(int index) const { return index >= 0 && index < state().files.size(); }
  void publishSelection(int selectedIndex, QStringList multiSelected);
  // Publishes the focus (a path, or none) and the selection with the list
  // they make: the photos that pass the filter and the selected ones.
  void publishListedWith(const std::optional<QString>& focus, QStringList multiSelected);
  void applyRatingFilter(RatingFilter filter);
  void onRatingsChanged(const QHash<QString, int>& ratings);
  QStringList listed(const QStringList& folderFiles, const std::optional<QString>& focus,
                     const QStringList& multiSelected) const;
  void readStoredChoices();
  void endDuplicateRun();
  void keepListedWhatRemains(const FileBrowserState& former, const QStringList& paths);

  PHashOf hashOf_;
  QHash<QString, int> ratings_;              // what the filter goes by
  std::shared_ptr<SettingsStore> store_;     // once open
  std::optional<QString> folderToRemember_;  // opened before the store was
  quint64 latestScan_ = 0;
  DuplicateRun* duplicateRun_ = nullptr;  // a child, present while a search runs
};

extern const Provider<FileBrowserNotifier> fileBrowserProvider;

// The browser's selected path alone, published only when it changes.
class SelectedFilePathNotifier : public StateNotifier<std::optional<QString>> {
 public:
  explicit SelectedFilePathNotifier(FileBrowserNotifier& browser, QObject* parent = nullptr);
};

extern const Provider<SelectedFilePathNotifier> selectedFilePathProvider;

}  // namespace brumelin::app
