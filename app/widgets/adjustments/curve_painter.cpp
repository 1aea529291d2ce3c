/*
 * Draws the tone curve in layers, each over the last: ground, grid, histogram, diagonal, curve,
 * points. The painter carries its pen and brush from one layer to the next, so a layer has to set
 * what it needs, and a change of order changes what covers what. The caller's painter state is
 * restored at the end.
 */
#include "widgets/adjustments/curve_painter.h"

#include <QPainter>
#include <QPainterPath>

#include "widgets/adjustments/curve_geometry.h"
#include "widgets/histogram/histogram_painter.h"

namespace brumelin::app {

QColor toneChannelColor(ToneChannel channel) {
  switch (channel) {
    case ToneChannel::master:
      return Qt::white;
    case ToneChannel::red:
      return {0xFF, 0x6B, 0x6B};
    case ToneChannel::green:
      return {0x6B, 0xFF, 0x8A};
    case ToneChannel::blue:
      return {0x6B, 0x9E, 0xFF};
  }
  return Qt::white;
}

const HistogramCounts& toneChannelHistogram(const HistogramState& histogram, ToneChannel channel) {
  switch (channel) {
    case ToneChannel::red:
      return histogram.red;
    case ToneChannel::green:
      return histogram.green;
    case ToneChannel::blue:
      return histogram.blue;
    case ToneChannel::master:
      break;
  }
  return histogram.luminance;
}

void CurvePainter::paint(QPainter& painter, QSizeF box) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(QRectF(QPointF(0, 0), box), kGround);
  paintGrid(painter, box);
  paintBackdrop(painter, box);
  painter.setPen(QPen(kDiagonal, 1.0));
  // From bottom left to top right, the line of a curve that leaves levels unchanged.
  painter.drawLine(QPointF(0, box.height()), QPointF(box.width(), 0));
  paintCurve(painter, box);
  paintPoints(painter, box);
  painter.restore();
}

void CurvePainter::paintGrid(QPainter& painter, QSizeF box) const {
  painter.setPen(QPen(kGrid, 0.5));
  // In a 200 px box the lines lie at 50, 100 and 150; the outer edges get none.
  for (int quarter = 1; quarter < 4; ++quarter) {
    const double x = box.width() * quarter / 4.0;
    const double y = box.height() * quarter / 4.0;
    painter.drawLine(QPointF(x, 0), QPointF(x, box.height()));
    painter.drawLine(QPointF(0, y), QPointF(box.width(), y));
  }
}

void CurvePainter::paintBackdrop(QPainter& painter, QSizeF box) const {
  const HistogramCounts& counts = toneChannelHistogram(histogram, channel);
  QColor fill = color;
  fill.setAlphaF(static_cast<float>(kBackdropOpacity));
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill);
  // n counts have n - 1 gaps between them, so this step width spreads them from edge to edge: five
  // counts in 200 px lie 50 px apart.
  painter.drawPolygon(histogramArea(counts, box, histogramPeak(counts),
                                    box.width() / static_cast<double>(counts.size() - 1)));
}

void CurvePainter::paintCurve(QPainter& painter, QSizeF box) const {
  const std::vector<CurvePoint> line = sampleCurve(points);
  if (line.empty()) return;
  QPainterPath path(curveToBox(line.front(), box));
  for (std::size_t i = 1; i < line.size(); ++i) path.lineTo(curveToBox(line[i], box));
  // Without this the histogram's brush would still be set, and drawPath would fill the open curve
  // with it.
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(color, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPath(path);
}

void CurvePainter::paintPoints(QPainter& painter, QSizeF box) const {
  painter.setPen(QPen(color, 1.5));
  // Filled with the ground colour so that the curve does not show through the rings.
  painter.setBrush(kGround);
  for (const CurvePoint& point : points)
    painter.drawEllipse(curveToBox(point, box), kPointRadius, kPointRadius);
}

}  // namespace brumelin::app
