#pragma once
// The "SPLIT TONING" section's sliders: hue and saturation of the highlights
// and of the shadows, and the balance between them. The panel hands it the
// current settings; each slider writes the split-toning record back with its
// one value changed.

#include <QWidget>

#include "models/edit_params.h"

namespace brumelin::app {

class AdjustmentSlider;
class EditNotifier;

class SplitToningSection : public QWidget {
  Q_OBJECT

 public:
  explicit SplitToningSection(EditNotifier& edit, QWidget* parent = nullptr);

  // Shows the settings' split toning without writing anything back.
  void setParams(const EditParams& params);

  AdjustmentSlider* highlightsHue() const { return highlightsHue_; }
  AdjustmentSlider* highlightsSaturation() const { return highlightsSaturation_; }
  AdjustmentSlider* shadowsHue() const { return shadowsHue_; }
  AdjustmentSlider* shadowsSaturation() const { return shadowsSaturation_; }
  AdjustmentSlider* balance() const { return balance_; }

 private:
  void write(const SplitToning::Changes& change) const;
  void writeZone(SplitToneZone SplitToning::*zone, const SplitToneZone::Changes& change) const;

  EditNotifier& edit_;
  SplitToning shown_;
  AdjustmentSlider* highlightsHue_;
  AdjustmentSlider* highlightsSaturation_;
  AdjustmentSlider* shadowsHue_;
  AdjustmentSlider* shadowsSaturation_;
  AdjustmentSlider* balance_;
};

}  // namespace brumelin::app
