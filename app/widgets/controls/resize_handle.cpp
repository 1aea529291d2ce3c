/*
 * Turns a left-button drag into a series of dragged signals. A press records the starting
 * position, each move reports the distance since the last one, and a release ends the drag.
 */
#include "widgets/controls/resize_handle.h"

#include <QMouseEvent>
#include <QPainter>

#include "widgets/theme/theme.h"

namespace brumelin::app {

ResizeHandle::ResizeHandle(QWidget* parent) : QWidget(parent) {
  setFixedWidth(thickness);
  setCursor(Qt::SplitHCursor);
}

void ResizeHandle::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), theme::divider); }

void ResizeHandle::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  dragging_ = true;
  // Global positions: the handle itself moves while it is dragged.
  lastX_ = event->globalPosition().x();
}

void ResizeHandle::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return QWidget::mouseMoveEvent(event);
  const double x = event->globalPosition().x();
  const double dx = x - lastX_;
  // Steps, not totals: from 500, moves to 507 and 505 emit 7 and then -2, so the receiver adds
  // them up.
  lastX_ = x;
  if (dx != 0) emit dragged(dx);
}

void ResizeHandle::mouseReleaseEvent(QMouseEvent* event) {
  dragging_ = false;
  QWidget::mouseReleaseEvent(event);
}

}  // namespace brumelin::app
