#pragma once
// The band under the canvas showing what the user is working on: the
// multi-selection, the current photo's duplicate group or the current photo
// alone, as small tiles, with the current photo's path and the actions that
// fit what is shown. It takes no space when there is nothing to show.

#include <QLabel>
#include <QWidget>

#include "widgets/controls/status_message.h"
#include "widgets/file_browser/strip_contents.h"
#include "widgets/file_browser/thumbnail_pictures.h"

class QHBoxLayout;
class QScrollArea;

namespace brumelin::app {

class ProviderContainer;
class FileBrowserNotifier;
class EditNotifier;
class VisibleRegionNotifier;
class StripAction;
class StripPathLabel;
class StripTile;

class SelectionStrip : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 108;

  SelectionStrip(ProviderContainer& container, QWidget* parent = nullptr);

  const StripContents& contents() const { return contents_; }
  QString labelText() const { return label_->text(); }
  StripPathLabel* pathLabel() const { return path_; }
  QList<StripTile*> tiles() const { return tiles_; }
  QList<StripAction*> actions() const { return actions_; }
  StripAction* action(const QString& label) const;

  // The group's other members are deleted after a question; the current
  // photo stays.
  void keepThis();
  void deleteCurrent();

 signals:
  void messagePosted(const QString& text, StatusStyle style);
  // "Export": the export dialog for the selection.
  void exportRequested();
  // The photos whose stored settings "Apply edits" replaced.
  void editsApplied(const QStringList& paths);

 private:
  void buildTopLine(QHBoxLayout* line);
  void refresh();
  void rebuildTiles();
  void rebuildActions();
  void addAction(const QString& icon, const QString& label, const QString& toolTip,
                 const QColor& colour, void (SelectionStrip::*act)());
  void refreshTiles();
  void applyEdits();
  void exportSelection();
  void clearSelection();
  void ungroup();
  void deleteAndReportFailures(const QStringList& paths);

  FileBrowserNotifier& browser_;
  EditNotifier& edit_;
  VisibleRegionNotifier& region_;
  ThumbnailPictures pictures_;
  StripContents contents_;
  QLabel* icon_;
  QLabel* label_;
  StripPathLabel* path_;
  QHBoxLayout* actionRow_;
  QHBoxLayout* tileRow_;
  QScrollArea* tileScroll_;
  QList<StripTile*> tiles_;
  QList<StripAction*> actions_;
};

}  // namespace brumelin::app
