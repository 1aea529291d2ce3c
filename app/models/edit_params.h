#pragma once
// The complete develop settings of one photo. Values are never changed in
// place: every edit builds a new value with copyWith.

#include <QString>
#include <array>
#include <optional>
#include <span>
#include <string>

#include "develop_settings.def"
#include "models/crop_rect.h"
#include "models/curve_points.h"
#include "models/hsl_params.h"
#include "models/value_text.h"

namespace brumelin::app {

// Post-crop vignette effect (not the lens-vignette correction).
struct VignetteParams {
  double amount = 0.0;
  double midpoint = 50.0;
  double roundness = 0.0;

  struct Changes {
    std::optional<double> amount{};
    std::optional<double> midpoint{};
    std::optional<double> roundness{};
  };
  VignetteParams copyWith(const Changes& changes) const;

  bool operator==(const VignetteParams&) const = default;
  std::size_t hash() const;
  std::string toString() const;
};

struct GrainParams {
  double amount = 0.0;
  double size = 25.0;

  struct Changes {
    std::optional<double> amount{};
    std::optional<double> size{};
  };
  GrainParams copyWith(const Changes& changes) const;

  bool operator==(const GrainParams&) const = default;
  std::size_t hash() const;
  std::string toString() const;
};

// Groups of settings that the adjustment panel shows and resets together.
enum class EditSection {
  light,
  color,
  detail,
  presence,
  lensCorrections,
  geometry,
  effects,
  toneCurve,
  hsl,
  splitToning
};
inline constexpr std::array<EditSection, 10> kEditSections = {
    EditSection::light,      EditSection::color,           EditSection::detail,
    EditSection::presence,   EditSection::lensCorrections, EditSection::geometry,
    EditSection::effects,    EditSection::toneCurve,       EditSection::hsl,
    EditSection::splitToning};

// The 32 floats filled by the engine's auto enhance; indices 0 … 22 are read.
using AutoEnhanceResult = std::span<const float, 32>;

// The plain numbers of the settings list that are EditParams' own fields, in
// its field order (the vignette and grain rows live in their records).
// clang-format off
#define BRUMELIN_EDIT_PARAMS_NUMBERS(X) \
  BRUMELIN_LIGHT_SETTINGS(X)            \
  BRUMELIN_COLOR_SETTINGS(X)            \
  BRUMELIN_DETAIL_SETTINGS(X)           \
  BRUMELIN_PRESENCE_SETTINGS(X)         \
  BRUMELIN_LENS_SETTINGS(X)             \
  BRUMELIN_PERSPECTIVE_SETTINGS(X)      \
  BRUMELIN_ROTATION_SETTINGS(X)
// clang-format on

// Field order is the order of toString, equality and hashing. Numbers are in
// the units the panels show; the model does not clamp.
struct EditParams {
  // One double per row of those blocks of develop_settings.def: exposure …
  // blacks, temperature (kelvin) … vibrance, sharpeningAmount … colorNR,
  // clarity … dehaze, distortion … defringe, perspectiveH, perspectiveV,
  // rotation (degrees).
#define BRUMELIN_EDIT_FIELD(name, engine_default, field, app_default, ...) \
  double field = app_default;
  BRUMELIN_EDIT_PARAMS_NUMBERS(BRUMELIN_EDIT_FIELD)
#undef BRUMELIN_EDIT_FIELD
  bool flipH = false;
  bool flipV = false;
  VignetteParams vignette{};
  GrainParams grain{};
  HslParams hsl{};
  SplitToning splitToning{};
  CurvePoints toneCurve{};
  std::optional<CropRect> crop{};  // absent: not cropped
  // Corrections from the lens database, ahead of the lens sliders; the lens
  // is the database's name of one chosen instead of EXIF's (empty: EXIF's).
  bool lensProfile = false;
  QString lensProfileLens{};

  // One optional per field; an omitted one keeps the receiver's value. An
  // omitted crop cannot be told from "no crop", so removing a crop takes
  // clearCrop, which wins over any crop given.
  struct Changes {
#define BRUMELIN_EDIT_CHANGE(name, engine_default, field, ...) std::optional<double> field{};
    BRUMELIN_EDIT_PARAMS_NUMBERS(BRUMELIN_EDIT_CHANGE)
#undef BRUMELIN_EDIT_CHANGE
    std::optional<bool> flipH{};
    std::optional<bool> flipV{};
    std::optional<VignetteParams> vignette{};
    std::optional<GrainParams> grain{};
    std::optional<HslParams> hsl{};
    std::optional<SplitToning> splitToning{};
    std::optional<CurvePoints> toneCurve{};
    std::optional<CropRect> crop{};
    std::optional<bool> lensProfile{};
    std::optional<QString> lensProfileLens{};
    bool clearCrop = false;
  };
  EditParams copyWith(const Changes& changes) const;

  // The one shared default value: "reset all" and "no stored settings".
  static const EditParams& defaults();

  // Settings from the engine's auto enhance. Flips, lens corrections,
  // perspective, effects, HSL, split toning and the curve come out at their
  // defaults; a crop only when both width and height are positive.
  static EditParams fromAutoEnhance(AutoEnhanceResult values);

  bool operator==(const EditParams&) const = default;
  std::size_t hash() const;
  std::string toString() const;
};

}  // namespace brumelin::app

template <>
struct std::hash<brumelin::app::VignetteParams> : brumelin::app::MemberHash {};
template <>
struct std::hash<brumelin::app::GrainParams> : brumelin::app::MemberHash {};
template <>
struct std::hash<brumelin::app::EditParams> : brumelin::app::MemberHash {};
