/*
 * Draws a pill showing the current ratio and opens a menu built afresh from the preset list on
 * each click. Picking an entry goes through choose(), which stores the index, changes the caption
 * and then emits presetSelected. The index is the only record of the choice, so the list must keep
 * its order while the widget lives.
 */
#include "widgets/preview/aspect_dropdown.h"

#include <QActionGroup>
#include <QMenu>
#include <QPainter>
#include <algorithm>

#include "widgets/theme/icons.h"
#include "widgets/theme/theme.h"

namespace brumelin::app {
namespace {

const QColor kPillFill(0, 0, 0, qRound(0.65 * 255));
const QColor kPillText(Qt::white);
constexpr int kPillHeight = 30;
constexpr double kPillRadius = 8.0;
constexpr int kPadding = 12;
constexpr int kArrowPixels = 18;
constexpr int kTextPixels = 13;

}  // namespace

QList<AspectPreset> aspectPresets(double imageAspect) {
  // The photo's own ratio has to stay first, because the dropdown starts at index 0.
  return {{QStringLiteral("Original"), imageAspect},
          {QStringLiteral("Free"), std::nullopt},
          {QStringLiteral("1:1"), 1.0},
          {QStringLiteral("4:3"), 4.0 / 3.0},
          {QStringLiteral("3:2"), 1.5},
          {QStringLiteral("16:9"), 16.0 / 9.0},
          {QStringLiteral("16:10"), 1.6},
          {QStringLiteral("5:4"), 1.25},
          {QStringLiteral("7:5"), 1.4},
          {QStringLiteral("3:4"), 0.75},
          {QStringLiteral("2:3"), 2.0 / 3.0},
          {QStringLiteral("9:16"), 0.5625}};
}

AspectDropdown::AspectDropdown(double imageAspect, QWidget* parent)
    : QAbstractButton(parent), presets_(aspectPresets(imageAspect)) {
  setObjectName(QStringLiteral("aspectDropdown"));
  setToolTip(QStringLiteral("Aspect ratio"));
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::NoFocus);
  // The font must be set before the size is fixed below, since sizeHint() measures the labels with
  // the widget's own font metrics.
  QFont font = this->font();
  font.setPixelSize(kTextPixels);
  font.setWeight(QFont::Medium);
  setFont(font);
  setText(currentPreset().label);
  // As wide as the longest name, so the pill stays put when the choice changes.
  setFixedSize(sizeHint());
  connect(this, &QAbstractButton::clicked, this, &AspectDropdown::showMenu);
}

QSize AspectDropdown::sizeHint() const {
  int longest = 0;
  for (const AspectPreset& preset : presets_)
    longest = std::max(longest, fontMetrics().horizontalAdvance(preset.label));
  // Adds 12 left, 4 between text and arrow, 18 for the arrow and 6 right: a longest label of 60
  // gives a width of 100.
  return {kPadding + longest + 4 + kArrowPixels + kPadding / 2, kPillHeight};
}

void AspectDropdown::showMenu() {
  // A non-null pointer means a menu is still open, and a second one is not stacked on it.
  if (menu_) return;
  menu_ = new QMenu(this);
  menu_->setAttribute(Qt::WA_DeleteOnClose);
  menu_->setStyleSheet(theme::menuStyleSheet());
  auto* group = new QActionGroup(menu_);
  for (int i = 0; i < presets_.size(); ++i) {
    QAction* entry = menu_->addAction(presets_[i].label, this, [this, i] { choose(i); });
    entry->setCheckable(true);
    entry->setChecked(i == current_);
    group->addAction(entry);
  }
  // The menu deletes itself once closed, so the pointer is dropped as it starts to hide; otherwise
  // the check at the top would read a dangling pointer and block the next opening.
  connect(menu_, &QMenu::aboutToHide, this, [this] { menu_ = nullptr; });
  menu_->popup(mapToGlobal(QPoint(0, height() + 2)));
  // The keys start from the ratio in use.
  menu_->setActiveAction(menu_->actions().value(current_));
}

// Emits even when the current entry is picked again. The signal comes last so that receivers
// calling currentPreset() already get the new one.
void AspectDropdown::choose(int index) {
  current_ = index;
  setText(currentPreset().label);
  update();
  emit presetSelected(currentPreset());
}

void AspectDropdown::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kPillFill);
  painter.drawRoundedRect(QRectF(rect()), kPillRadius, kPillRadius);
  painter.setPen(kPillText);
  // Mirrors the sums in sizeHint(): in a pill 100 wide the text runs from 12 to 76 and the arrow
  // from 76 to 94.
  const QRectF textBox = QRectF(rect()).adjusted(kPadding, 0, -(kArrowPixels + kPadding / 2), 0);
  painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft, text());
  const QRectF arrowBox(textBox.right(), 0, kArrowPixels, height());
  paintIcon(painter, arrowBox, QStringLiteral("arrow_drop_down"), kArrowPixels, kPillText);
}

}  // namespace brumelin::app
