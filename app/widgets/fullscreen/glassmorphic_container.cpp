/*
 * Each paint builds one rounded outline, clips to it, draws the blurred backdrop, fills the ground
 * over that and strokes the border last. The backdrop is requested anew on every paint, for the
 * area of the other widget that lies under this one.
 */
#include "widgets/fullscreen/glassmorphic_container.h"

#include <QPainter>

#include "widgets/fullscreen/backdrop_blur.h"

namespace brumelin::app {

GlassmorphicContainer::GlassmorphicContainer(QWidget* parent) : QWidget(parent) {}

void GlassmorphicContainer::setBackdrop(QWidget* beneath) {
  beneath_ = beneath;
  update();
}

QPainterPath GlassmorphicContainer::outline() const {
  QPainterPath path;
  // The half-pixel inset centres the 1-pixel pen within the edge pixels, so the border stays
  // whole.
  path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
  return path;
}

void GlassmorphicContainer::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QPainterPath shape = outline();
  painter.save();
  painter.setClipPath(shape);
  paintBackdrop(painter);
  painter.fillPath(shape, kGround);
  // Drops the clip, which would otherwise cut off the outer half of the border.
  painter.restore();
  painter.setPen(QPen(kBorder, 1.0));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(shape);
}

void GlassmorphicContainer::paintBackdrop(QPainter& painter) {
  if (!beneath_) return;
  // A sibling, not an ancestor: map through the screen.
  const QRect area(beneath_->mapFromGlobal(mapToGlobal(QPoint(0, 0))), size());
  const Backdrop backdrop = blurredBackdrop(*beneath_, area, kBlurSigma);
  if (backdrop.image.isNull()) return;
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QRectF(backdrop.source.translated(-area.topLeft())), backdrop.image);
}

}  // namespace brumelin::app
