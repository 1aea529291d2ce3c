/*
 * Makes a blurred picture of what a widget shows under an area. The widget is rendered at a
 * quarter of its size, and three box blurs in each direction then stand in for a Gaussian, which
 * keeps large sigmas cheap. The result carries the rectangle it covers in the widget's
 * coordinates, as that can differ from the area asked for.
 */
#include "widgets/fullscreen/backdrop_blur.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace brumelin::app {
namespace {

constexpr int kDownscale = 4;

// One box blur along rows (or columns) of premultiplied ARGB pixels with a
// running sum: the cost does not grow with the box.
void boxBlurLines(QImage& image, int width, bool alongRows) {
  const int radius = (width - 1) / 2;
  if (radius <= 0) return;
  const int lines = alongRows ? image.height() : image.width();
  const int length = alongRows ? image.width() : image.height();
  // Holds the unblurred line, because the loop below overwrites pixels that the running sum still
  // has to subtract.
  std::vector<QRgb> line(static_cast<size_t>(length));
  for (int l = 0; l < lines; ++l) {
    const auto pixel = [&](int i) -> QRgb& {
      return alongRows ? reinterpret_cast<QRgb*>(image.scanLine(l))[i]
                       : reinterpret_cast<QRgb*>(image.scanLine(i))[l];
    };
    for (int i = 0; i < length; ++i) line[static_cast<size_t>(i)] = pixel(i);
    // Positions beyond the ends repeat the edge pixel, so the borders do not darken.
    const auto at = [&](int i) { return line[static_cast<size_t>(std::clamp(i, 0, length - 1))]; };
    int sum[4] = {0, 0, 0, 0};
    for (int i = -radius; i <= radius; ++i) {
      const QRgb p = at(i);
      sum[0] += qAlpha(p), sum[1] += qRed(p), sum[2] += qGreen(p), sum[3] += qBlue(p);
    }
    for (int i = 0; i < length; ++i) {
      pixel(i) = qRgba(sum[1] / width, sum[2] / width, sum[3] / width, sum[0] / width);
      const QRgb in = at(i + radius + 1);
      const QRgb out = at(i - radius);
      // With radius 1, after pixel 0 the sum over positions -1 to 1 gains 2 and loses -1, ready
      // for pixel 1.
      sum[0] += qAlpha(in) - qAlpha(out), sum[1] += qRed(in) - qRed(out);
      sum[2] += qGreen(in) - qGreen(out), sum[3] += qBlue(in) - qBlue(out);
    }
  }
}

}  // namespace

std::array<int, 3> gaussianBoxWidths(double sigma) {
  constexpr int n = 3;
  if (sigma <= 0) return {1, 1, 1};
  int lower = static_cast<int>(std::floor(std::sqrt(12 * sigma * sigma / n + 1)));
  // Widths must be odd: the box then has a middle pixel, and 2 * radius + 1 equals the width the
  // sums are divided by.
  if (lower % 2 == 0) --lower;
  const int upper = lower + 2;
  // How many of the boxes take the lower width so that the variances add up.
  const int lowerCount = static_cast<int>(std::lround(
      (12 * sigma * sigma - n * lower * lower - 4 * n * lower - 3 * n) / (-4.0 * lower - 4)));
  std::array<int, 3> widths{};
  for (int i = 0; i < n; ++i) widths[static_cast<size_t>(i)] = i < lowerCount ? lower : upper;
  return widths;
}

QImage gaussianBlurred(const QImage& image, double sigma) {
  QImage blurred = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  for (const int width : gaussianBoxWidths(sigma)) {
    boxBlurLines(blurred, width, true);
    boxBlurLines(blurred, width, false);
  }
  return blurred;
}

Backdrop blurredBackdrop(QWidget& beneath, const QRect& area, double sigma) {
  // The margin lets pixels from around the area flow into its edges, as far as the widget reaches.
  const int margin = static_cast<int>(std::ceil(2 * sigma));
  const QRect source = area.adjusted(-margin, -margin, margin, margin) & beneath.rect();
  if (source.isEmpty()) return {};
  // Rounded up, so that a width of 10 gets 3 pixels and no remainder is lost.
  QImage small((source.width() + kDownscale - 1) / kDownscale,
               (source.height() + kDownscale - 1) / kDownscale,
               QImage::Format_ARGB32_Premultiplied);
  small.fill(Qt::black);
  {
    // The block ends the painter before the image is read.
    QPainter painter(&small);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(1.0 / kDownscale, 1.0 / kDownscale);
    beneath.render(&painter, QPoint(), QRegion(source));
  }
  // Sigma shrinks with the image, so the blur has the intended strength once the picture is drawn
  // at the size of source.
  return {gaussianBlurred(small, sigma / kDownscale), source};
}

}  // namespace brumelin::app
