/*
 * Draws a chip button whose frame, fill, icon and text all derive from one colour, and sizes it to
 * its caption.
 */
#include "widgets/file_browser/strip_action.h"

#include <QPainter>

#include "widgets/theme/icons.h"

namespace brumelin::app {
namespace {

constexpr int kIconSize = 14;
constexpr int kPadding = 8;
constexpr int kGap = 4;

QColor atOpacity(QColor colour, double opacity) {
  colour.setAlphaF(opacity);
  return colour;
}

}  // namespace

StripAction::StripAction(const QString& icon, const QString& label, const QString& toolTip,
                         const QColor& colour, QWidget* parent)
    : Chip(label, parent), icon_(icon), colour_(colour) {
  setToolTip(toolTip);
}

// Must match the layout in paintEvent(): 8 + 14 + 4 + text + 8, so the text's width plus 34.
QSize StripAction::sizeHint() const {
  return {
      kPadding + kIconSize + kGap + QFontMetrics(font()).horizontalAdvance(caption()) + kPadding,
      22};
}

void StripAction::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Half a pixel inwards, so that the 1-pixel pen covers whole pixels and isn't cut off at the
  // widget's edge.
  const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setPen(QPen(atOpacity(colour_, 0.55), 1));
  // Doubling the fill's opacity is the feedback while the button is held down.
  painter.setBrush(atOpacity(colour_, isDown() ? 0.24 : 0.12));
  painter.drawRoundedRect(frame, 4, 4);
  const QRectF iconBox(kPadding, 0, kIconSize, height());
  paintIcon(painter, iconBox, icon_, kIconSize, colour_);
  painter.setPen(colour_);
  // The text starts at 8 + 14 + 4 = 26.
  painter.drawText(QRectF(iconBox.right() + kGap, 0, width(), height()),
                   Qt::AlignVCenter | Qt::AlignLeft, caption());
}

}  // namespace brumelin::app
