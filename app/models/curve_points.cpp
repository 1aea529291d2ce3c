/*
 * Implements tone curves as values: an edit copies the points or channels, changes the copy and
 * returns it. Edited point lists pass through the sorting constructor, which keeps them ordered by
 * x.
 */
#include "models/curve_points.h"

#include <algorithm>

namespace brumelin::app {

std::size_t CurvePoint::hash() const { return hashValues(x, y); }

std::string CurvePoint::toString() const {
  return "CurvePoint(" + toText(x) + ", " + toText(y) + ")";
}

CurveChannel::CurveChannel() : points_{{0.0, 0.0}, {1.0, 1.0}} {}

CurveChannel::CurveChannel(std::vector<CurvePoint> points) : points_(std::move(points)) {
  // Stable, so points that share an x keep the order they were given in.
  std::stable_sort(points_.begin(), points_.end(),
                   [](const CurvePoint& a, const CurvePoint& b) { return a.x < b.x; });
}

bool CurveChannel::isIdentity() const {
  return points_.size() == 2 && points_.front() == CurvePoint{0.0, 0.0} &&
         points_.back() == CurvePoint{1.0, 1.0};
}

CurveChannel CurveChannel::withPoint(CurvePoint p) const {
  std::vector<CurvePoint> points = points_;
  // The comparison is exact, so a point at 0.5001 does not replace one at 0.5. If several share
  // the x, the first is replaced.
  const auto same_x =
      std::find_if(points.begin(), points.end(), [&](const CurvePoint& q) { return q.x == p.x; });
  if (same_x != points.end()) {
    *same_x = p;
  } else {
    // Appending is enough, because the constructor below sorts the point into place.
    points.push_back(p);
  }
  return CurveChannel(std::move(points));
}

CurveChannel CurveChannel::withoutPointAt(std::ptrdiff_t index) const {
  const auto count = static_cast<std::ptrdiff_t>(points_.size());
  // With four points only indices 1 and 2 can be removed. A list of two or fewer comes back
  // unchanged.
  if (index <= 0 || index >= count - 1) return *this;
  std::vector<CurvePoint> points = points_;
  points.erase(points.begin() + index);
  return CurveChannel(std::move(points));
}

std::size_t CurveChannel::hash() const { return hashOf(points_); }

std::string CurveChannel::toString() const {
  return "CurveChannel(points: " + toText(points_) + ")";
}

CurvePoints CurvePoints::copyWith(const Changes& changes) const {
  // A channel absent from the changes keeps its current value.
  return {changes.master.value_or(master), changes.red.value_or(red), changes.green.value_or(green),
          changes.blue.value_or(blue)};
}

namespace {
CurveChannel CurvePoints::*memberFor(ToneChannel which) {
  // Indexed by the enum's value, so this order must match ToneChannel.
  static constexpr CurveChannel CurvePoints::*kMembers[] = {
      &CurvePoints::master, &CurvePoints::red, &CurvePoints::green, &CurvePoints::blue};
  return kMembers[static_cast<int>(which)];
}
}  // namespace

const CurveChannel& CurvePoints::channel(ToneChannel which) const {
  return this->*memberFor(which);
}

CurvePoints CurvePoints::withChannel(ToneChannel which, CurveChannel channel) const {
  CurvePoints result = *this;
  result.*memberFor(which) = std::move(channel);
  return result;
}

bool CurvePoints::isIdentity() const {
  return master.isIdentity() && red.isIdentity() && green.isIdentity() && blue.isIdentity();
}

std::size_t CurvePoints::hash() const { return hashValues(master, red, green, blue); }

std::string CurvePoints::toString() const {
  return "CurvePoints(master: " + toText(master) + ", red: " + toText(red) +
         ", green: " + toText(green) + ", blue: " + toText(blue) + ")";
}

}  // namespace brumelin::app
