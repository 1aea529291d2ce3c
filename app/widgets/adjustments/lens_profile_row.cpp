/*
 * Shows the lens correction switch, the lookup's result and a list for choosing another lens. User
 * actions leave only as signals, while setEdit and setProfile bring the state in. The list and the
 * status text depend on both the chosen lens and the profile info, so a change of either rebuilds
 * both.
 */
#include "widgets/adjustments/lens_profile_row.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "widgets/adjustments/flip_chip.h"
#include "widgets/adjustments/panel_style.h"

namespace brumelin::app {

using namespace panel_style;

namespace {
// The list's first entry: no lens chosen.
const QString kPhotosOwnLens = QStringLiteral("Lens from EXIF");
}  // namespace

LensProfileRow::LensProfileRow(QWidget* parent)
    : QWidget(parent),
      switch_(new FlipChip(QStringLiteral("Off"))),
      status_(new QLabel),
      lenses_(new QComboBox) {
  auto* label = new QLabel(QStringLiteral("Lens profile"));
  styleRowLabel(*label);
  label->setFixedWidth(label->sizeHint().width() + 6);
  QFont small = status_->font();
  small.setPixelSize(kRowTextPixels);
  status_->setFont(small);
  status_->setWordWrap(true);
  QPalette dim = status_->palette();
  dim.setColor(QPalette::WindowText, kDimText);
  status_->setPalette(dim);
  // Lens names are long; the panel's width is not theirs to set.
  status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  lenses_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  lenses_->setMinimumContentsLength(8);
  lenses_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  lenses_->setFont(small);
  lenses_->setFocusPolicy(Qt::NoFocus);
  lenses_->setToolTip(QStringLiteral("The lens, when the database knows it by another name"));

  // The signal's own bool, the chip's checked state after the click, is passed on as the request.
  connect(switch_, &FlipChip::clicked, this, &LensProfileRow::lensProfileRequested);
  // activated fires only when the user picks an entry, not when fillList sets the index. Entry 0
  // is the photo's own lens and is reported as an empty string, so its caption never leaves as a
  // lens name.
  connect(lenses_, &QComboBox::activated, this, [this](int index) {
    emit lensRequested(index <= 0 ? QString() : lenses_->itemText(index));
  });

  auto* top = new QHBoxLayout;
  top->setContentsMargins(0, 0, 0, 0);
  top->setSpacing(6);
  top->addWidget(label);
  top->addWidget(switch_);
  top->addStretch(1);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 2, 0, 6);
  column->setSpacing(4);
  column->addLayout(top);
  column->addWidget(status_);
  column->addWidget(lenses_);
  fillList();
  showStatus();
}

void LensProfileRow::setEdit(bool on, const QString& chosen) {
  {
    // Keeps a state update from being signalled like a change made on the chip.
    const QSignalBlocker quiet(switch_);
    switch_->setChecked(on);
  }
  // The chip says the switch's state, as a switch does, not what a click does.
  switch_->setCaption(on ? QStringLiteral("On") : QStringLiteral("Off"));
  // The switch is already up to date here; with the same lens the list need not be rebuilt.
  if (chosen == chosen_) return;
  chosen_ = chosen;
  fillList();
  showStatus();
}

void LensProfileRow::setProfile(const std::optional<LensProfileInfo>& info) {
  if (info == info_) return;
  info_ = info;
  fillList();
  showStatus();
}

void LensProfileRow::showStatus() {
  status_->setText(info_ ? lensProfileText(*info_, chosen_) : QString());
  // Without info the label is hidden, so it takes no room in the column.
  status_->setVisible(info_.has_value());
}

void LensProfileRow::fillList() {
  // Clearing and refilling moves the current index several times; none of that should be
  // signalled.
  const QSignalBlocker quiet(lenses_);
  lenses_->clear();
  lenses_->addItem(kPhotosOwnLens);
  QStringList names = info_ ? info_->makerLenses : QStringList{};
  // A lens chosen for this photo stays on the list even when another photo's
  // maker (pasted settings) has it not.
  if (!chosen_.isEmpty() && !names.contains(chosen_)) names.prepend(chosen_);
  lenses_->addItems(names);
  // The chosen lens is certain to be found, as it was put in front when missing. Such a lens sits
  // at index 1, right after the fixed first entry.
  lenses_->setCurrentIndex(chosen_.isEmpty() ? 0 : lenses_->findText(chosen_));
  // With only the fixed entry there is nothing to choose, so the list is hidden.
  lenses_->setVisible(lenses_->count() > 1);
}

}  // namespace brumelin::app
