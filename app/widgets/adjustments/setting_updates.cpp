/*
 * Routes a new value for a named setting to the matching update call of EditNotifier. Settings
 * with an update of their own are found in a table by exact name. The others belong to a group, so
 * the value is first set in a copy of the current parameters and then the whole changed group is
 * sent, chosen by the name's prefix. A name that fits neither the table nor the three group
 * prefixes is taken for a colour band.
 */
#include "widgets/adjustments/setting_updates.h"

#include <stdexcept>
#include <string>
#include <unordered_map>

#include "providers/edit_provider.h"

namespace brumelin::app {

namespace {

using Update = void (EditNotifier::*)(double);

// The keys are views of string literals, which live as long as the program. A setting missing here
// and without a group prefix ends in bandOf and throws.
const std::unordered_map<std::string_view, Update>& plainUpdates() {
  static const std::unordered_map<std::string_view, Update> kUpdates = {
      {"exposure", &EditNotifier::updateExposure},
      {"brightness", &EditNotifier::updateBrightness},
      {"contrast", &EditNotifier::updateContrast},
      {"highlights", &EditNotifier::updateHighlights},
      {"shadows", &EditNotifier::updateShadows},
      {"whites", &EditNotifier::updateWhites},
      {"blacks", &EditNotifier::updateBlacks},
      {"temperature", &EditNotifier::updateTemperature},
      {"tint", &EditNotifier::updateTint},
      {"saturation", &EditNotifier::updateSaturation},
      {"vibrance", &EditNotifier::updateVibrance},
      {"sharpeningAmount", &EditNotifier::updateSharpeningAmount},
      {"sharpeningRadius", &EditNotifier::updateSharpeningRadius},
      {"sharpeningThreshold", &EditNotifier::updateSharpeningThreshold},
      {"luminanceNR", &EditNotifier::updateLuminanceNR},
      {"colorNR", &EditNotifier::updateColorNR},
      {"clarity", &EditNotifier::updateClarity},
      {"texture", &EditNotifier::updateTexture},
      {"dehaze", &EditNotifier::updateDehaze},
      {"distortion", &EditNotifier::updateDistortion},
      {"caCorrection", &EditNotifier::updateCaCorrection},
      {"lensVignette", &EditNotifier::updateLensVignette},
      {"defringe", &EditNotifier::updateDefringe},
      {"perspectiveH", &EditNotifier::updatePerspectiveH},
      {"perspectiveV", &EditNotifier::updatePerspectiveV},
      {"rotation", &EditNotifier::updateRotation},
  };
  return kUpdates;
}

// "hsl.orange.saturation" belongs to the orange band.
HslColor bandOf(std::string_view name) {
  for (HslColor color : kHslColors) {
    // Strips the enum prefix: "HslColor.orange" becomes "orange" and is compared as "hsl.orange.",
    // whose last dot stops a match on a longer band name.
    const std::string band = toString(color).substr(std::string_view("HslColor.").size());
    if (name.starts_with("hsl." + band + ".")) return color;
  }
  throw std::out_of_range("no colour band in " + std::string(name));
}

}  // namespace

void updateSetting(EditNotifier& edit, const DevelopSetting& setting, double value) {
  if (const auto plain = plainUpdates().find(setting.name); plain != plainUpdates().end()) {
    (edit.*plain->second)(value);
    return;
  }
  // Only one group of this copy is sent on; the rest of it is dropped.
  const EditParams next = setting.with(edit.state().params, value);
  if (setting.name.starts_with("vignette.")) {
    edit.updateVignette(next.vignette);
  } else if (setting.name.starts_with("grain.")) {
    edit.updateGrain(next.grain);
  } else if (setting.name.starts_with("splitToning.")) {
    edit.updateSplitToning(next.splitToning);
  } else {
    // Throws for a name without a band before anything in edit is changed.
    const HslColor band = bandOf(setting.name);
    edit.updateHslColor(band, next.hsl.adjustment(band));
  }
}

}  // namespace brumelin::app
