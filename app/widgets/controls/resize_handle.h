#pragma once
// A thin vertical divider that can be dragged sideways; it reports each
// horizontal movement and leaves the resizing to its owner.

#include <QWidget>

namespace brumelin::app {

class ResizeHandle : public QWidget {
  Q_OBJECT

 public:
  static constexpr int thickness = 4;

  explicit ResizeHandle(QWidget* parent = nullptr);

 signals:
  void dragged(double dx);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool dragging_ = false;
  double lastX_ = 0;
};

}  // namespace brumelin::app
