/*
 * Draws the crop tool from two values, the crop and the photo's rectangle on screen. `paint` works
 * out the kept rectangle once and hands it to each step. Their order is the stacking: the shade
 * lies lowest and the edge handles on top. Each step after the shade sets its own pen, because the
 * one before leaves its pen behind.
 */
#include "widgets/preview/crop_painter.h"

#include <QPainter>

#include "widgets/preview/crop_geometry.h"

namespace brumelin::app {
namespace {

const QColor kCutAwayShade(0, 0, 0, qRound(0.5 * 255));
const QColor kGridLine(255, 255, 255, qRound(0.55 * 255));
const QColor kHandleRing(0, 0, 0, qRound(0.8 * 255));
constexpr double kOutlineWidth = 1.5;
constexpr double kGridWidth = 1.2;
constexpr double kBracketLength = 20.0;
constexpr double kBracketThickness = 4.0;
constexpr double kHandleRadius = 7.0;
constexpr double kHandleRingWidth = 1.5;

// One L of a corner: two bars starting a bracket's thickness outside the
// corner; `outward` points away from the rectangle's inside on each axis.
void paintBracket(QPainter& painter, QPointF corner, QPointF outward) {
  // For a top left corner at (100, 50), outward is (-1, -1) and the start is (96, 46). The bars
  // then cover 96 to 116 by 46 to 50, and 96 to 100 by 46 to 66: each is 20 long and 4 thick.
  const QPointF start = corner + outward * kBracketThickness;
  const double reach = kBracketLength - kBracketThickness;
  // At the other corners the end point can lie left of or above the start; `normalized` turns the
  // negative size round.
  painter.drawRect(
      QRectF(start, QPointF(corner.x() - outward.x() * reach, corner.y())).normalized());
  painter.drawRect(
      QRectF(start, QPointF(corner.x(), corner.y() - outward.y() * reach)).normalized());
}

}  // namespace

void CropPainter::paint(QPainter& painter) const {
  const QRectF kept = cropOnScreen(crop_, image_);
  painter.save();
  // Filled before antialiasing is turned on, since smoothed strips meeting at a fraction of a
  // pixel would show a faint seam.
  shadeOutside(painter, kept);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(Qt::white, kOutlineWidth));
  painter.drawRect(kept);
  paintGrid(painter, kept);
  paintCornerBrackets(painter, kept);
  paintEdgeHandles(painter, kept);
  painter.restore();
}

void CropPainter::shadeOutside(QPainter& painter, const QRectF& kept) const {
  const QRectF& i = image_;
  // The top and bottom strips take the full width, the side strips only the kept height, so no two
  // overlap and darken twice. A 300 x 200 photo keeping 60 to 240 by 40 to 160 gets two strips of
  // 300 x 40 and two of 60 x 120.
  painter.fillRect(QRectF(QPointF(i.left(), i.top()), QPointF(i.right(), kept.top())),
                   kCutAwayShade);
  painter.fillRect(QRectF(QPointF(i.left(), kept.bottom()), QPointF(i.right(), i.bottom())),
                   kCutAwayShade);
  painter.fillRect(QRectF(QPointF(i.left(), kept.top()), QPointF(kept.left(), kept.bottom())),
                   kCutAwayShade);
  painter.fillRect(QRectF(QPointF(kept.right(), kept.top()), QPointF(i.right(), kept.bottom())),
                   kCutAwayShade);
}

void CropPainter::paintGrid(QPainter& painter, const QRectF& kept) {
  painter.setPen(QPen(kGridLine, kGridWidth));
  for (const double third : {1.0 / 3.0, 2.0 / 3.0}) {
    const double x = kept.left() + kept.width() * third;
    const double y = kept.top() + kept.height() * third;
    painter.drawLine(QPointF(x, kept.top()), QPointF(x, kept.bottom()));
    painter.drawLine(QPointF(kept.left(), y), QPointF(kept.right(), y));
  }
}

void CropPainter::paintCornerBrackets(QPainter& painter, const QRectF& kept) {
  // The grid's pen would otherwise outline the bars and make them thicker.
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  paintBracket(painter, kept.topLeft(), {-1, -1});
  paintBracket(painter, kept.topRight(), {1, -1});
  paintBracket(painter, kept.bottomLeft(), {-1, 1});
  paintBracket(painter, kept.bottomRight(), {1, 1});
}

void CropPainter::paintEdgeHandles(QPainter& painter, const QRectF& kept) {
  painter.setPen(QPen(kHandleRing, kHandleRingWidth));
  painter.setBrush(Qt::white);
  for (const auto& [handle, point] : handlePoints(kept))
    if (handle == CropHandle::topMiddle || handle == CropHandle::bottomMiddle ||
        handle == CropHandle::leftMiddle || handle == CropHandle::rightMiddle)
      painter.drawEllipse(point, kHandleRadius, kHandleRadius);
}

}  // namespace brumelin::app
