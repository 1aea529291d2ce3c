/*
 * Shows a CurvePainter and turns mouse input into channel edits. It does not change its own
 * points: an edit goes out through channelEdited, and the owner has to hand the new points back
 * through setPainter before the next panUpdate, which applies the index in dragged_ to the points
 * then shown.
 */
#include "widgets/adjustments/curve_square.h"

#include <QMouseEvent>
#include <QPainter>

#include "widgets/adjustments/curve_geometry.h"

namespace brumelin::app {

CurveSquare::CurveSquare(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setCursor(Qt::CrossCursor);
}

void CurveSquare::setPainter(CurvePainter painter) {
  if (painter == painter_) return;
  painter_ = std::move(painter);
  update();
}

CurveChannel CurveSquare::shownChannel() const { return CurveChannel(painter_.points); }

void CurveSquare::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter_.paint(painter, size());
}

// Setting the height can cause another resize event, in which height and width agree and the chain
// ends.
void CurveSquare::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A layout inside a scroll area does not ask for height-for-width.
  if (height() != width()) setFixedHeight(width());
}

void CurveSquare::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  pressed_ = true;
  panning_ = false;
  pressedAt_ = event->position();
}

void CurveSquare::mouseMoveEvent(QMouseEvent* event) {
  if (!pressed_) return QWidget::mouseMoveEvent(event);
  const QPointF position = event->position();
  if (!panning_) {
    // Small jitters stay a click, so a single press alone neither adds nor moves a point.
    if ((position - pressedAt_).manhattanLength() < kPanSlop) return;
    panning_ = true;
    lastPosition_ = pressedAt_;
    // Started at the press position, with lastPosition_ set there too, so the distance covered
    // before the threshold is not lost. The first panUpdate follows in this same event.
    panStart(pressedAt_);
  }
  panUpdate(position - lastPosition_);
  lastPosition_ = position;
}

void CurveSquare::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  if (panning_) panEnd();
  pressed_ = false;
  panning_ = false;
}

void CurveSquare::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(event);
  // The second press of a double click may still start a drag.
  pressed_ = true;
  panning_ = false;
  pressedAt_ = event->position();
  doubleTap(event->position());
}

void CurveSquare::panStart(QPointF position) {
  const CurveEdit edit = startCurveDrag(shownChannel(), position, size());
  // Is -1 when the press gave no point to drag, and panUpdate then ignores the rest of the
  // movement.
  dragged_ = edit.dragged;
  if (edit.changed) emit channelEdited(edit.channel);
}

void CurveSquare::panUpdate(QPointF movement) {
  if (dragged_ < 0) return;
  const CurveEdit edit = dragCurvePoint(shownChannel(), dragged_, movement, size());
  dragged_ = edit.dragged;
  if (edit.changed) emit channelEdited(edit.channel);
}

void CurveSquare::panEnd() { dragged_ = -1; }

void CurveSquare::doubleTap(QPointF position) {
  if (const auto removed = removeCurvePointAt(shownChannel(), position, size()))
    emit channelEdited(*removed);
}

}  // namespace brumelin::app
