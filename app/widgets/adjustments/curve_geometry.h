#pragma once
// The arithmetic of the tone curve square, apart from any widget: where a
// point sits in the square (y grows upwards), which point the pointer hits,
// what a press, a drag and a double click do to a channel, and the sampled
// Catmull-Rom line that is drawn through the points.

#include <QPointF>
#include <QSizeF>
#include <optional>
#include <vector>

#include "models/curve_points.h"

namespace brumelin::app {

inline constexpr double kCurveHitRadius = 12.0;  // pixels
// New and dragged inner points stay this far from the end points' x.
inline constexpr double kCurveMinInnerX = 0.01;
inline constexpr double kCurveMaxInnerX = 0.99;
inline constexpr int kCurveStepsPerSegment = 20;

QPointF curveToBox(const CurvePoint& point, QSizeF box);
// The pointer position as curve levels, each clamped to 0 … 1.
CurvePoint boxToCurve(QPointF position, QSizeF box);

// The first point, from the start, within the hit radius of the position.
std::optional<std::size_t> firstHitPoint(const CurveChannel& channel, QPointF position, QSizeF box);

// A channel after a pointer action, with the index of the dragged point
// (-1: none). `changed` says whether the channel must be written.
struct CurveEdit {
  CurveChannel channel;
  int dragged = -1;
  bool changed = false;
};

// A press picks the first point it hits (nothing else changes); on empty
// area it adds a point there and drags it, except too close to either end.
CurveEdit startCurveDrag(const CurveChannel& channel, QPointF position, QSizeF box);
// Moves the dragged point by the pointer movement, keeping it inside the
// square and off the end points' x; the points are sorted by x again, so a
// point may pass its neighbours and the dragged index follows it. The end
// points never move.
CurveEdit dragCurvePoint(const CurveChannel& channel, int dragged, QPointF movement, QSizeF box);
// Removes the first inner point the position hits; nothing when none is hit.
std::optional<CurveChannel> removeCurvePointAt(const CurveChannel& channel, QPointF position,
                                               QSizeF box);

// The line through the points in curve levels, from the first point: the
// straight segment for two points, a uniform Catmull-Rom spline (end points
// repeated) sampled 20 times per segment for more, each level clamped to
// 0 … 1. Empty with fewer than two points.
std::vector<CurvePoint> sampleCurve(const std::vector<CurvePoint>& points);

}  // namespace brumelin::app
