/*
 * Paints a caption button that is disabled, active, hovered or pressed, or plain, checked in that
 * order. Measuring and painting share one caption font, so the width asked for fits the text
 * drawn.
 */
#include "widgets/fullscreen/top_bar_text_button.h"

#include <QPainter>

#include "widgets/fullscreen/top_bar_icon_button.h"
#include "widgets/theme/theme.h"

namespace brumelin::app {
namespace {

constexpr int kPadding = 12;
constexpr int kCaptionPixels = 12;
constexpr double kCornerRadius = 6.0;

}  // namespace

TopBarTextButton::TopBarTextButton(const QString& caption, const QString& toolTip, QWidget* parent)
    : QAbstractButton(parent), caption_(caption) {
  setToolTip(toolTip);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::NoFocus);
  // Makes Qt repaint when the pointer enters or leaves; paintEvent reads underMouse(), so the
  // hover fill would go stale without it.
  setAttribute(Qt::WA_Hover);
  setFixedHeight(kHeight);
}

void TopBarTextButton::setActive(bool active) {
  if (active == active_) return;
  active_ = active;
  update();
}

QColor TopBarTextButton::captionColor() const {
  // Disabled wins over active. paintEvent draws no accent fill then either, so black text never
  // appears without the fill behind it.
  if (!isEnabled()) return TopBarIconButton::disabledColor;
  return active_ ? QColor(Qt::black) : theme::accent;
}

QFont TopBarTextButton::captionFont() const {
  QFont caption = font();
  caption.setPixelSize(kCaptionPixels);
  caption.setWeight(QFont::DemiBold);
  return caption;
}

QSize TopBarTextButton::sizeHint() const {
  return {QFontMetrics(captionFont()).horizontalAdvance(caption_) + 2 * kPadding, kHeight};
}

void TopBarTextButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Half a pixel in on each side keeps the antialiased edge within the widget.
  const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setPen(Qt::NoPen);
  if (isEnabled() && active_) {
    painter.setBrush(theme::accent);
    painter.drawRoundedRect(area, kCornerRadius, kCornerRadius);
  } else if (isEnabled() && (underMouse() || isDown())) {
    painter.setBrush(QColor(255, 255, 255, isDown() ? 36 : 20));
    painter.drawRoundedRect(area, kCornerRadius, kCornerRadius);
  }
  painter.setFont(captionFont());
  painter.setPen(captionColor());
  painter.drawText(rect(), Qt::AlignCenter, caption_);
}

}  // namespace brumelin::app
