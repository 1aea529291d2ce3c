#pragma once
// One group of near-duplicates folded into a row, 72 high: the member shown
// (the selected one if the selection is in the group, else the first), an
// amber badge with the group size or the member's place in it, the green
// mark when the member shown is the sharpest of the group, and the selected
// look while the selection is in the group.

#include <QStringList>
#include <QWidget>

#include "widgets/file_browser/tile_picture.h"

namespace brumelin::app {

class DuplicateGroupRow : public QWidget {
  Q_OBJECT

 public:
  explicit DuplicateGroupRow(QWidget* parent = nullptr);

  const QStringList& group() const { return group_; }
  const QString& shownPath() const { return shownPath_; }
  const QString& badgeText() const { return badge_; }
  bool isSelected() const { return selected_; }
  bool showsSharpest() const { return sharpest_; }

  void setGroup(const QStringList& group, const QString& shownPath, const QString& badge,
                bool selected, bool sharpest = false);
  // The embedded thumbnail of the shown member.
  void setPicture(const TilePicture& picture);

 signals:
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void paintBadge(QPainter& painter) const;

  QStringList group_;
  QString shownPath_;
  QString badge_;
  bool selected_ = false;
  bool sharpest_ = false;
  TilePicture picture_;
};

}  // namespace brumelin::app
