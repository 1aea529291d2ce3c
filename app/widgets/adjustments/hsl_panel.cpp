/*
 * Edits one colour band at a time through three shared sliders. A chip click goes to selectBand,
 * which loads that band's values into the sliders; a slider change goes through writeBand to the
 * edit notifier, and a change of the current parameters comes back through showBand. The panel
 * holds only the chosen band, and the values themselves are read from the parameters each time.
 */
#include "widgets/adjustments/hsl_panel.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "providers/edit_provider.h"
#include "widgets/adjustments/adjustment_slider.h"
#include "widgets/adjustments/hsl_band_chip.h"

namespace brumelin::app {

namespace {

AdjustmentSlider* bandSlider(const QString& label, double limit) {
  auto* slider = new AdjustmentSlider({.label = label, .min = -limit, .max = limit});
  slider->setObjectName(label.toLower());
  return slider;
}

}  // namespace

HslPanel::HslPanel(ProviderContainer& container, QWidget* parent)
    : QWidget(parent),
      params_(container.read(currentEditParamsProvider)),
      edit_(container.read(editProvider)),
      hue_(bandSlider(QStringLiteral("Hue"), 180)),
      saturation_(bandSlider(QStringLiteral("Saturation"), 100)),
      luminance_(bandSlider(QStringLiteral("Luminance"), 100)) {
  auto* chips = new QHBoxLayout;
  chips->setSpacing(3);
  for (HslColor band : kHslColors) {
    auto* chip = new HslBandChip(band);
    // Listens to clicked, which setChecked does not emit, so selectBand can check the chip without
    // calling itself.
    connect(chip, &HslBandChip::clicked, this, [this, band] { selectBand(band); });
    chips->addWidget(chip);
    // chip() indexes this vector by the band's numeric value, so kHslColors has to run in enum
    // order.
    chips_.push_back(chip);
  }
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 6, 10, 10);
  column->setSpacing(2);
  column->addLayout(chips);
  column->addSpacing(6);
  column->addWidget(hue_);
  column->addWidget(saturation_);
  column->addWidget(luminance_);

  // Each slider names only its own field; copyWith in writeBand takes the other two from the
  // current state.
  connect(hue_, &AdjustmentSlider::valueChanged, this, [this](double v) { writeBand({.hue = v}); });
  connect(saturation_, &AdjustmentSlider::valueChanged, this,
          [this](double v) { writeBand({.saturation = v}); });
  connect(luminance_, &AdjustmentSlider::valueChanged, this,
          [this](double v) { writeBand({.luminance = v}); });
  connect(&params_, &StateHolder::changed, this, &HslPanel::showBand);
  // Comes last because it needs the chips and fills the sliders.
  selectBand(HslColor::red);
}

HslBandChip* HslPanel::chip(HslColor band) const { return chips_[static_cast<std::size_t>(band)]; }

void HslPanel::selectBand(HslColor band) {
  band_ = band;
  chip(band)->setChecked(true);
  showBand();
}

void HslPanel::writeBand(const HslAdjustment::Changes& change) {
  edit_.updateHslColor(band_, params_.state().hsl.adjustment(band_).copyWith(change));
}

void HslPanel::showBand() {
  const HslAdjustment& adjustment = params_.state().hsl.adjustment(band_);
  const std::pair<AdjustmentSlider*, double> values[] = {{hue_, adjustment.hue},
                                                         {saturation_, adjustment.saturation},
                                                         {luminance_, adjustment.luminance}};
  for (const auto& [slider, value] : values) {
    // Without the blocker, showing a stored value could come back through valueChanged as a new
    // edit, and switching bands would write to the band just chosen.
    const QSignalBlocker quiet(slider);
    slider->setValue(value);
  }
}

}  // namespace brumelin::app
