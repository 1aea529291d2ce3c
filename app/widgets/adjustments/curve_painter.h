#pragma once
// The tone curve square: a dark ground with a quarter grid, the histogram of
// the shown channel behind everything, the diagonal for reference, the
// curve through the channel's points and the points as rings.

#include <QColor>
#include <QSizeF>
#include <vector>

#include "models/curve_points.h"
#include "providers/histogram_provider.h"

class QPainter;

namespace brumelin::app {

// The curve, its points, its histogram and its selector button are drawn in
// the channel's colour.
QColor toneChannelColor(ToneChannel channel);
// The histogram behind a channel's curve: luminance behind the master curve.
const HistogramCounts& toneChannelHistogram(const HistogramState& histogram, ToneChannel channel);

struct CurvePainter {
  static inline const QColor kGround{0x1A, 0x1A, 0x1A};
  static inline const QColor kGrid{0x2A, 0x2A, 0x2A};
  static inline const QColor kDiagonal{0x33, 0x33, 0x33};
  static constexpr double kBackdropOpacity = 0.15;
  static constexpr double kPointRadius = 4.0;

  std::vector<CurvePoint> points;
  QColor color;
  HistogramState histogram;
  ToneChannel channel = ToneChannel::master;

  void paint(QPainter& painter, QSizeF box) const;

  // A painter equal to the one on screen needs no repaint.
  bool operator==(const CurvePainter&) const = default;

 private:
  void paintGrid(QPainter& painter, QSizeF box) const;
  void paintBackdrop(QPainter& painter, QSizeF box) const;
  void paintCurve(QPainter& painter, QSizeF box) const;
  void paintPoints(QPainter& painter, QSizeF box) const;
};

}  // namespace brumelin::app
