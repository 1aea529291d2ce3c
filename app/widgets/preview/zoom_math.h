#pragma once
// Stands in for the image canvas's zoom arithmetic until the canvas lands;
// the canvas's own file replaces this one.

#include <QRectF>
#include <QSizeF>
#include <algorithm>
#include <optional>

#include "widgets/preview/view_transform.h"

namespace brumelin::app {

// Scales by the factor within 0.1 … 8, keeping the translation.
inline double zoomBy(ViewTransform& transform, double factor) {
  const double scale = std::clamp(transform.scale() * factor, 0.1, 8.0);
  transform.setTransform(scale, transform.translation().x(), transform.translation().y());
  return scale;
}

// The scale at which one preview pixel covers one screen pixel.
inline std::optional<double> zoom100Scale(QSizeF viewport, int width, int height) {
  if (viewport.width() <= 0 || viewport.height() <= 0 || width <= 0 || height <= 0) return std::nullopt;
  const double aspect = double(width) / height;
  const double fitted = aspect > viewport.width() / viewport.height() ? viewport.width() : aspect * viewport.height();
  return std::clamp(width / fitted, 0.1, 8.0);
}

// The part of the photo in view, in 0 … 1 image coordinates.
inline std::optional<QRectF> visibleRegion(QSizeF viewport, int width, int height, const ViewTransform& transform) {
  const double vw = viewport.width(), vh = viewport.height();
  if (vw <= 0 || vh <= 0 || width <= 0 || height <= 0) return std::nullopt;
  const double aspect = double(width) / height;
  const double fw = aspect > vw / vh ? vw : vh * aspect;
  const double fh = aspect > vw / vh ? vw / aspect : vh;
  const double ex = (vw - fw) / 2, ey = (vh - fh) / 2;
  const double s = transform.scale(), tx = transform.translation().x(), ty = transform.translation().y();
  const auto edge = [](double value) { return std::clamp(value, 0.0, 1.0); };
  const QRectF region(QPointF(edge(((0 - tx) / s - ex) / fw), edge(((0 - ty) / s - ey) / fh)),
                      QPointF(edge(((vw - tx) / s - ex) / fw), edge(((vh - ty) / s - ey) / fh)));
  const bool whole = region.left() <= 0.001 && region.top() <= 0.001 && region.right() >= 0.999 &&
                     region.bottom() >= 0.999;
  return whole ? std::nullopt : std::optional<QRectF>(region);
}

}  // namespace brumelin::app
