#pragma once
// One photo of the browser list, 72 high: its picture, the selection and
// multi-selection marks and its rating. A click says how it was meant
// (Ctrl: toggle, Shift: range, else select); the list decides what follows.

#include <QWidget>

#include "widgets/file_browser/file_list_entries.h"
#include "widgets/file_browser/tile_picture.h"

namespace brumelin::app {

class ThumbnailTile : public QWidget {
  Q_OBJECT

 public:
  explicit ThumbnailTile(const QString& path, QWidget* parent = nullptr);

  const QString& path() const { return path_; }
  bool isSelected() const { return selected_; }
  bool isMultiSelected() const { return multiSelected_; }
  const TilePicture& picture() const { return picture_; }

  void setMarks(bool selected, bool multiSelected);
  void setRating(int rating);
  void setPicture(const TilePicture& picture);

 signals:
  void clicked(TileClick click);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void paintMarks(QPainter& painter) const;
  void paintRating(QPainter& painter) const;

  QString path_;
  bool selected_ = false;
  bool multiSelected_ = false;
  int rating_ = 0;
  TilePicture picture_;
};

// The picture's place inside a row: the row's fill shows around it.
QRect pictureArea(const QRect& row);

}  // namespace brumelin::app
