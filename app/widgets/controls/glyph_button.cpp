/*
 * Paints an icon and an optional label by hand on top of QAbstractButton, which supplies the
 * clicking. The setters and the enter and leave handlers only store state and ask for a repaint;
 * paintEvent then works out background and colour from that state. The size hint and the painting
 * share the same padding, gap and font, so a change to one must be made in the other.
 */
#include "widgets/controls/glyph_button.h"

#include <QPainter>

#include "widgets/theme/icons.h"

namespace brumelin::app {
namespace {

constexpr int kPadding = 6;
constexpr int kLabelGap = 4;
constexpr int kLabelPixelSize = 11;

QFont labelFont(const QFont& base) {
  QFont font = base;
  font.setPixelSize(kLabelPixelSize);
  font.setBold(true);
  return font;
}

}  // namespace

GlyphButton::GlyphButton(const QString& iconName, const QString& toolTip, GlyphColors colors,
                         QWidget* parent)
    : QAbstractButton(parent), iconName_(iconName), colors_(std::move(colors)) {
  setToolTip(toolTip);
  setCursor(Qt::PointingHandCursor);
  // A click leaves the keyboard focus where it was.
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_Hover);
}

void GlyphButton::setIconName(const QString& name) {
  if (name == iconName_) return;
  iconName_ = name;
  update();
}

void GlyphButton::setLabel(const QString& label) {
  if (label == label_) return;
  label_ = label;
  // The size hint depends on the label, so the layout has to ask again; a new icon needs only a
  // repaint because its size is fixed.
  updateGeometry();
  update();
}

void GlyphButton::setActive(bool active) {
  if (active == active_) return;
  active_ = active;
  update();
}

QColor GlyphButton::currentColor() const {
  // Disabled wins over active.
  if (!isEnabled()) return colors_.disabled;
  return active_ ? colors_.active : colors_.enabled;
}

QSize GlyphButton::sizeHint() const {
  const int side = iconSize + 2 * kPadding;
  if (label_.isEmpty()) return {side, side};
  const int labelWidth = QFontMetrics(labelFont(font())).horizontalAdvance(label_);
  // The icon's square is 16 + 2 * 6 = 28 pixels; a label 40 pixels wide makes the hint 28 + 4 + 40
  // = 72 by 28.
  return {side + kLabelGap + labelWidth, side};
}

void GlyphButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  // The active wash takes precedence, so such a button shows no separate hover or press shade.
  if (isEnabled() && active_ && colors_.washWhenActive) {
    QColor wash = colors_.active;
    wash.setAlphaF(0.15);
    painter.setPen(Qt::NoPen);
    painter.setBrush(wash);
    painter.drawRoundedRect(area, 4, 4);
  } else if (isEnabled() && (hovered_ || isDown())) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, isDown() ? 36 : 20));
    painter.drawRoundedRect(area, 4, 4);
  }
  const QColor color = currentColor();
  const int side = iconSize + 2 * kPadding;
  const qreal top = (height() - side) / 2.0;
  paintIcon(painter, QRectF(label_.isEmpty() ? (width() - side) / 2.0 : 0, top, side, side),
            iconName_, iconSize, color);
  if (label_.isEmpty()) return;
  painter.setFont(labelFont(font()));
  painter.setPen(color);
  // The glyph ends 6 pixels before its 28 pixel square does, so the text starts at 28 - 6 + 4 =
  // 26, 4 pixels after the glyph. At the hinted width of 72, a 40 pixel label ends at 66 and
  // leaves 6 pixels of padding.
  painter.drawText(QRectF(side - kPadding + kLabelGap, 0, width() - side, height()),
                   Qt::AlignVCenter | Qt::AlignLeft, label_);
}

void GlyphButton::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void GlyphButton::leaveEvent(QEvent* event) {
  hovered_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

}  // namespace brumelin::app
