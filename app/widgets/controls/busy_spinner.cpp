/*
 * Turns a three-quarter arc for as long as the widget is shown. The show and hide events start and
 * stop the timer, so a hidden spinner, or one in a hidden parent, asks for no repaints.
 */
#include "widgets/controls/busy_spinner.h"

#include <QPainter>

#include "widgets/theme/theme.h"

namespace brumelin::app {
namespace {

constexpr int kFrameMs = 16;
constexpr int kDegreesPerFrame = 6;
constexpr double kStroke = 3.0;
const QColor& kArcColor = theme::accent;

}  // namespace

BusySpinner::BusySpinner(int diameter, QWidget* parent) : QWidget(parent) {
  setFixedSize(diameter, diameter);
  // Lets clicks through to the button beneath.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  timer_.setInterval(kFrameMs);
  connect(&timer_, &QTimer::timeout, this, [this] {
    // Wraps 354 + 6 to 0; a full turn takes 60 frames, about 960 ms.
    angle_ = (angle_ + kDegreesPerFrame) % 360;
    update();
  });
}

void BusySpinner::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPen pen(kArcColor, kStroke);
  pen.setCapStyle(Qt::RoundCap);
  painter.setPen(pen);
  const QRectF ring = QRectF(rect()).adjusted(kStroke, kStroke, -kStroke, -kStroke);
  // Angles in sixteenths of a degree, counter-clockwise; the arc turns clockwise.
  painter.drawArc(ring, -angle_ * 16, 270 * 16);
}

void BusySpinner::showEvent(QShowEvent* event) {
  timer_.start();
  QWidget::showEvent(event);
}

void BusySpinner::hideEvent(QHideEvent* event) {
  timer_.stop();
  QWidget::hideEvent(event);
}

}  // namespace brumelin::app
