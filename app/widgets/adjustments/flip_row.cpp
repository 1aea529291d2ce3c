/*
 * Lays out a caption and two toggle chips, passes their clicks on as requests and takes the shown
 * state through setFlips.
 */
#include "widgets/adjustments/flip_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

#include "widgets/adjustments/flip_chip.h"
#include "widgets/adjustments/panel_style.h"

namespace brumelin::app {

using namespace panel_style;

FlipRow::FlipRow(QWidget* parent)
    : QWidget(parent),
      horizontal_(new FlipChip(QStringLiteral("H"))),
      vertical_(new FlipChip(QStringLiteral("V"))) {
  setFixedHeight(32);
  auto* label = new QLabel(QStringLiteral("Flip"));
  styleRowLabel(*label);

  // Qt flips a checkable button before it emits clicked, so the bool passed on is the new state: a
  // click on an unset chip sends true.
  connect(horizontal_, &FlipChip::clicked, this, &FlipRow::flipHRequested);
  connect(vertical_, &FlipChip::clicked, this, &FlipRow::flipVRequested);

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  row->addWidget(label);
  row->addWidget(horizontal_);
  row->addWidget(vertical_);
  row->addStretch(1);
}

void FlipRow::setFlips(bool horizontal, bool vertical) {
  // The blockers hold back toggled; the chip's fill still follows, since checkStateSet is a
  // virtual call and not a signal.
  const QSignalBlocker quietH(horizontal_);
  const QSignalBlocker quietV(vertical_);
  horizontal_->setChecked(horizontal);
  vertical_->setChecked(vertical);
}

}  // namespace brumelin::app
