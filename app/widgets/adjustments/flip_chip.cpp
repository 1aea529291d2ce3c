/*
 * Builds a checkable chip of 32 by 22 pixels whose fill follows its checked state: accent when
 * checked, none otherwise.
 */
#include "widgets/adjustments/flip_chip.h"

#include "widgets/adjustments/panel_style.h"

namespace brumelin::app {

FlipChip::FlipChip(const QString& caption, QWidget* parent) : Chip(caption, parent) {
  setCheckable(true);
  setFixedSize(32, 22);
}

void FlipChip::checkStateSet() {
  setFill(isChecked() ? std::optional<QColor>(panel_style::kAccent) : std::nullopt);
}

}  // namespace brumelin::app
