#pragma once
// The square of the tone curve editor: paints the shown channel over its
// histogram and turns the pointer into edits of that channel. Pressing and
// moving picks a point (or adds one on empty area) and drags it; a double
// click on an inner point removes it. A press that does not move is no drag,
// so double-clicking empty area adds nothing. Every change is reported
// whole; the square shows whatever channel it is given next.

#include <QPointF>
#include <QWidget>

#include "widgets/adjustments/curve_painter.h"

namespace brumelin::app {

class CurveSquare : public QWidget {
  Q_OBJECT

 public:
  // Movement that turns a press into a drag (a precise pointer's slop).
  static constexpr double kPanSlop = 2.0;

  explicit CurveSquare(QWidget* parent = nullptr);

  void setPainter(CurvePainter painter);
  const CurvePainter& painter() const { return painter_; }
  // -1 while no point is dragged.
  int draggedIndex() const { return dragged_; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return width; }
  QSize sizeHint() const override { return {260, 260}; }

 signals:
  void channelEdited(const CurveChannel& channel);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  CurveChannel shownChannel() const;
  void panStart(QPointF position);
  void panUpdate(QPointF movement);
  void panEnd();
  void doubleTap(QPointF position);

  CurvePainter painter_;
  int dragged_ = -1;
  bool pressed_ = false;
  bool panning_ = false;
  QPointF pressedAt_;
  QPointF lastPosition_;
};

}  // namespace brumelin::app
