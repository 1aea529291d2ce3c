#pragma once
// The left column of the main window: opens a folder, lists its photos as
// thumbnail tiles in the browser's order with each group of near-duplicates
// folded into one row, selects one photo or several (Ctrl: toggle, Shift:
// range), deletes the selection after asking, and fills the thumbnail cache
// in the background. It only selects: the window reacts to the selection by
// opening the photo.

#include <QColor>
#include <QList>
#include <QStringList>
#include <QWidget>

#include "widgets/file_browser/file_list_entries.h"
#include "widgets/file_browser/tile_picture.h"

class QLabel;
class QProgressBar;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace brumelin::app {

class BrowserFooter;
class BrowserHeader;
class DuplicateGroupRow;
class EmptyBrowserView;
class FileBrowserNotifier;
class ImageNotifier;
class ProviderContainer;
class RatingNotifier;
class ThumbnailFiller;
class ThumbnailPictures;
class ThumbnailTile;

class FileBrowserPanel : public QWidget {
  Q_OBJECT

 public:
  explicit FileBrowserPanel(ProviderContainer& container, QWidget* parent = nullptr);

  // Shows the native folder picker and opens the folder chosen.
  void openFolder();
  // Asks before deleting the selected photos: the multi-selection
  // when it holds several, else the focused photo. The Delete key uses it too.
  void confirmDelete();

  ThumbnailFiller& thumbnailFiller() const { return *filler_; }
  QList<ThumbnailTile*> tiles() const;
  QList<DuplicateGroupRow*> duplicateRows() const;
  BrowserHeader* header() const { return header_; }
  BrowserFooter* footer() const { return footer_; }
  EmptyBrowserView* emptyView() const { return empty_; }
  QLabel* folderName() const { return folderName_; }
  QProgressBar* scanningBar() const { return scanning_; }
  // Shown while a duplicate search runs: photos hashed of the photos searched.
  QProgressBar* duplicateBar() const { return duplicates_; }

 signals:
  // A transient message for the window's status line.
  void messagePosted(const QString& text, const QColor& background, int durationMs);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void onBrowserChanged();
  void showState();
  void showFolderName();
  void showDuplicateProgress();
  void showRows(const QList<FileListEntry>& entries);
  void showPictureOf(const QString& path);
  void rebuildRows(const QList<FileListEntry>& entries);
  QWidget* makeRow(const FileListEntry& entry);
  void updateRow(QWidget* row, const FileListEntry& entry);
  TilePicture pictureOf(const QString& path, bool withEdited) const;
  void onTileClicked(const QString& path, TileClick click);
  void selectPath(const QString& path);
  void keepSelectedRowInView();
  void announceRowsOnScreen();
  void deleteTargets(const QStringList& targets);
  void rememberExifOfOpenPhoto();

  FileBrowserNotifier& browser_;
  RatingNotifier& ratings_;
  ImageNotifier& image_;
  ThumbnailFiller* filler_;
  ThumbnailPictures* pictures_;
  BrowserHeader* header_;
  QLabel* folderName_;
  QProgressBar* scanning_;
  QProgressBar* duplicates_;
  QStackedWidget* body_;
  QScrollArea* scroll_;
  QVBoxLayout* rowsLayout_;
  EmptyBrowserView* empty_;
  BrowserFooter* footer_;
  QList<QWidget*> rows_;
  QStringList rowKeys_;
  QList<FileListEntry> entries_;  // one per row
  QStringList lastFiles_;
  int lastSelectedIndex_ = -1;
};

}  // namespace brumelin::app
