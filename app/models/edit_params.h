#pragma once
// The complete develop settings of one photo. Values are never changed in
// place: every edit builds a new value with copyWith.

#include <array>
#include <optional>
#include <span>
#include <string>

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

// Field order is the order of toString, equality and hashing. Numbers are in
// the units the panels show; the model does not clamp.
struct EditParams {
  double exposure = 0.0;
  double brightness = 0.0;
  double contrast = 0.0;
  double highlights = 0.0;
  double shadows = 0.0;
  double whites = 0.0;
  double blacks = 0.0;
  double temperature = 6500.0;  // kelvin
  double tint = 0.0;
  double saturation = 0.0;
  double vibrance = 0.0;
  double sharpeningAmount = 0.0;
  double sharpeningRadius = 1.0;
  double sharpeningThreshold = 0.0;
  double luminanceNR = 0.0;
  double colorNR = 0.0;
  double clarity = 0.0;
  double texture = 0.0;
  double dehaze = 0.0;
  double distortion = 0.0;
  double caCorrection = 0.0;
  double lensVignette = 0.0;
  double defringe = 0.0;
  double perspectiveH = 0.0;
  double perspectiveV = 0.0;
  double rotation = 0.0;  // degrees
  bool flipH = false;
  bool flipV = false;
  VignetteParams vignette{};
  GrainParams grain{};
  HslParams hsl{};
  SplitToning splitToning{};
  CurvePoints toneCurve{};
  std::optional<CropRect> crop{};  // absent: not cropped

  // One optional per field; an omitted one keeps the receiver's value. An
  // omitted crop cannot be told from "no crop", so removing a crop takes
  // clearCrop, which wins over any crop given.
  struct Changes {
    std::optional<double> exposure{};
    std::optional<double> brightness{};
    std::optional<double> contrast{};
    std::optional<double> highlights{};
    std::optional<double> shadows{};
    std::optional<double> whites{};
    std::optional<double> blacks{};
    std::optional<double> temperature{};
    std::optional<double> tint{};
    std::optional<double> saturation{};
    std::optional<double> vibrance{};
    std::optional<double> sharpeningAmount{};
    std::optional<double> sharpeningRadius{};
    std::optional<double> sharpeningThreshold{};
    std::optional<double> luminanceNR{};
    std::optional<double> colorNR{};
    std::optional<double> clarity{};
    std::optional<double> texture{};
    std::optional<double> dehaze{};
    std::optional<double> distortion{};
    std::optional<double> caCorrection{};
    std::optional<double> lensVignette{};
    std::optional<double> defringe{};
    std::optional<double> perspectiveH{};
    std::optional<double> perspectiveV{};
    std::optional<double> rotation{};
    std::optional<bool> flipH{};
    std::optional<bool> flipV{};
    std::optional<VignetteParams> vignette{};
    std::optional<GrainParams> grain{};
    std::optional<HslParams> hsl{};
    std::optional<SplitToning> splitToning{};
    std::optional<CurvePoints> toneCurve{};
    std::optional<CropRect> crop{};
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
