/*
 * Works out how a photo is fitted, zoomed and measured in a viewport. The fitted rectangle is the
 * base: the 100 % scale, the label and the visible region are all derived from it, and a missing
 * size travels up from it as an empty rectangle and then an empty result. No state is kept here;
 * the zoom functions write to the ViewTransform they are given, after clamping the scale, and the
 * others only read.
 */
#include "widgets/preview/zoom_math.h"

#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "providers/image_provider.h"

namespace brumelin::app {
namespace {

double clampScale(double scale) { return std::clamp(scale, kMinViewScale, kMaxViewScale); }

bool hasArea(QSizeF size) { return size.width() > 0 && size.height() > 0; }

// Scale s about the viewport's centre, starting from the unpanned view.
void zoomAboutCenter(ViewTransform& transform, QSizeF viewport, double scale) {
  // A centre c is drawn at s · c + t, so t = c · (1 - s) leaves it in place. For a width of 1000
  // at scale 2, t is 500 · (1 - 2) = -500, and 2 · 500 - 500 is 500 again.
  transform.setTransform(scale, viewport.width() / 2 * (1 - scale),
                         viewport.height() / 2 * (1 - scale));
}

}  // namespace

double wheelZoomFactor(const QWheelEvent& event) {
  // Trackpads may report pixels only.
  const int dy = event.angleDelta().y() != 0 ? event.angleDelta().y() : event.pixelDelta().y();
  // The reciprocal lets a step out undo a step in, up to rounding.
  return dy > 0 ? kWheelZoomStep : 1 / kWheelZoomStep;
}

std::optional<double> zoomAroundViewportCenter(ViewTransform& transform, QSizeF viewport,
                                               double factor) {
  if (!hasArea(viewport)) return std::nullopt;
  const double current = transform.scale();
  const double scale = clampScale(current * factor);
  // An exact compare will do, as clamp returns the limit itself. From 7 a factor of 1.25 asks for
  // 8.75 and gets 8; the next such step finds no change and leaves the pan alone.
  if (scale == current) return std::nullopt;
  zoomAboutCenter(transform, viewport, scale);
  return scale;
}

double zoomBy(ViewTransform& transform, double factor) {
  const double scale = clampScale(transform.scale() * factor);
  // With the translation kept, the fixed point is the origin of the fitted view, its top left
  // corner, and not the viewport's centre.
  const QPointF kept = transform.translation();
  transform.setTransform(scale, kept.x(), kept.y());
  return scale;
}

QRectF fittedImageRect(QSizeF viewport, int imageWidth, int imageHeight) {
  if (imageWidth <= 0 || imageHeight <= 0) return {};
  // Cast before dividing: 3000 / 2000 in integers would give 1 and not 1.5.
  return fittedAspectRect(viewport, double(imageWidth) / imageHeight);
}

QRectF fittedAspectRect(QSizeF viewport, double aspect) {
  // Written as a negation so that a NaN aspect is turned away too.
  if (!hasArea(viewport) || !(aspect > 0)) return {};
  // A photo wider in shape than the viewport fills its width, any other its height. In 1200 x
  // 1000, an aspect of 1.5 is more than 1.2, so the photo becomes 1200 x 800 with bars of 100
  // above and below.
  const QSizeF fitted = aspect > viewport.width() / viewport.height()
                            ? QSizeF(viewport.width(), viewport.width() / aspect)
                            : QSizeF(viewport.height() * aspect, viewport.height());
  return QRectF(
      QPointF((viewport.width() - fitted.width()) / 2, (viewport.height() - fitted.height()) / 2),
      fitted);
}

std::optional<double> zoom100Scale(QSizeF viewport, int imageWidth, int imageHeight) {
  const QRectF fitted = fittedImageRect(viewport, imageWidth, imageHeight);
  if (fitted.isEmpty()) return std::nullopt;
  // The limit can keep a large photo short of 100 %: 6000 pixels fitted into 500 ask for 12 and
  // get 8.
  return clampScale(imageWidth / fitted.width());
}

std::optional<double> screenScale(double viewScale, QSizeF viewport, int imageWidth,
                                  int imageHeight) {
  const QRectF fitted = fittedImageRect(viewport, imageWidth, imageHeight);
  if (fitted.isEmpty()) return std::nullopt;
  return viewScale * fitted.width() / imageWidth;
}

QString zoomLabelText(double viewScale, QSizeF viewport, int imageWidth, int imageHeight) {
  const std::optional<double> scale = screenScale(viewScale, viewport, imageWidth, imageHeight);
  if (!scale) return {};
  return QString::number(std::lround(*scale * 100)) + QStringLiteral("%");
}

std::optional<double> zoomTo100(ViewTransform& transform, QSizeF viewport, int imageWidth,
                                int imageHeight) {
  const std::optional<double> scale = zoom100Scale(viewport, imageWidth, imageHeight);
  if (scale) zoomAboutCenter(transform, viewport, *scale);
  return scale;
}

std::optional<QRectF> visibleRegion(QSizeF viewport, int imageWidth, int imageHeight,
                                    const ViewTransform& transform) {
  const QRectF fitted = fittedImageRect(viewport, imageWidth, imageHeight);
  if (fitted.isEmpty()) return std::nullopt;
  const double s = transform.scale();
  const QPointF t = transform.translation();
  // A viewport edge taken back through the transform, as a fraction of the fitted photo.
  const auto alongX = [&](double x) {
    // For a photo filling a width of 1000 at scale 2 and translation -500, the edges 0 and 1000 go
    // back to 250 and 750, so 0.25 to 0.75 is in view. The clamp handles edges that fall in the
    // bars, outside the photo.
    return std::clamp(((x - t.x()) / s - fitted.left()) / fitted.width(), 0.0, 1.0);
  };
  const auto alongY = [&](double y) {
    return std::clamp(((y - t.y()) / s - fitted.top()) / fitted.height(), 0.0, 1.0);
  };
  const QRectF region(QPointF(alongX(0), alongY(0)),
                      QPointF(alongX(viewport.width()), alongY(viewport.height())));
  if (coversWholePhoto(region)) return std::nullopt;
  return region;
}

}  // namespace brumelin::app
