#pragma once
// A toggle chip of the flip row, in the accent colour while its flip is set.

#include "widgets/adjustments/chip.h"

namespace brumelin::app {

class FlipChip : public Chip {
  Q_OBJECT

 public:
  explicit FlipChip(const QString& caption, QWidget* parent = nullptr);

 protected:
  // Runs on every change of the checked state, also one made under a signal blocker.
  void checkStateSet() override;
};

}  // namespace brumelin::app
