/*
 * Maps a crop between photo shares and screen pixels, finds the handle under a press and works out
 * the rectangle a drag leads to. A drag passes from handleAt through normalisedDelta to dragCrop,
 * which picks moving, free or locked dragging. A locked drag runs in three steps: choose a size,
 * anchor it, push it back inside the photo. The functions keep no state; each result depends on
 * the arguments alone.
 */
#include "widgets/preview/crop_geometry.h"

#include <QLineF>
#include <algorithm>

#include "widgets/preview/view_transform.h"
#include "widgets/preview/zoom_math.h"

namespace brumelin::app {
namespace {

// Unlike std::clamp this is defined when a stored crop is already smaller
// than the limits allow: the lower bound wins.
double clampTo(double value, double low, double high) {
  // With low 0.05 and high 0.03, a value of 0.04 first becomes 0.03 and then 0.05.
  return std::max(low, std::min(value, high));
}

// A corner answers true to one horizontal and one vertical test of these four, a side handle to
// just one, and move to none. The drag code relies on this to treat each axis separately.
bool movesLeftEdge(CropHandle h) {
  return h == CropHandle::topLeft || h == CropHandle::bottomLeft || h == CropHandle::leftMiddle;
}
bool movesRightEdge(CropHandle h) {
  return h == CropHandle::topRight || h == CropHandle::bottomRight || h == CropHandle::rightMiddle;
}
bool movesTopEdge(CropHandle h) {
  return h == CropHandle::topLeft || h == CropHandle::topRight || h == CropHandle::topMiddle;
}
bool movesBottomEdge(CropHandle h) {
  return h == CropHandle::bottomLeft || h == CropHandle::bottomRight ||
         h == CropHandle::bottomMiddle;
}

// The new size of a locked drag: corners and side handles follow the
// horizontal movement, the top and bottom handles the vertical one.
QSizeF lockedSize(const CropRect& c, CropHandle handle, QPointF delta, double k) {
  // One side follows the pointer and is limited to the room up to the photo's edge; the other is
  // derived through k and may still overshoot, which keepInsidePhoto deals with. Dragging the left
  // edge of 0.2 to 0.8 by 0.1 gives width 0.5, and with k = 2 height 0.25.
  double width = 0;
  double height = 0;
  if (movesLeftEdge(handle)) {
    width = clampTo(c.right - (c.left + delta.x()), kMinCropSide, c.right);
    height = width / k;
  } else if (movesRightEdge(handle)) {
    width = clampTo(c.right + delta.x() - c.left, kMinCropSide, 1 - c.left);
    height = width / k;
  } else if (handle == CropHandle::topMiddle) {
    height = clampTo(c.bottom - (c.top + delta.y()), kMinCropSide, c.bottom);
    width = k * height;
  } else {
    height = clampTo(c.bottom + delta.y() - c.top, kMinCropSide, 1 - c.top);
    width = k * height;
  }
  return {width, height};
}

// One axis of a placed locked drag: the edge opposite the moved one stays;
// when the handle moves neither edge of this axis, the middle stays.
std::pair<double, double> placeOnAxis(double low, double high, double size, bool movesLow,
                                      bool movesHigh) {
  if (movesLow) return {high - size, high};
  if (movesHigh) return {low, low + size};
  // A span of 0.2 to 0.6 resized to 0.6 becomes 0.1 to 0.7, so a side handle grows the crop evenly
  // across the other axis.
  const double centre = (low + high) / 2;
  return {centre - size / 2, centre + size / 2};
}

CropRect placeLocked(const CropRect& c, CropHandle handle, QSizeF size) {
  const auto [left, right] =
      placeOnAxis(c.left, c.right, size.width(), movesLeftEdge(handle), movesRightEdge(handle));
  const auto [top, bottom] =
      placeOnAxis(c.top, c.bottom, size.height(), movesTopEdge(handle), movesBottomEdge(handle));
  return {left, top, right, bottom};
}

// Pushes a placed rectangle back inside the photo, one edge after another.
CropRect keepInsidePhoto(CropRect r, QSizeF size) {
  const double w = size.width();
  const double h = size.height();
  // Shifts rather than cuts while the size fits: -0.1 to 0.5 becomes 0 to 0.6. A width of 1.2 is
  // cut to 0 to 1, and there the ratio is lost. The right edge ends at 1 at most, so the later
  // check for it does not undo this step.
  if (r.left < 0) {
    r.left = 0;
    r.right = clampTo(w, kMinCropSide, 1);
  }
  if (r.top < 0) {
    r.top = 0;
    r.bottom = clampTo(h, kMinCropSide, 1);
  }
  if (r.right > 1) {
    r.right = 1;
    r.left = clampTo(1 - w, 0, 1 - kMinCropSide);
  }
  if (r.bottom > 1) {
    r.bottom = 1;
    r.top = clampTo(1 - h, 0, 1 - kMinCropSide);
  }
  return r;
}

}  // namespace

double imageAspectOf(int width, int height) {
  // The cast comes before the division, so 3000 by 2000 gives 1.5 and not a truncated 1.
  return double(width) / std::clamp(height, 1, 999999);
}

QRectF displayedImageRect(QSizeF viewport, double imageAspect, const ViewTransform& transform) {
  const QRectF fitted = fittedAspectRect(viewport, imageAspect);
  const double s = transform.scale();
  // Scales about the viewport's origin first and translates after: at scale 2 with translation
  // (-50, -80) a fitted corner at (0, 100) lands on (-50, 120).
  return {fitted.topLeft() * s + transform.translation(), fitted.size() * s};
}

QRectF cropOnScreen(const CropRect& crop, const QRectF& image) {
  return QRectF(
      QPointF(image.left() + crop.left * image.width(), image.top() + crop.top * image.height()),
      QPointF(image.left() + crop.right * image.width(),
              image.top() + crop.bottom * image.height()));
}

std::array<std::pair<CropHandle, QPointF>, 8> handlePoints(const QRectF& crop) {
  const QPointF centre = crop.center();
  return {{{CropHandle::topLeft, crop.topLeft()},
           {CropHandle::topRight, crop.topRight()},
           {CropHandle::bottomLeft, crop.bottomLeft()},
           {CropHandle::bottomRight, crop.bottomRight()},
           {CropHandle::topMiddle, {centre.x(), crop.top()}},
           {CropHandle::bottomMiddle, {centre.x(), crop.bottom()}},
           {CropHandle::leftMiddle, {crop.left(), centre.y()}},
           {CropHandle::rightMiddle, {crop.right(), centre.y()}}}};
}

std::optional<CropHandle> handleAt(QPointF pointer, const QRectF& crop) {
  // The first match wins, not the nearest, and corners are listed before edge midpoints. On a crop
  // 30 pixels wide, a press exactly on the top midpoint is 15 from the top-left corner and grabs
  // that corner. Handles also come before the inside, and reach outside the crop.
  for (const auto& [handle, point] : handlePoints(crop))
    if (QLineF(pointer, point).length() < kCropHandleRadius) return handle;
  const bool inside = pointer.x() > crop.left() && pointer.x() < crop.right() &&
                      pointer.y() > crop.top() && pointer.y() < crop.bottom();
  if (inside) return CropHandle::move;
  return std::nullopt;
}

QPointF normalisedDelta(QPointF screenDelta, const QRectF& image) {
  // Without a displayed area there is nothing to measure against, so the movement counts as zero
  // instead of dividing by zero.
  if (image.isEmpty()) return {};
  return {screenDelta.x() / image.width(), screenDelta.y() / image.height()};
}

CropRect dragCrop(const CropRect& crop, CropHandle handle, QPointF delta,
                  std::optional<double> lockedAspect, double imageAspect) {
  if (handle == CropHandle::move) return moveCrop(crop, delta);
  // Written as a negated comparison so that a NaN aspect also falls back to the free drag.
  if (!lockedAspect || !(imageAspect > 0)) return freeDrag(crop, handle, delta);
  // Converts a pixel ratio into one of photo shares. A 1:1 lock on a 3000 by 2000 photo gives k =
  // 1 / 1.5, so a width of 0.6 pairs with a height of 0.9: 1800 pixels each.
  return lockedDrag(crop, handle, delta, *lockedAspect / imageAspect);
}

CropRect freeDrag(const CropRect& c, CropHandle handle, QPointF delta) {
  CropRect next = c;
  // Each edge stops 0.05 short of the opposite one and cannot cross it: with the right edge at
  // 0.5, pulling the left from 0.2 by 0.4 ends at 0.45.
  if (movesLeftEdge(handle)) next.left = clampTo(c.left + delta.x(), 0, c.right - kMinCropSide);
  if (movesRightEdge(handle)) next.right = clampTo(c.right + delta.x(), c.left + kMinCropSide, 1);
  if (movesTopEdge(handle)) next.top = clampTo(c.top + delta.y(), 0, c.bottom - kMinCropSide);
  if (movesBottomEdge(handle)) next.bottom = clampTo(c.bottom + delta.y(), c.top + kMinCropSide, 1);
  return next;
}

CropRect lockedDrag(const CropRect& crop, CropHandle handle, QPointF delta, double k) {
  // Needed before lockedSize, whose last branch would take move for the bottom handle.
  if (handle == CropHandle::move) return moveCrop(crop, delta);
  const QSizeF size = lockedSize(crop, handle, delta, k);
  return keepInsidePhoto(placeLocked(crop, handle, size), size);
}

CropRect moveCrop(const CropRect& c, QPointF delta) {
  const double w = c.width();
  const double h = c.height();
  // Limits the corner and not the edges, so the size survives at the border: a width of 0.6 at 0.3
  // moved by 0.3 stops at 0.4.
  const double left = clampTo(c.left + delta.x(), 0, 1 - w);
  const double top = clampTo(c.top + delta.y(), 0, 1 - h);
  return {left, top, left + w, top + h};
}

}  // namespace brumelin::app
