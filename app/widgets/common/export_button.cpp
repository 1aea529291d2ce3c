/*
 * Keeps the button in step with two providers and paints it. A change in either the image or the
 * export state runs refresh, which sets the enabled state, label and spinner; paintEvent then
 * draws from those alone. iconBox places both the painted icon and the spinner, so they take the
 * same spot.
 */
#include "widgets/common/export_button.h"

#include <QPainter>
#include <algorithm>

#include "providers/export_provider.h"
#include "providers/image_provider.h"
#include "widgets/common/busy_spinner.h"
#include "widgets/common/icons.h"

namespace brumelin::app {
namespace {

const QColor kAccent{0x4A, 0x9E, 0xFF};
const QColor kAccentHover{0x6A, 0xB1, 0xFF};
const QColor kOnAccent{0xFF, 0xFF, 0xFF};
const QColor kIdleFill{0x2E, 0x2D, 0x34};
const QColor kIdleText{0x8A, 0x87, 0x90};

constexpr int kIconPixels = 16;
constexpr int kPadding = 10;
constexpr int kGap = 6;
constexpr int kTextPixels = 13;

const QString kIdleLabel = QStringLiteral("Export");
const QString kBusyLabel = QStringLiteral("Exporting…");

}  // namespace

ExportButton::ExportButton(ProviderContainer& container, QWidget* parent)
    : QAbstractButton(parent), container_(container), spinner_(new BusySpinner(kIconPixels, this)) {
  setObjectName(QStringLiteral("exportButton"));
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  setFocusPolicy(Qt::NoFocus);
  QFont font = this->font();
  font.setPixelSize(kTextPixels);
  font.setWeight(QFont::Medium);
  // Must come before sizeHint(), which measures the labels in this font.
  setFont(font);
  // As wide as its longer label, so the toolbar does not shift when it turns.
  setFixedSize(sizeHint());
  connect(&container.read(imageProvider), &StateHolder::changed, this, &ExportButton::refresh);
  connect(&container.read(exportProvider), &StateHolder::changed, this, &ExportButton::refresh);
  // The signals report later changes only, so the first state is read here.
  refresh();
}

// A longest label of 70 pixels gives 10 + 16 + 6 + 70 + 10 = 112.
QSize ExportButton::sizeHint() const {
  const int longest = std::max(fontMetrics().horizontalAdvance(kIdleLabel), fontMetrics().horizontalAdvance(kBusyLabel));
  return {kPadding + kIconPixels + kGap + longest + kPadding, buttonHeight};
}

void ExportButton::refresh() {
  const bool exporting = container_.read(exportProvider).state().isExporting;
  setEnabled(container_.read(imageProvider).state().hasOpenPhoto() && !exporting);
  // Set before the spinner is moved, because iconBox() measures the current text.
  setText(exporting ? kBusyLabel : kIdleLabel);
  spinner_->setVisible(exporting);
  spinner_->move(int(iconBox().left()), int(iconBox().top()));
  update();
}

QRectF ExportButton::iconBox() const {
  // Icon and label sit centred together, whichever label is shown.
  const int content = kIconPixels + kGap + fontMetrics().horizontalAdvance(text());
  // At width 112 with a 50-pixel label the content is 72 wide, so the icon starts at (112 - 72) /
  // 2 = 20.
  return {(width() - content) / 2.0, (height() - kIconPixels) / 2.0, double(kIconPixels), double(kIconPixels)};
}

void ExportButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(!isEnabled() ? kIdleFill : underMouse() ? kAccentHover : kAccent);
  painter.drawRoundedRect(QRectF(rect()), 6, 6);
  const QColor ink = isEnabled() ? kOnAccent : kIdleText;
  const QRectF icon = iconBox();
  // The spinner is a child widget that draws itself on top, so the icon is left out while it
  // shows.
  if (spinner_->isHidden()) paintIcon(painter, icon, QStringLiteral("upload"), kIconPixels + 2, ink);
  painter.setPen(ink);
  const QRectF textBox = QRectF(rect()).adjusted(icon.right() + kGap, 0, 0, 0);
  painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft, text());
}

}  // namespace brumelin::app
