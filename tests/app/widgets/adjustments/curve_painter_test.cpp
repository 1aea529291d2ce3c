#include "widgets/adjustments/curve_painter.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace brumelin::app {
namespace {

QImage render(const CurvePainter& curve) {
  QImage image(200, 200, QImage::Format_ARGB32);
  image.fill(Qt::magenta);
  QPainter painter(&image);
  curve.paint(painter, image.size());
  return image;
}

TEST(CurvePainter, DrawsTheChannelsHistogramBehindAndTheCurveOnlyFromTwoPoints) {
  HistogramState histogram;
  histogram.red.fill(10);  // a flat red histogram fills the whole square
  CurvePainter curve{
      {{0, 0}, {1, 1}}, toneChannelColor(ToneChannel::red), histogram, ToneChannel::red};

  QImage drawn = render(curve);
  const QColor backdrop = drawn.pixelColor(30, 120);  // clear of grid, diagonal and points
  EXPECT_GT(backdrop.red(), CurvePainter::kGround.red() + 20);
  EXPECT_GT(backdrop.red(), backdrop.green() + 10);
  const QColor onCurve = drawn.pixelColor(99, 100);
  EXPECT_GT(onCurve.red(), 200);

  // One point: the diagonal shows where the curve would be.
  curve.points = {{0.5, 0.5}};
  drawn = render(curve);
  EXPECT_LT(drawn.pixelColor(69, 130).red(), 0x60);
  // The master curve has the luminance behind it, which is empty here.
  curve.channel = ToneChannel::master;
  EXPECT_EQ(render(curve).pixelColor(30, 120), CurvePainter::kGround);
}

TEST(CurvePainter, ChannelColoursAndHistograms) {
  HistogramState histogram;
  histogram.luminance[1] = 1;
  histogram.red[2] = 1;
  histogram.green[3] = 1;
  histogram.blue[4] = 1;
  struct Case {
    ToneChannel channel;
    QColor colour;
    std::size_t filledBin;
  };
  const Case cases[] = {{ToneChannel::master, Qt::white, 1},
                        {ToneChannel::red, QColor(0xFF, 0x6B, 0x6B), 2},
                        {ToneChannel::green, QColor(0x6B, 0xFF, 0x8A), 3},
                        {ToneChannel::blue, QColor(0x6B, 0x9E, 0xFF), 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.channel));
    EXPECT_EQ(toneChannelColor(c.channel), c.colour);
    EXPECT_EQ(toneChannelHistogram(histogram, c.channel)[c.filledBin], 1u);
  }
}

}  // namespace
}  // namespace brumelin::app
