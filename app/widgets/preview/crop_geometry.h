#pragma once
// The crop tool's arithmetic, apart from any widget: where the photo and the
// crop rectangle lie on screen, which handle a press grabs, and how dragging
// a handle changes the rectangle, freely or keeping an aspect ratio, without
// ever leaving the photo. Crop rectangles are in 0 … 1 photo coordinates.

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <array>
#include <optional>
#include <utility>

#include "models/crop_rect.h"

namespace brumelin::app {

class ViewTransform;

// A press this close to a handle grabs it.
inline constexpr double kCropHandleRadius = 24.0;
// No side of a crop gets shorter than this share of the photo's side.
inline constexpr double kMinCropSide = 0.05;

// The corners, the edges' midpoints, and the inside that moves the whole.
enum class CropHandle {
  topLeft,
  topRight,
  bottomLeft,
  bottomRight,
  topMiddle,
  bottomMiddle,
  leftMiddle,
  rightMiddle,
  move,
};

// Width / height of a preview; a height below 1 counts as 1.
double imageAspectOf(int width, int height);

// The photo as drawn: fitted into the viewport, then under the view transform.
QRectF displayedImageRect(QSizeF viewport, double imageAspect, const ViewTransform& transform);
// The crop rectangle on screen, over the displayed photo.
QRectF cropOnScreen(const CropRect& crop, const QRectF& image);

// The eight grab points of a crop on screen, in the order a press tests them.
std::array<std::pair<CropHandle, QPointF>, 8> handlePoints(const QRectF& crop);
// The first grab point nearer than the handle radius; else the inside (move);
// else nothing.
std::optional<CropHandle> handleAt(QPointF pointer, const QRectF& crop);

// The pointer's movement as a share of the displayed photo's size.
QPointF normalisedDelta(QPointF screenDelta, const QRectF& image);

// One step of a drag. `delta` is normalised; `lockedAspect` is the width /
// height in pixels to keep (nothing: a free crop), `imageAspect` the photo's.
// Moving the whole keeps its size whatever is locked.
CropRect dragCrop(const CropRect& crop, CropHandle handle, QPointF delta,
                  std::optional<double> lockedAspect, double imageAspect);
CropRect freeDrag(const CropRect& crop, CropHandle handle, QPointF delta);
// `k` is the normalised width / height that gives the locked pixel ratio.
// At the photo's edges the ratio gives way to staying inside.
CropRect lockedDrag(const CropRect& crop, CropHandle handle, QPointF delta, double k);
CropRect moveCrop(const CropRect& crop, QPointF delta);

}  // namespace brumelin::app
