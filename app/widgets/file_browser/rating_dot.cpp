/*
 * Draws one numbered button of fixed size whose colours depend on its value and on whether it is
 * lit. The owner sets the lit state from outside; a click does not change it here.
 */
#include "widgets/file_browser/rating_dot.h"

#include <QPainter>

#include "widgets/file_browser/browser_style.h"
#include "widgets/file_browser/delayed_tool_tip.h"

namespace brumelin::app {
namespace {

using namespace browser_style;

const QColor kLitZeroFill{0x3A, 0x3A, 0x3A};
const QColor kDarkNumber{0x1A, 0x1A, 0x1A};
const QColor kGreyNumber{0x90, 0x90, 0x90};
const QColor kFrame{0x55, 0x55, 0x55};

}  // namespace

RatingDot::RatingDot(int value, QWidget* parent) : QAbstractButton(parent), value_(value) {
  setFixedSize(kWidth, kHeight);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::NoFocus);
  setText(QString::number(value));
  setToolTip(value == 0 ? QStringLiteral("Clear rating") : QStringLiteral("Rate %1").arg(value));
  new DelayedToolTip(this, kDotToolTipMs);
}

void RatingDot::setLit(bool lit) {
  // Skips the repaint when nothing changes, as the owner sets each dot again on every state
  // change.
  if (lit == lit_) return;
  lit_ = lit;
  update();
}

void RatingDot::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Moves the edges to pixel centres, so that the 1-pixel frame stays crisp under antialiasing.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  // Three looks follow from this: gold for a lit 1 to 10, dark grey for a lit 0, and an empty
  // frame when unlit.
  const bool gold = lit_ && value_ > 0;
  painter.setPen(QPen(gold ? kGold : lit_ ? kLitZeroFill : kFrame, 1));
  painter.setBrush(gold ? kGold : lit_ ? kLitZeroFill : Qt::transparent);
  painter.drawRoundedRect(box, 3, 3);
  QFont font = painter.font();
  font.setPixelSize(value_ == 10 ? 8 : 10);
  font.setBold(gold);
  painter.setFont(font);
  painter.setPen(gold ? kDarkNumber : kGreyNumber);
  painter.drawText(rect(), Qt::AlignCenter, text());
}

}  // namespace brumelin::app
