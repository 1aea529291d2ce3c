#pragma once
// The "HSL / COLOR" section's editor: eight colour-band chips and the hue,
// saturation and luminance sliders of the chosen band. Each slider writes
// the chosen band back with its one value changed. The chosen band lives as
// long as the panel: a new panel starts on red.

#include <QWidget>
#include <vector>

#include "models/hsl_params.h"

namespace brumelin::app {

class AdjustmentSlider;
class CurrentEditParamsNotifier;
class EditNotifier;
class HslBandChip;
class ProviderContainer;

class HslPanel : public QWidget {
  Q_OBJECT

 public:
  explicit HslPanel(ProviderContainer& container, QWidget* parent = nullptr);

  HslColor band() const { return band_; }
  void selectBand(HslColor band);

  HslBandChip* chip(HslColor band) const;
  AdjustmentSlider* hueSlider() const { return hue_; }
  AdjustmentSlider* saturationSlider() const { return saturation_; }
  AdjustmentSlider* luminanceSlider() const { return luminance_; }

 private:
  void writeBand(const HslAdjustment::Changes& change);
  void showBand();

  CurrentEditParamsNotifier& params_;
  EditNotifier& edit_;
  HslColor band_ = HslColor::red;
  std::vector<HslBandChip*> chips_;  // in band order
  AdjustmentSlider* hue_ = nullptr;
  AdjustmentSlider* saturation_ = nullptr;
  AdjustmentSlider* luminance_ = nullptr;
};

}  // namespace brumelin::app
