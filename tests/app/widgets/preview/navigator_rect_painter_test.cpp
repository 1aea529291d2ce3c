/*
 * Paints one region outline into a black picture in memory and samples single pixels on its edges,
 * inside it and outside it.
 */
#include "widgets/preview/navigator_rect_painter.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace brumelin::app {
namespace {

TEST(NavigatorRectPainter, OutlinesTheRegionInWhiteAndLeavesTheRestUntouched) {
  QImage box(200, 100, QImage::Format_ARGB32_Premultiplied);
  box.fill(Qt::black);
  QPainter painter(&box);
  paintNavigatorRect(painter, box.size(), QRectF(QPointF(0.25, 0.2), QPointF(0.75, 0.8)));
  // Ending the painter makes sure that drawing is complete before pixels are read.
  painter.end();
  // Edges at x 50 and 150, y 20 and 80, antialiased across the pixel boundary.
  for (const QPoint onEdge : {QPoint(50, 50), QPoint(150, 50), QPoint(100, 20), QPoint(100, 80)}) {
    const QRgb drawn = box.pixel(onEdge);
    // A white line covering half a pixel over black gives about 127, just above this limit.
    EXPECT_GT(qGray(drawn), 120) << onEdge.x() << "," << onEdge.y();
    EXPECT_TRUE(qRed(drawn) == qGreen(drawn) &&
                qGreen(drawn) == qBlue(drawn));  // white, not a colour
  }
  for (const QPoint off : {QPoint(100, 50), QPoint(20, 50), QPoint(100, 5), QPoint(53, 50)})
    EXPECT_EQ(box.pixel(off), qRgb(0, 0, 0)) << off.x() << "," << off.y();
}

}  // namespace
}  // namespace brumelin::app
