#pragma once
// The one table of numeric develop settings: name, label, range, decimals,
// section and sub-label of every slider. The plain numbers come from the
// settings list (develop_settings.def), HSL and split toning are added here.
// The adjustment panel, the command-line --set parser and the tests read it;
// defaults come from EditParams itself, so no range or default is written
// twice.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "models/edit_params.h"

namespace brumelin::app {

struct DevelopSetting {
  std::string_view name;   // field path: "exposure", "vignette.amount", "hsl.red.hue"
  std::string_view label;  // slider label: "Exposure", "Amount", "Hue"
  std::string_view group;  // sub-label inside the section, empty when none
  EditSection section;
  double min;
  double max;
  int decimals;
  int divisions;  // 0: the slider derives them from range and decimals
  double (*get)(const EditParams&);
  void (*set)(EditParams&, double);

  double defaultValue() const { return get(EditParams::defaults()); }
  EditParams with(const EditParams& params, double value) const {
    EditParams result = params;
    set(result, value);
    return result;
  }
};

// Panel order: sections as the panel lists them, sliders top to bottom.
std::span<const DevelopSetting> developSettings();
// nullptr for an unknown name.
const DevelopSetting* findDevelopSetting(std::string_view name);
// Throws std::out_of_range for an unknown name: for names fixed in code.
const DevelopSetting& developSetting(std::string_view name);

// The on/off settings, beside the sliders: each a switch in its section's
// panel, a property of the sidecar and a `--set name=0|1` of the command line.
struct DevelopSwitch {
  std::string_view name;   // "lens_profile"
  std::string_view label;  // "Lens profile"
  EditSection section;
  bool (*get)(const EditParams&);
  void (*set)(EditParams&, bool);
};
std::span<const DevelopSwitch> developSwitches();

// Applies one "name=value" assignment (the command line's --set): the value
// is taken as written, unclamped, like a stored setting; a switch takes 0 or
// 1. Throws std::invalid_argument naming the fault for a missing '=', an
// unknown name or a value that is not a finite number (0 or 1 for a switch).
EditParams withAssignment(const EditParams& params, std::string_view assignment);

// "light", "lensCorrections", …: the section keys.
std::string_view sectionKey(EditSection section);

// Whether the panel marks the section as edited. The effects section counts
// only the vignette and grain amounts: their shape settings do nothing alone.
bool sectionChanged(const EditParams& params, EditSection section);
// params with the section's fields at their defaults (geometry also drops the
// flips and the crop) and every other field kept.
EditParams withSectionDefaults(const EditParams& params, EditSection section);

// The parts of the settings a selective paste carries: sections of the
// panel, and the crop on its own (geometry here is the perspective, the
// rotation and the flips).
struct SettingsSelection {
  std::vector<EditSection> sections;
  bool crop = false;

  // Every section but geometry, and no crop: a look without the framing.
  static SettingsSelection pasteDefaults();
  bool has(EditSection section) const;
  // "light,color,…,crop", as the settings store keeps it; unknown names in
  // a stored text are skipped.
  std::string toText() const;
  static SettingsSelection fromText(std::string_view text);
  bool operator==(const SettingsSelection&) const = default;
};

// target with the selected parts taken from source and everything else kept.
EditParams withSectionsFrom(const EditParams& target, const EditParams& source,
                            const SettingsSelection& selection);

}  // namespace brumelin::app
