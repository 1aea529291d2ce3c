/*
 * Declares plain value records for per-colour adjustments and split toning, all starting at zero.
 * Each has a nested Changes with one optional per field, and copyWith returns a new value in which
 * empty optionals keep the old field. The records nest, so changing one inner number takes two
 * steps: copyWith on the inner record, then on the outer one.
 */
#pragma once
// Colour-band records: eight-band hue/saturation/luminance and split toning.

#include <array>
#include <optional>
#include <string>

#include "models/value_text.h"

namespace brumelin::app {

// Band order is the engine's band index 0 … 7.
enum class HslColor { red, orange, yellow, green, aqua, blue, purple, magenta };
// Lets code loop over the bands. HslParams::toString prints in this order and expects red first.
inline constexpr std::array<HslColor, 8> kHslColors = {
    HslColor::red,  HslColor::orange, HslColor::yellow, HslColor::green,
    HslColor::aqua, HslColor::blue,   HslColor::purple, HslColor::magenta};
std::string toString(HslColor color);  // "HslColor.red"

// The three shifts of one band. Nothing here clamps them; the slider ranges, -180 to 180 for hue
// and -100 to 100 for the others, live in the settings table.
struct HslAdjustment {
  double hue = 0.0;
  double saturation = 0.0;
  double luminance = 0.0;

  struct Changes {
    std::optional<double> hue{};
    std::optional<double> saturation{};
    std::optional<double> luminance{};
  };
  HslAdjustment copyWith(const Changes& changes) const;

  bool operator==(const HslAdjustment&) const = default;
  std::size_t hash() const;
  std::string toString() const;
};

// The members stand in HslColor order, and copyWith fills them by position, so reordering them
// means changing it too.
struct HslParams {
  HslAdjustment red{};
  HslAdjustment orange{};
  HslAdjustment yellow{};
  HslAdjustment green{};
  HslAdjustment aqua{};
  HslAdjustment blue{};
  HslAdjustment purple{};
  HslAdjustment magenta{};

  // Each entry is a full band. To set just red's hue to 10, pass red.copyWith({.hue = 10}) as red;
  // a fresh HslAdjustment would also zero its saturation and luminance.
  struct Changes {
    std::optional<HslAdjustment> red{};
    std::optional<HslAdjustment> orange{};
    std::optional<HslAdjustment> yellow{};
    std::optional<HslAdjustment> green{};
    std::optional<HslAdjustment> aqua{};
    std::optional<HslAdjustment> blue{};
    std::optional<HslAdjustment> purple{};
    std::optional<HslAdjustment> magenta{};
  };
  HslParams copyWith(const Changes& changes) const;

  // Returns a reference into this object, while withColor leaves the object alone and returns a
  // changed copy.
  const HslAdjustment& adjustment(HslColor color) const;
  HslParams withColor(HslColor color, HslAdjustment adjustment) const;
  bool isNeutral() const;  // all 24 numbers exactly 0

  bool operator==(const HslParams&) const = default;
  std::size_t hash() const;
  std::string toString() const;
};

// The tint of one tonal zone. Its slider's hue goes from 0 to 360, unlike the signed shift in
// HslAdjustment.
struct SplitToneZone {
  double hue = 0.0;
  double saturation = 0.0;

  struct Changes {
    std::optional<double> hue{};
    std::optional<double> saturation{};
  };
  SplitToneZone copyWith(const Changes& changes) const;

  bool operator==(const SplitToneZone&) const = default;
  std::size_t hash() const;
  std::string toString() const;
};

// The two zones plus a balance, whose slider runs from -100 to 100 with 0 as the default.
struct SplitToning {
  SplitToneZone highlights{};
  SplitToneZone shadows{};
  double balance = 0.0;

  struct Changes {
    std::optional<SplitToneZone> highlights{};
    std::optional<SplitToneZone> shadows{};
    std::optional<double> balance{};
  };
  SplitToning copyWith(const Changes& changes) const;
  // True only when both zones and the balance equal their defaults, hues included.
  bool isNeutral() const;

  bool operator==(const SplitToning&) const = default;
  std::size_t hash() const;
  std::string toString() const;
};

}  // namespace brumelin::app

// std::hash has to be specialised for each record by name, so a new record that needs it takes a
// line of its own here.
template <>
struct std::hash<brumelin::app::HslAdjustment> : brumelin::app::MemberHash {};
template <>
struct std::hash<brumelin::app::HslParams> : brumelin::app::MemberHash {};
template <>
struct std::hash<brumelin::app::SplitToneZone> : brumelin::app::MemberHash {};
template <>
struct std::hash<brumelin::app::SplitToning> : brumelin::app::MemberHash {};
