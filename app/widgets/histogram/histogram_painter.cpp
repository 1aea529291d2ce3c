/*
 * Turns bin counts into closed polygons and paints four of them over each other. paint() takes one
 * peak and one bin width and hands both to histogramArea for each list, so the areas stay
 * comparable in height and aligned in x.
 */
#include "widgets/histogram/histogram_painter.h"

#include <QPainter>
#include <algorithm>

namespace brumelin::app {

double histogramPeak(const HistogramCounts& counts) {
  return std::max<double>(1.0, *std::ranges::max_element(counts));
}

QPolygonF histogramArea(const HistogramCounts& counts, QSizeF box, double peak, double step) {
  const double height = box.height();
  QPolygonF area;
  area.reserve(static_cast<qsizetype>(counts.size()) + 2);
  // The x of a bin is its left edge: with 256 bins in a box 256 wide the last count sits at 255,
  // and the outline then drops to the corner at 256. A count of 50 under a peak of 200 in a box 60
  // high gives y = 45.
  area << QPointF(0, height);
  for (std::size_t i = 0; i < counts.size(); ++i)
    area << QPointF(static_cast<double>(i) * step, height - counts[i] / peak * height);
  area << QPointF(box.width(), height);
  return area;
}

HistogramPainter HistogramPainter::of(const HistogramState& state) {
  return {state.red, state.green, state.blue, state.luminance};
}

double HistogramPainter::peak() const {
  return std::max(
      {histogramPeak(luminance), histogramPeak(red), histogramPeak(green), histogramPeak(blue)});
}

void HistogramPainter::paint(QPainter& painter, QSizeF box) const {
  const double scale = peak();
  const double step = box.width() / static_cast<double>(red.size());
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  const std::pair<const HistogramCounts*, QColor> layers[] = {
      {&luminance, kLuminance}, {&red, kRed}, {&green, kGreen}, {&blue, kBlue}};
  for (const auto& [counts, colour] : layers) {
    painter.setBrush(colour);
    painter.drawPolygon(histogramArea(*counts, box, scale, step));
  }
  painter.restore();
}

}  // namespace brumelin::app
