/*
 * Paints a text button by hand: a hover wash first, then the frame and the text, both greyed when
 * disabled.
 */
#include "widgets/adjustments/header_button.h"

#include <QPainter>

#include "widgets/adjustments/panel_style.h"

namespace brumelin::app {

using namespace panel_style;

HeaderButton::HeaderButton(const QString& text, QWidget* parent) : QAbstractButton(parent) {
  setText(text);
  styleSmallButton(*this, 10);
}

QSize HeaderButton::sizeHint() const {
  const QFontMetrics metrics(font());
  // Leaves 6 pixels at each side of the text and 2 above and below; the Fixed size policy makes
  // layouts use this size as it is.
  return {metrics.horizontalAdvance(text()) + 12, metrics.height() + 4};
}

void HeaderButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The half-pixel inset puts the 1 pixel outline on pixel centres, so its straight edges stay
  // sharp under antialiasing.
  const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  if (underMouse() && isEnabled()) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(kHover);
    painter.drawRoundedRect(frame, 3, 3);
  }
  painter.setPen(QPen(isEnabled() ? kFrame : kDisabled, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(frame, 3, 3);
  painter.setPen(isEnabled() ? kLabel : kDisabled);
  painter.drawText(rect(), Qt::AlignCenter, text());
}

}  // namespace brumelin::app
