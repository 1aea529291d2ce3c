#pragma once
// The grip of the floating develop panel: a drag handle, "DEVELOP" and the
// collapse button on a slightly lighter band. Dragging anywhere on it but
// the button moves the panel; it reports the pointer in screen coordinates.

#include <QPointF>
#include <QWidget>

#include "widgets/fullscreen/overlay_layout.h"

namespace brumelin::app {

class IconButton;

class FloatingPanelHeader : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = overlay_layout::kPanelHeaderHeight;

  explicit FloatingPanelHeader(QWidget* parent = nullptr);

  // Collapsed, the band is the whole panel and is rounded at the bottom too.
  void setCollapsed(bool collapsed);
  IconButton* collapseButton() const { return collapse_; }

 signals:
  void collapseClicked();
  void dragStarted(QPointF globalPointer);
  void dragMoved(QPointF globalPointer);
  void dragEnded();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  IconButton* collapse_;
  bool collapsed_ = false;
  bool dragging_ = false;
};

}  // namespace brumelin::app
