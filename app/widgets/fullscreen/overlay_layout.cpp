/*
 * Plain arithmetic on the screen's size, with no state between calls. A header drag ends in the
 * same limits as any other position, because draggedPanelPosition() hands its result to
 * reachablePanelPosition().
 */
#include "widgets/fullscreen/overlay_layout.h"

#include <algorithm>
#include <cmath>

namespace brumelin::app::overlay_layout {
namespace {

// Like std::clamp, but a range turned inside out (a tiny screen) yields its
// lower end instead of being undefined.
double keepWithin(double value, double low, double high) {
  return std::max(low, std::min(value, high));
}

}  // namespace

QRect topBarRect(QSize screen, QSize hint) {
  // A hint of 900 on a screen 800 wide gives a width of 768 at x 16.
  const int width = std::min(hint.width(), screen.width() - 2 * kSideMargin);
  return {(screen.width() - width) / 2, kEdgeMargin, width, hint.height()};
}

QRect bottomBarRect(QSize screen, int height) {
  return {kSideMargin, screen.height() - kEdgeMargin - height, screen.width() - 2 * kSideMargin,
          height};
}

int panelBodyMaxHeight(QSize screen) {
  return static_cast<int>(std::floor(screen.height() * kPanelBodyShare));
}

int panelHeightAt(int wanted, QPointF corner, QSize screen) {
  const int below = screen.height() - static_cast<int>(std::lround(corner.y()));
  // With the corner at y 700 on a screen 1000 high, a wanted 500 becomes 300.
  return std::min(wanted, std::max(below, kPanelHeaderHeight));
}

QPointF reachablePanelPosition(QPointF position, QSize screen) {
  // A negative x is allowed down to 48 - 260 = -212, where the panel's right 48 pixels still show.
  return {keepWithin(position.x(), kPanelGrip - kPanelWidth, screen.width() - kPanelGrip),
          keepWithin(position.y(), 0, screen.height() - kPanelHeaderHeight)};
}

QPointF draggedPanelPosition(QPointF panelAtStart, QPointF pointerAtStart, QPointF pointer,
                             QSize screen) {
  return reachablePanelPosition(panelAtStart + (pointer - pointerAtStart), screen);
}

bool isActivity(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseMove:
    case QEvent::Enter:
    case QEvent::KeyPress:
      return true;
    default:
      return false;
  }
}

}  // namespace brumelin::app::overlay_layout
