#pragma once
// The frosted ground behind the floating controls: what lies beneath a
// control, blurred. The blur is three box blurs in a row, which together come
// within a few percent of a Gaussian; it runs on a quarter-size copy, so a
// wide blur stays cheap enough to redo on every repaint.

#include <QImage>
#include <QRect>
#include <array>

class QWidget;

namespace brumelin::app {

// The widths of the three boxes that together blur like a Gaussian of this
// sigma (odd widths, 1 means no blur).
std::array<int, 3> gaussianBoxWidths(double sigma);

// The image blurred with a Gaussian of `sigma` pixels; pixels beyond the
// edges repeat the edge.
QImage gaussianBlurred(const QImage& image, double sigma);

struct Backdrop {
  QImage image;  // the blurred picture, smaller than `source`
  QRect source;  // the part of the widget beneath that it shows, in its coordinates
};

// The part `area` of `beneath` (in its coordinates), with a margin for the
// blur to draw from, rendered and blurred with `sigma` in screen pixels.
Backdrop blurredBackdrop(QWidget& beneath, const QRect& area, double sigma);

}  // namespace brumelin::app
