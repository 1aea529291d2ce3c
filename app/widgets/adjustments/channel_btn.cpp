/*
 * Draws a checkable text button by hand: a rounded ground when checked or, failing that, when
 * hovered, then the label in the colour labelColor picks from the checked state.
 */
#include "widgets/adjustments/channel_btn.h"

#include <QPainter>

#include "widgets/adjustments/curve_painter.h"
#include "widgets/adjustments/panel_style.h"

namespace brumelin::app {

using namespace panel_style;

ChannelBtn::ChannelBtn(ToneChannel channel, const QString& label, QWidget* parent)
    : QAbstractButton(parent), channel_(channel) {
  setText(label);
  setCheckable(true);
  // Checking one button unchecks its siblings under the same parent, so the buttons of one
  // selector must share a parent.
  setAutoExclusive(true);
  styleSmallButton(*this, 11, QFont::DemiBold);
}

QColor ChannelBtn::labelColor() const {
  return isChecked() ? toneChannelColor(channel_) : kDimText;
}

QSize ChannelBtn::sizeHint() const { return {40, 24}; }

void ChannelBtn::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The half-pixel inset keeps the antialiased edge inside the widget.
  const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setPen(Qt::NoPen);
  if (isChecked()) {
    painter.setBrush(kRaised);
    painter.drawRoundedRect(frame, 4, 4);
  } else if (underMouse() && isEnabled()) {
    painter.setBrush(kHover);
    painter.drawRoundedRect(frame, 4, 4);
  }
  painter.setPen(labelColor());
  painter.drawText(rect(), Qt::AlignCenter, text());
}

}  // namespace brumelin::app
