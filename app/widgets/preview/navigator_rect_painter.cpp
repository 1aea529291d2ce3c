/*
 * Scales a region given in fractions of the photo up to a box and outlines it. The widget keeps
 * the last region set and paints it with its own size as the box.
 */
#include "widgets/preview/navigator_rect_painter.h"

#include <QPainter>

namespace brumelin::app {

void paintNavigatorRect(QPainter& painter, QSizeF box, const QRectF& region) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::white, 1.2));
  painter.setBrush(Qt::NoBrush);
  // A region from 0.25 to 0.75 across a box 120 wide is drawn from 30 to 90.
  painter.drawRect(QRectF(QPointF(region.left() * box.width(), region.top() * box.height()),
                          QPointF(region.right() * box.width(), region.bottom() * box.height())));
  painter.restore();
}

NavigatorRectPainter::NavigatorRectPainter(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
}

void NavigatorRectPainter::setRegion(const std::optional<QRectF>& region) {
  if (region == region_) return;
  region_ = region;
  update();
}

void NavigatorRectPainter::paintEvent(QPaintEvent*) {
  if (!region_) return;
  QPainter painter(this);
  paintNavigatorRect(painter, size(), *region_);
}

}  // namespace brumelin::app
