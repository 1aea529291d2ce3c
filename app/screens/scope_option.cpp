/*
 * Draws a radio button by hand as a full-width row with a ring, a dot when checked, and a text.
 * Qt's button class keeps the checked state and handles clicks, while painting reads that state
 * afresh each time.
 */
#include "screens/scope_option.h"

#include <QPainter>

#include "widgets/theme/theme.h"

namespace brumelin::app {
namespace {

const QColor& kAccent = theme::accent;
const QColor kText{0xE6, 0xE1, 0xE9};
const QColor kRing{0x93, 0x8F, 0x99};
const QColor kDisabled{0x5C, 0x5A, 0x62};
const QColor kHover{0xFF, 0xFF, 0xFF, 0x0F};

constexpr int kMarkDiameter = 16;
constexpr int kMarkInset = 6;
constexpr int kTextGap = 10;
constexpr int kTextPixels = 13;

}  // namespace

ScopeOption::ScopeOption(const QString& text, QWidget* parent) : QAbstractButton(parent) {
  setText(text);
  setCheckable(true);
  // Checking one row unchecks its siblings, which works only among buttons with the same parent.
  setAutoExclusive(true);
  setCursor(Qt::PointingHandCursor);
  // Makes Qt repaint when the pointer enters or leaves, which the hover background below depends
  // on.
  setAttribute(Qt::WA_Hover);
  QFont font = this->font();
  font.setPixelSize(kTextPixels);
  setFont(font);
}

QSize ScopeOption::sizeHint() const {
  const int textWidth = fontMetrics().horizontalAdvance(text());
  // The parts add up to 38 pixels plus the text, in step with the positions in paintEvent.
  return {kMarkInset + kMarkDiameter + kTextGap + textWidth + kMarkInset, rowHeight};
}

void ScopeOption::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (isEnabled() && underMouse()) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(kHover);
    painter.drawRoundedRect(QRectF(rect()), 6, 6);
  }
  const QColor mark = !isEnabled() ? kDisabled : isChecked() ? kAccent : kRing;
  const QRectF ring(kMarkInset, (height() - kMarkDiameter) / 2.0, kMarkDiameter, kMarkDiameter);
  painter.setPen(QPen(mark, 2.0));
  painter.setBrush(Qt::NoBrush);
  // The pen is 2 pixels wide and centred on the path, so moving in by 1 keeps the stroke within
  // the 16-pixel mark.
  painter.drawEllipse(ring.adjusted(1, 1, -1, -1));
  if (isChecked()) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(mark);
    // Leaves a dot 7 pixels across, 16 less 4.5 on either side.
    painter.drawEllipse(ring.adjusted(4.5, 4.5, -4.5, -4.5));
  }
  painter.setPen(isEnabled() ? kText : kDisabled);
  const QRect textBox = rect().adjusted(int(ring.right()) + kTextGap, 0, 0, 0);
  painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft, text());
}

}  // namespace brumelin::app
