#pragma once
// The canvas's zoom arithmetic, apart from any widget: the Ctrl + wheel zoom,
// the window's zoom in / out / 100 %, the photo fitted to a viewport and the
// part of the photo in view. Every zoom keeps the scale within 0.1 … 8.0.

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>

#include "widgets/preview/view_transform.h"

class QWheelEvent;

namespace brumelin::app {

inline constexpr double kMinViewScale = 0.1;
inline constexpr double kMaxViewScale = 8.0;
inline constexpr double kZoomInFactor = 1.25;
inline constexpr double kZoomOutFactor = 0.8;
inline constexpr double kWheelZoomStep = 1.05;

// The wheel's zoom step: in when turned away from the user, else out.
double wheelZoomFactor(const QWheelEvent& event);

// Multiplies the scale by the factor about the viewport's centre, dropping
// any pan (the photo's centre comes to the viewport's centre). Returns the
// new scale, or nothing when the viewport has no size or the limit was
// already reached; then the transform is left alone.
std::optional<double> zoomAroundViewportCenter(ViewTransform& transform, QSizeF viewport,
                                               double factor);

// Multiplies the scale by the factor keeping the translation; returns the
// clamped scale, also when it did not change.
double zoomBy(ViewTransform& transform, double factor);

// The scale that shows one preview pixel per screen pixel; nothing when the
// viewport or the photo has no size.
std::optional<double> zoom100Scale(QSizeF viewport, int imageWidth, int imageHeight);
// Applies that scale about the viewport's centre from the unpanned view.
std::optional<double> zoomTo100(ViewTransform& transform, QSizeF viewport, int imageWidth,
                                int imageHeight);

// How large the photo is drawn against its own pixels under a view scale: 1
// at one pixel per screen pixel, about 0.28 for a 4000-pixel photo fitted
// into 1100 pixels. Nothing when the viewport or the photo has no size.
std::optional<double> screenScale(double viewScale, QSizeF viewport, int imageWidth,
                                  int imageHeight);
// The zoom label of the bars: that scale as a whole percentage ("28%"),
// empty while nothing has a size.
QString zoomLabelText(double viewScale, QSizeF viewport, int imageWidth, int imageHeight);

// The photo fitted into the viewport with its aspect kept and centred (an
// empty rectangle when either has no size).
QRectF fittedImageRect(QSizeF viewport, int imageWidth, int imageHeight);
// The same for a photo known only by its aspect (width / height, > 0).
QRectF fittedAspectRect(QSizeF viewport, double aspect);

// The part of the photo in view, in 0 … 1 photo coordinates (left, top,
// right, bottom); nothing when the whole photo is in view (0.001 … 0.999 on
// both axes) or nothing has a size.
std::optional<QRectF> visibleRegion(QSizeF viewport, int imageWidth, int imageHeight,
                                    const ViewTransform& transform);

}  // namespace brumelin::app
