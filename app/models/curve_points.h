#pragma once
// Tone curve: four channels of control points in normalised input/output
// levels. A channel is the identity when it is exactly (0, 0)–(1, 1).

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "models/value_text.h"

namespace brumelin::app {

struct CurvePoint {
  double x = 0.0;  // input level
  double y = 0.0;  // output level

  bool operator==(const CurvePoint&) const = default;
  std::size_t hash() const;
  std::string toString() const;
};

// An unmodifiable list of points, always sorted by ascending x; the first and
// last points are the end points.
class CurveChannel {
 public:
  CurveChannel();  // the identity
  // Sorts (stably) by x, so the order invariant holds for any input.
  explicit CurveChannel(std::vector<CurvePoint> points);
  static CurveChannel identity() { return {}; }

  const std::vector<CurvePoint>& points() const { return points_; }
  std::size_t size() const { return points_.size(); }
  bool isIdentity() const;

  // Replaces the point with exactly p.x (keeping its position), or inserts p
  // in sorted position.
  CurveChannel withPoint(CurvePoint p) const;
  // Removes an inner point; end points and out-of-range indices are kept.
  CurveChannel withoutPointAt(std::ptrdiff_t index) const;

  bool operator==(const CurveChannel&) const = default;
  std::size_t hash() const;
  std::string toString() const;

 private:
  std::vector<CurvePoint> points_;
};

// Engine channel index order.
enum class ToneChannel { master, red, green, blue };
inline constexpr std::array<ToneChannel, 4> kToneChannels = {ToneChannel::master, ToneChannel::red,
                                                             ToneChannel::green, ToneChannel::blue};

struct CurvePoints {
  CurveChannel master{};
  CurveChannel red{};
  CurveChannel green{};
  CurveChannel blue{};

  struct Changes {
    std::optional<CurveChannel> master{};
    std::optional<CurveChannel> red{};
    std::optional<CurveChannel> green{};
    std::optional<CurveChannel> blue{};
  };
  CurvePoints copyWith(const Changes& changes) const;

  const CurveChannel& channel(ToneChannel which) const;
  CurvePoints withChannel(ToneChannel which, CurveChannel channel) const;
  bool isIdentity() const;

  bool operator==(const CurvePoints&) const = default;
  std::size_t hash() const;
  std::string toString() const;
};

}  // namespace brumelin::app

template <>
struct std::hash<brumelin::app::CurvePoint> : brumelin::app::MemberHash {};
template <>
struct std::hash<brumelin::app::CurveChannel> : brumelin::app::MemberHash {};
template <>
struct std::hash<brumelin::app::CurvePoints> : brumelin::app::MemberHash {};
