/*
 * Builds the table behind the develop sliders once, then answers lookups, assignments, section
 * resets and selective pastes by walking it. A row reaches its number through a getter and a
 * setter held as plain function pointers, and defaults are read through the same getter. Flips,
 * crop, curve and the chosen lens are handled by name beside the table, on/off settings in a small
 * second one. Functions that change settings write to a copy of the EditParams they are given.
 * Section choices are stored as comma-separated keys.
 */
#include "models/develop_settings_table.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace brumelin::app {

namespace {

using S = EditSection;
using P = EditParams;

// The display half of a row. decimals and divisions are 0 when a row gives five values. The views
// are stored as they are, so they must point at text that outlives the table, such as string
// literals.
struct Presentation {
  std::string_view label;
  std::string_view group;
  EditSection section;
  double min;
  double max;
  int decimals = 0;
  int divisions = 0;
};

// Path is a chain of member pointers from EditParams down to one double.
template <auto... Path>
DevelopSetting setting(std::string_view name, const Presentation& how) {
  // Captureless lambdas convert to the plain function pointers a row holds; Path is a template
  // argument, so nothing needs capturing. For <&P::hsl, &HslParams::red, &HslAdjustment::hue> the
  // fold becomes ((p.*hsl).*red).*hue.
  return {name,
          how.label,
          how.group,
          how.section,
          how.min,
          how.max,
          how.decimals,
          how.divisions,
          [](const EditParams& p) -> double { return (p.*....*Path); },
          [](EditParams& p, double v) { (p.*....*Path) = v; }};
}

// The names come in whole instead of being joined from the band's name: a row stores views, and a
// string built here would be gone when the function returns.
template <HslAdjustment HslParams::*Band>
void addHslBand(std::vector<DevelopSetting>& table, std::string_view hue,
                std::string_view saturation, std::string_view luminance) {
  table.push_back(setting<&P::hsl, Band, &HslAdjustment::hue>(hue, {"Hue", "", S::hsl, -180, 180}));
  table.push_back(setting<&P::hsl, Band, &HslAdjustment::saturation>(
      saturation, {"Saturation", "", S::hsl, -100, 100}));
  table.push_back(setting<&P::hsl, Band, &HslAdjustment::luminance>(
      luminance, {"Luminance", "", S::hsl, -100, 100}));
}

template <SplitToneZone SplitToning::*Zone>
void addToneZone(std::vector<DevelopSetting>& table, std::string_view hue,
                 std::string_view saturation, std::string_view group) {
  table.push_back(setting<&P::splitToning, Zone, &SplitToneZone::hue>(
      hue, {"Hue", group, S::splitToning, 0, 360}));
  table.push_back(setting<&P::splitToning, Zone, &SplitToneZone::saturation>(
      saturation, {"Saturation", group, S::splitToning, 0, 100}));
}

// A row of develop_settings.def; its field may be a path into a record.
#define BRUMELIN_TABLE_ROW(name, engine_default, field, app_default, section, label, group, min, \
                           max, decimals, divisions)                                             \
  DevelopSetting{#field,                                                                         \
                 label,                                                                          \
                 group,                                                                          \
                 EditSection::section,                                                           \
                 min,                                                                            \
                 max,                                                                            \
                 decimals,                                                                       \
                 divisions,                                                                      \
                 [](const EditParams& p) -> double { return p.field; },                          \
                 [](EditParams& p, double v) { p.field = v; }},

// Panel order: sections as the panel lists them, sliders top to bottom.
std::vector<DevelopSetting> buildTable() {
  // clang-format off
  std::vector<DevelopSetting> t = {
      BRUMELIN_LIGHT_SETTINGS(BRUMELIN_TABLE_ROW)
      BRUMELIN_COLOR_SETTINGS(BRUMELIN_TABLE_ROW)
      BRUMELIN_PRESENCE_SETTINGS(BRUMELIN_TABLE_ROW)
  };
  // clang-format on
  addHslBand<&HslParams::red>(t, "hsl.red.hue", "hsl.red.saturation", "hsl.red.luminance");
  addHslBand<&HslParams::orange>(t, "hsl.orange.hue", "hsl.orange.saturation",
                                 "hsl.orange.luminance");
  addHslBand<&HslParams::yellow>(t, "hsl.yellow.hue", "hsl.yellow.saturation",
                                 "hsl.yellow.luminance");
  addHslBand<&HslParams::green>(t, "hsl.green.hue", "hsl.green.saturation", "hsl.green.luminance");
  addHslBand<&HslParams::aqua>(t, "hsl.aqua.hue", "hsl.aqua.saturation", "hsl.aqua.luminance");
  addHslBand<&HslParams::blue>(t, "hsl.blue.hue", "hsl.blue.saturation", "hsl.blue.luminance");
  addHslBand<&HslParams::purple>(t, "hsl.purple.hue", "hsl.purple.saturation",
                                 "hsl.purple.luminance");
  addHslBand<&HslParams::magenta>(t, "hsl.magenta.hue", "hsl.magenta.saturation",
                                  "hsl.magenta.luminance");
  addToneZone<&SplitToning::highlights>(t, "splitToning.highlights.hue",
                                        "splitToning.highlights.saturation", "Highlights");
  addToneZone<&SplitToning::shadows>(t, "splitToning.shadows.hue", "splitToning.shadows.saturation",
                                     "Shadows");
  // clang-format off
  const std::vector<DevelopSetting> rest = {
      setting<&P::splitToning, &SplitToning::balance>("splitToning.balance",
                                                      {"Balance", "", S::splitToning, -100, 100}),
      BRUMELIN_DETAIL_SETTINGS(BRUMELIN_TABLE_ROW)
      BRUMELIN_LENS_SETTINGS(BRUMELIN_TABLE_ROW)
      BRUMELIN_PERSPECTIVE_SETTINGS(BRUMELIN_TABLE_ROW)
      BRUMELIN_ROTATION_SETTINGS(BRUMELIN_TABLE_ROW)
      BRUMELIN_EFFECT_SETTINGS(BRUMELIN_TABLE_ROW)
  };
  // clang-format on
  t.insert(t.end(), rest.begin(), rest.end());
  return t;
}
#undef BRUMELIN_TABLE_ROW

// Built on the first call and not changed afterwards, so the spans, pointers and references handed
// out by the lookups below stay valid while the program runs.
const std::vector<DevelopSetting>& table() {
  static const std::vector<DevelopSetting> kTable = buildTable();
  return kTable;
}

// Compares exactly, with no tolerance: a slider set back to its default counts as unchanged, while
// the smallest leftover difference marks the section.
bool scalarsChanged(const EditParams& params, EditSection section) {
  return std::ranges::any_of(table(), [&](const DevelopSetting& s) {
    return s.section == section && s.get(params) != s.defaultValue();
  });
}

// The lens chosen from the maker's list belongs with the switch: it resets,
// pastes and leaves the section unchanged with it.
const std::array<DevelopSwitch, 1> kSwitches = {{
    {"lens_profile", "Lens profile", S::lensCorrections,
     [](const EditParams& p) { return p.lensProfile; },
     [](EditParams& p, bool on) { p.lensProfile = on; }},
}};

bool switchesChanged(const EditParams& params, EditSection section) {
  return std::ranges::any_of(kSwitches, [&](const DevelopSwitch& s) {
    return s.section == section && s.get(params) != s.get(EditParams::defaults());
  });
}

// A switch's assignment: nothing when `name` is no switch.
std::optional<EditParams> withSwitchAssignment(const EditParams& params, std::string_view name,
                                               std::string_view text) {
  const auto found = std::ranges::find(kSwitches, name, &DevelopSwitch::name);
  // No value means the name is not a switch, and the caller goes on to the numeric table. A switch
  // with a bad value throws instead, so it is not reported as an unknown setting.
  if (found == kSwitches.end()) return std::nullopt;
  if (text != "0" && text != "1")
    throw std::invalid_argument("not 0 or 1 for " + std::string(name) + ": '" + std::string(text) +
                                "'");
  EditParams result = params;
  found->set(result, text == "1");
  return result;
}

}  // namespace

std::span<const DevelopSwitch> developSwitches() { return kSwitches; }

std::span<const DevelopSetting> developSettings() { return table(); }

const DevelopSetting* findDevelopSetting(std::string_view name) {
  const auto found = std::ranges::find(table(), name, &DevelopSetting::name);
  return found == table().end() ? nullptr : &*found;
}

const DevelopSetting& developSetting(std::string_view name) {
  if (const DevelopSetting* found = findDevelopSetting(name)) return *found;
  throw std::out_of_range("no develop setting named " + std::string(name));
}

EditParams withAssignment(const EditParams& params, std::string_view assignment) {
  // The first '=' splits, so in "a=b=c" the value is "b=c". Neither side is trimmed: "exposure =1"
  // looks for a name ending in a space and is refused.
  const std::size_t equals = assignment.find('=');
  if (equals == std::string_view::npos) {
    throw std::invalid_argument("expected name=value, got '" + std::string(assignment) + "'");
  }
  const std::string_view name = assignment.substr(0, equals);
  const std::string_view text = assignment.substr(equals + 1);
  // from_chars takes no '+', which people do write for a positive change.
  const std::string_view digits =
      text.starts_with('+') && !text.starts_with("+-") ? text.substr(1) : text;
  // Switches get the text as written, not digits, so "lens_profile=+1" is refused where a number
  // would accept the plus.
  if (auto switched = withSwitchAssignment(params, name, text)) return *switched;
  const DevelopSetting* setting = findDevelopSetting(name);
  if (!setting) throw std::invalid_argument("unknown setting '" + std::string(name) + "'");
  double value = 0.0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The whole text must be used up: "1.5x" stops at the x and is refused. A lone "+" leaves digits
  // empty, "+-5" keeps its plus and fails to parse, and "1e999" comes back as out of range.
  // isfinite turns away "inf" and "nan", which from_chars itself accepts.
  if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size() ||
      !std::isfinite(value)) {
    throw std::invalid_argument("not a number for " + std::string(name) + ": '" +
                                std::string(text) + "'");
  }
  return setting->with(params, value);
}

std::string_view sectionKey(EditSection section) {
  // Indexed by the enumerator's value, so the order must match EditSection. Stored selections hold
  // these keys and fromText skips those it does not know, so renaming one drops that section from
  // selections saved earlier.
  static constexpr std::array<std::string_view, 10> kKeys = {
      "light",    "color",   "detail",    "presence", "lensCorrections",
      "geometry", "effects", "toneCurve", "hsl",      "splitToning"};
  return kKeys[static_cast<std::size_t>(section)];
}

bool sectionChanged(const EditParams& params, EditSection section) {
  switch (section) {
    case S::effects:
      return params.vignette.amount != 0.0 || params.grain.amount != 0.0;
    case S::toneCurve:
      return !params.toneCurve.isIdentity();
    case S::geometry:
      // crop is tested for presence, not size: a crop equal to the full frame still marks the
      // section.
      return params.flipH || params.flipV || params.crop || scalarsChanged(params, section);
    case S::lensCorrections:
      // A chosen lens marks the section even while the profile switch is off.
      return switchesChanged(params, section) || !params.lensProfileLens.isEmpty() ||
             scalarsChanged(params, section);
    default:
      return scalarsChanged(params, section);
  }
}

EditParams withSectionDefaults(const EditParams& params, EditSection section) {
  EditParams result = params;
  for (const DevelopSetting& s : table()) {
    // Goes by the row's section alone, so for effects it also resets rows that sectionChanged does
    // not look at.
    if (s.section == section) s.set(result, s.defaultValue());
  }
  // The loop above reaches table rows only; the remaining fields are restored one by one from here
  // on. A new field outside both tables needs its own line here, in sectionChanged and in
  // withSectionsFrom.
  const EditParams& defaults = EditParams::defaults();
  if (section == S::geometry) {
    result.flipH = defaults.flipH;
    result.flipV = defaults.flipV;
    result.crop.reset();
  }
  if (section == S::toneCurve) result.toneCurve = defaults.toneCurve;
  for (const DevelopSwitch& s : kSwitches)
    if (s.section == section) s.set(result, s.get(defaults));
  if (section == S::lensCorrections) result.lensProfileLens = defaults.lensProfileLens;
  return result;
}

SettingsSelection SettingsSelection::pasteDefaults() {
  SettingsSelection selection;
  for (EditSection section : kEditSections)
    if (section != S::geometry) selection.sections.push_back(section);
  return selection;
}

bool SettingsSelection::has(EditSection section) const {
  return std::ranges::find(sections, section) != sections.end();
}

namespace {
constexpr std::string_view kCropKey = "crop";
}  // namespace

std::string SettingsSelection::toText() const {
  std::string text;
  const auto add = [&text](std::string_view key) {
    if (!text.empty()) text += ',';
    text += key;
  };
  // Walks kEditSections rather than sections, so the text has a fixed order and names a section
  // once however the list was filled: {color, light} with crop gives "light,color,crop".
  for (EditSection section : kEditSections)
    if (has(section)) add(sectionKey(section));
  if (crop) add(kCropKey);
  return text;
}

SettingsSelection SettingsSelection::fromText(std::string_view text) {
  SettingsSelection selection;
  while (!text.empty()) {
    // The last key has no comma after it, so both lengths are capped at the text's size. In
    // "light,crop" the comma is at 5 and 6 characters go; then find returns npos, the key is all 4
    // characters left, and removing 4 rather than 5 ends the loop.
    const std::size_t comma = std::min(text.find(','), text.size());
    const std::string_view key = text.substr(0, comma);
    text.remove_prefix(std::min(comma + 1, text.size()));
    if (key == kCropKey) selection.crop = true;
    // An unknown or empty key, as between two commas, matches nothing here and is passed over. A
    // repeated key is added once.
    for (EditSection section : kEditSections)
      if (key == sectionKey(section) && !selection.has(section))
        selection.sections.push_back(section);
  }
  return selection;
}

EditParams withSectionsFrom(const EditParams& target, const EditParams& source,
                            const SettingsSelection& selection) {
  EditParams result = target;
  for (const DevelopSetting& s : table())
    if (selection.has(s.section)) s.set(result, s.get(source));
  if (selection.has(S::geometry)) {
    result.flipH = source.flipH;
    result.flipV = source.flipV;
  }
  if (selection.has(S::toneCurve)) result.toneCurve = source.toneCurve;
  // Selecting geometry does not bring the crop; this flag alone decides. When source has no crop,
  // the target's crop is removed.
  if (selection.crop) result.crop = source.crop;
  for (const DevelopSwitch& s : kSwitches)
    if (selection.has(s.section)) s.set(result, s.get(source));
  if (selection.has(S::lensCorrections)) result.lensProfileLens = source.lensProfileLens;
  return result;
}

}  // namespace brumelin::app
