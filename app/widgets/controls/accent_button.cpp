/*
 * Paints a filled button whose icon gives way to a child spinner. The spinner's own hidden flag is
 * the busy state, so no second flag can disagree with it. Its position depends on the text and the
 * button's width, so setLabel, setBusy and resizeEvent all end in placeSpinner.
 */
#include "widgets/controls/accent_button.h"

#include <QPainter>

#include "widgets/controls/busy_spinner.h"
#include "widgets/theme/icons.h"
#include "widgets/theme/theme.h"

namespace brumelin::app {
namespace {

const QColor kAccentHover{0x6A, 0xB1, 0xFF};
const QColor kOnAccent{0xFF, 0xFF, 0xFF};
const QColor kIdleFill{0x2E, 0x2D, 0x34};
const QColor kIdleText{0x8A, 0x87, 0x90};

constexpr int kPadding = 10;
constexpr int kGap = 6;
constexpr int kHeight = 28;

}  // namespace

AccentButton::AccentButton(const QString& iconName, int textPixels, QWidget* parent)
    : QAbstractButton(parent), iconName_(iconName), spinner_(new BusySpinner(kIconPixels, this)) {
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  setFocusPolicy(Qt::NoFocus);
  QFont font = this->font();
  font.setPixelSize(textPixels);
  font.setWeight(QFont::Medium);
  setFont(font);
  // A child that is not explicitly hidden appears together with its parent, and the button would
  // then count as busy.
  spinner_->hide();
}

void AccentButton::setLabel(const QString& label) {
  setText(label);
  placeSpinner();
  update();
}

// Leaves the enabled state alone; the caller disables the button itself.
void AccentButton::setBusy(bool busy) {
  spinner_->setVisible(busy);
  placeSpinner();
  update();
}

// isHidden() looks at the spinner's own flag, whereas isVisible() would also be false inside a
// collapsed section.
bool AccentButton::isBusy() const { return !spinner_->isHidden(); }

int AccentButton::widthFor(const QString& label) const {
  return kPadding + kIconPixels + kGap + fontMetrics().horizontalAdvance(label) + kPadding;
}

QSize AccentButton::sizeHint() const { return {widthFor(text()), kHeight}; }

QRectF AccentButton::iconBox() const {
  const int content = kIconPixels + kGap + fontMetrics().horizontalAdvance(text());
  return {(width() - content) / 2.0, (height() - kIconPixels) / 2.0, double(kIconPixels),
          double(kIconPixels)};
}

void AccentButton::placeSpinner() { spinner_->move(int(iconBox().left()), int(iconBox().top())); }

void AccentButton::resizeEvent(QResizeEvent* event) {
  QAbstractButton::resizeEvent(event);
  placeSpinner();
}

void AccentButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  // Disabled outranks hover, so a disabled button under the mouse stays grey.
  painter.setBrush(!isEnabled() ? kIdleFill : underMouse() ? kAccentHover : theme::accent);
  painter.drawRoundedRect(QRectF(rect()), 6, 6);
  const QColor ink = isEnabled() ? kOnAccent : kIdleText;
  const QRectF icon = iconBox();
  if (!isBusy()) paintIcon(painter, icon, iconName_, kIconPixels + 2, ink);
  painter.setPen(ink);
  const QRectF textBox = QRectF(rect()).adjusted(icon.right() + kGap, 0, 0, 0);
  painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft, text());
}

}  // namespace brumelin::app
