/*
 * Checks how histogram counts become filled areas, first as bare polygons with hand-worked points,
 * then as pixels painted into an image. The four channels share one peak, so their heights can be
 * compared.
 */
#include "widgets/histogram/histogram_painter.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace brumelin::app {
namespace {

// Bins that are not listed stay zero.
HistogramCounts countsWith(std::initializer_list<std::pair<int, quint32>> bins) {
  HistogramCounts counts{};
  for (const auto& [bin, count] : bins) counts[static_cast<std::size_t>(bin)] = count;
  return counts;
}

TEST(HistogramArea, RunsFromCornerToCornerThroughEveryBinOnALinearScale) {
  const QSizeF box{512, 100};
  const HistogramCounts counts = countsWith({{0, 50}, {128, 200}, {255, 100}});
  const QPolygonF area = histogramArea(counts, box, 200, 2.0);
  // The 256 bins plus the two bottom corners make 258 points, so bin n is at index n + 1. Bins are
  // 512 / 256 = 2 apart, and 50 of 200 rises a quarter: y = 75.
  ASSERT_EQ(area.size(), 258);
  EXPECT_EQ(area.front(), QPointF(0, 100));
  EXPECT_EQ(area[1], QPointF(0, 75));
  EXPECT_EQ(area[1 + 128], QPointF(256, 0));
  EXPECT_EQ(area[1 + 255], QPointF(510, 50));
  EXPECT_EQ(area.back(), QPointF(512, 100));
}

TEST(HistogramArea, AllZeroCountsLieFlatOnTheBottomEdge) {
  const HistogramCounts zero{};
  // The peak is 1 and not 0, so dividing by it stays defined.
  EXPECT_EQ(histogramPeak(zero), 1.0);
  for (const QPointF& point : histogramArea(zero, {256, 60}, histogramPeak(zero), 1.0))
    EXPECT_EQ(point.y(), 60.0);
}

TEST(HistogramPainter, ScalesAllFourAreasByTheLargestCountOfAny) {
  HistogramState state;
  state.luminance = countsWith({{100, 10000}});
  state.red = countsWith({{30, 100}});
  state.green = countsWith({{60, 50}});
  state.blue = countsWith({{90, 20}});
  const HistogramPainter painter = HistogramPainter::of(state);
  EXPECT_EQ(painter.peak(), 10000.0);

  // Drawn: the luminance peak reaches the top, the red peak stays at the bottom.
  QImage image(256, 100, QImage::Format_ARGB32);
  image.fill(Qt::black);
  QPainter canvas(&image);
  painter.paint(canvas, image.size());
  canvas.end();
  EXPECT_NE(image.pixelColor(100, 1), QColor(Qt::black));
  // At 100 of 10000 red rises one pixel, far below this row.
  EXPECT_EQ(image.pixelColor(30, 90), QColor(Qt::black));
  EXPECT_EQ(HistogramPainter::of(HistogramState{}).peak(), 1.0);
}

}  // namespace
}  // namespace brumelin::app
