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

#include "models/image_metadata.h"
#include "providers/provider_container.h"
#include "providers/state_notifier.h"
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
  QStringList files;  // display order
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

  // files[selectedIndex] while the index is inside the list.
  std::optional<QString> selectedFilePath() const;
  bool hasMultiSelection() const { return multiSelected.size() > 1; }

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
    bool clearDuplicateProgress = false;
  };
  FileBrowserState copyWith(const Changes& changes) const;
  bool operator==(const FileBrowserState&) const = default;
};

class ProcessorService;

// A photo's perceptual hash, computed off the window's thread; nothing when
// the engine cannot hash that file, a failure when the engine itself fails.
using PHashOf = std::function<QFuture<std::optional<quint64>>(const QString& path)>;
// Hashes through the engine service, as every other engine job.
PHashOf hashesThrough(ProcessorService& engine);

class FileBrowserNotifier : public StateNotifier<FileBrowserState> {
  Q_OBJECT

 public:
  static inline const QString lastFolderKey = QStringLiteral("brumelin_last_folder");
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
  void endDuplicateRun();
  void keepListedWhatRemains(const FileBrowserState& former, const QStringList& paths);

  PHashOf hashOf_;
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
