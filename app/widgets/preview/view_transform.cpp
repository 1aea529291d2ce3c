/*
 * Stores scale and translation together before signalling, so listeners read a matching pair,
 * while an exact repeat of the values returns silently.
 */
#include "widgets/preview/view_transform.h"

namespace brumelin::app {

QTransform ViewTransform::toQTransform() const {
  return QTransform(scale_, 0, 0, scale_, translation_.x(), translation_.y());
}

void ViewTransform::setTransform(double scale, double tx, double ty) {
  if (scale == scale_ && tx == translation_.x() && ty == translation_.y()) return;
  scale_ = scale;
  translation_ = QPointF(tx, ty);
  emit changed();
}

}  // namespace brumelin::app
