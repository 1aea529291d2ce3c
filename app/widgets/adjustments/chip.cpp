/*
 * Draws a pill-shaped text button whose look follows its fill, its enabled state and the mouse.
 * The setters store the new value and schedule a repaint, and paintEvent takes the fill through
 * fill(), so a disabled chip is drawn as an outline while its stored fill waits for it to be
 * enabled again.
 */
#include "widgets/adjustments/chip.h"

#include <QPainter>

#include "widgets/adjustments/panel_style.h"

namespace brumelin::app {

using namespace panel_style;

Chip::Chip(const QString& caption, QWidget* parent) : QAbstractButton(parent), caption_(caption) {
  setAccessibleName(caption);
  styleSmallButton(*this, 11, QFont::DemiBold);
}

void Chip::setFill(std::optional<QColor> fill) {
  fill_ = fill;
  update();
}

std::optional<QColor> Chip::fill() const { return isEnabled() ? fill_ : std::nullopt; }

void Chip::setCaption(const QString& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  // The width hint depends on the caption, so the layout has to ask for it again.
  updateGeometry();
  update();
}

QSize Chip::sizeHint() const {
  const QFontMetrics metrics(font());
  return {std::max(24, metrics.horizontalAdvance(caption_) + 14), 22};
}

void Chip::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Half a pixel in on each side keeps the one pixel outline inside the widget.
  const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const double radius = frame.height() / 2.0;
  const std::optional<QColor> drawnFill = fill();
  QColor textColour = isEnabled() ? kText : kDisabled;
  if (drawnFill) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(underMouse() ? drawnFill->lighter(112) : *drawnFill);
    painter.drawRoundedRect(frame, radius, radius);
    textColour = drawnFill->lightness() > 160 ? QColor(0x1A, 0x1A, 0x1A) : QColor(Qt::white);
  } else {
    painter.setPen(QPen(isEnabled() ? kFrame : kDisabled, 1));
    painter.setBrush(underMouse() && isEnabled() ? kHover : QColor(Qt::transparent));
    painter.drawRoundedRect(frame, radius, radius);
  }
  painter.setPen(textColour);
  painter.drawText(rect(), Qt::AlignCenter, caption_);
}

}  // namespace brumelin::app
