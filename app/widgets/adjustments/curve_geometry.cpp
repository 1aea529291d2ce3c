/*
 * Converts between widget pixels and curve levels, and turns pointer actions into new channels.
 * The functions keep no state: each takes a channel and returns an edited copy or nothing, and the
 * caller carries the dragged index from startCurveDrag into the dragCurvePoint calls that follow.
 * Hit tests are made in pixels, so the hit radius is the same at any square size.
 */
#include "widgets/adjustments/curve_geometry.h"

#include <QLineF>
#include <algorithm>

namespace brumelin::app {

namespace {

bool hasArea(QSizeF box) { return box.width() > 0 && box.height() > 0; }

bool hits(const CurvePoint& point, QPointF position, QSizeF box) {
  return QLineF(curveToBox(point, box), position).length() < kCurveHitRadius;
}

double catmullRom(double p0, double p1, double p2, double p3, double t) {
  const double t2 = t * t;
  const double t3 = t2 * t;
  return 0.5 * (2 * p1 + (p2 - p0) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2 +
                (3 * p1 - p0 - 3 * p2 + p3) * t3);
}

}  // namespace

// In a 200 × 200 box the point (0.25, 0.75) lands at pixel (50, 50).
QPointF curveToBox(const CurvePoint& point, QSizeF box) {
  return {point.x * box.width(), (1.0 - point.y) * box.height()};
}

CurvePoint boxToCurve(QPointF position, QSizeF box) {
  // A box without area would mean dividing by zero below.
  if (!hasArea(box)) return {};
  return {std::clamp(position.x() / box.width(), 0.0, 1.0),
          std::clamp(1.0 - position.y() / box.height(), 0.0, 1.0)};
}

std::optional<std::size_t> firstHitPoint(const CurveChannel& channel, QPointF position,
                                         QSizeF box) {
  const std::vector<CurvePoint>& points = channel.points();
  for (std::size_t i = 0; i < points.size(); ++i)
    if (hits(points[i], position, box)) return i;
  return std::nullopt;
}

CurveEdit startCurveDrag(const CurveChannel& channel, QPointF position, QSizeF box) {
  if (const auto hit = firstHitPoint(channel, position, box))
    return {channel, static_cast<int>(*hit), false};
  if (!hasArea(box)) return {channel};
  const CurvePoint added = boxToCurve(position, box);
  if (added.x <= kCurveMinInnerX || added.x >= kCurveMaxInnerX) return {channel};
  CurveChannel next = channel.withPoint(added);
  const auto& points = next.points();
  // The channel decides where the new point goes, so its index is looked up by x afterwards.
  const int index =
      static_cast<int>(std::ranges::find(points, added.x, &CurvePoint::x) - points.begin());
  return {std::move(next), index, true};
}

CurveEdit dragCurvePoint(const CurveChannel& channel, int dragged, QPointF movement, QSizeF box) {
  const int last = static_cast<int>(channel.size()) - 1;
  // This also turns away -1, no dragged point, and any index in a channel without inner points.
  if (dragged <= 0 || dragged >= last || !hasArea(box)) return {channel, dragged, false};
  std::vector<CurvePoint> points = channel.points();
  const CurvePoint old = points[static_cast<std::size_t>(dragged)];
  const CurvePoint moved{
      std::clamp(old.x + movement.x() / box.width(), kCurveMinInnerX, kCurveMaxInnerX),
      std::clamp(old.y - movement.y() / box.height(), 0.0, 1.0)};
  points[static_cast<std::size_t>(dragged)] = moved;
  CurveChannel next(std::move(points));
  const auto& sorted = next.points();
  const auto at = std::ranges::find(sorted, moved);
  // If the new channel does not hold exactly the moved point, the drag goes on with the first
  // inner point.
  const int index = at == sorted.end() ? 1 : static_cast<int>(at - sorted.begin());
  return {std::move(next), index, true};
}

std::optional<CurveChannel> removeCurvePointAt(const CurveChannel& channel, QPointF position,
                                               QSizeF box) {
  const std::vector<CurvePoint>& points = channel.points();
  // Both end points are skipped; writing i + 1 < size instead of size - 1 keeps an empty channel
  // from wrapping the unsigned count.
  for (std::size_t i = 1; i + 1 < points.size(); ++i)
    if (hits(points[i], position, box))
      return channel.withoutPointAt(static_cast<std::ptrdiff_t>(i));
  return std::nullopt;
}

std::vector<CurvePoint> sampleCurve(const std::vector<CurvePoint>& points) {
  const std::size_t count = points.size();
  if (count < 2) return {};
  if (count == 2) return points;
  std::vector<CurvePoint> line{points.front()};
  // Three points give 1 + 2 × 20 = 41 samples.
  line.reserve(1 + (count - 1) * kCurveStepsPerSegment);
  for (std::size_t i = 0; i + 1 < count; ++i) {
    const CurvePoint& p0 = points[i == 0 ? 0 : i - 1];
    const CurvePoint& p1 = points[i];
    const CurvePoint& p2 = points[i + 1];
    const CurvePoint& p3 = points[i + 2 < count ? i + 2 : i + 1];
    // Starts at 1 because t = 0 is the segment's first point, already added as the end of the
    // previous segment or as the front point.
    for (int j = 1; j <= kCurveStepsPerSegment; ++j) {
      const double t = static_cast<double>(j) / kCurveStepsPerSegment;
      // The spline can overshoot its points: levels 0, 1, 1, 0 give 1.125 halfway through the
      // middle segment, which is cut to 1.
      line.push_back({std::clamp(catmullRom(p0.x, p1.x, p2.x, p3.x, t), 0.0, 1.0),
                      std::clamp(catmullRom(p0.y, p1.y, p2.y, p3.y, t), 0.0, 1.0)});
    }
  }
  return line;
}

}  // namespace brumelin::app
