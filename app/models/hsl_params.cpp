/*
 * Implements the colour-band and split toning records: copying with changes, hashing, text and
 * neutrality checks. Access by colour goes through one function that maps a HslColor to the
 * matching member of HslParams, so reading and replacing a band can't disagree about which member
 * is meant. Larger records build their hash and text from those of the smaller ones they hold.
 */
#include "models/hsl_params.h"

namespace brumelin::app {

namespace {

// Indexed by the enumerator value, so the order must be that of HslColor.
constexpr std::array<const char*, 8> kColorNames = {"red",  "orange", "yellow", "green",
                                                    "aqua", "blue",   "purple", "magenta"};

// Gives a pointer to member, which works for const reads and for writes to a copy alike.
// HslColor::aqua has value 4 and selects the fifth entry, &HslParams::aqua. A wrong order here
// would silently edit another band.
HslAdjustment HslParams::*memberFor(HslColor color) {
  static constexpr HslAdjustment HslParams::*kMembers[] = {
      &HslParams::red,  &HslParams::orange, &HslParams::yellow, &HslParams::green,
      &HslParams::aqua, &HslParams::blue,   &HslParams::purple, &HslParams::magenta};
  return kMembers[static_cast<int>(color)];
}

}  // namespace

std::string toString(HslColor color) {
  return std::string("HslColor.") + kColorNames[static_cast<int>(color)];
}

HslAdjustment HslAdjustment::copyWith(const Changes& changes) const {
  return {changes.hue.value_or(hue), changes.saturation.value_or(saturation),
          changes.luminance.value_or(luminance)};
}

std::size_t HslAdjustment::hash() const { return hashValues(hue, saturation, luminance); }

std::string HslAdjustment::toString() const {
  return "HslAdjustment(hue: " + toText(hue) + ", saturation: " + toText(saturation) +
         ", luminance: " + toText(luminance) + ")";
}

// Replaces whole bands: a band present in changes takes over all three of its numbers.
HslParams HslParams::copyWith(const Changes& changes) const {
  return {changes.red.value_or(red),       changes.orange.value_or(orange),
          changes.yellow.value_or(yellow), changes.green.value_or(green),
          changes.aqua.value_or(aqua),     changes.blue.value_or(blue),
          changes.purple.value_or(purple), changes.magenta.value_or(magenta)};
}

// The reference points into this object, so it must not outlive it.
const HslAdjustment& HslParams::adjustment(HslColor color) const { return this->*memberFor(color); }

// The given adjustment replaces all three numbers of that band; to alter just one, start from
// adjustment(color).copyWith.
HslParams HslParams::withColor(HslColor color, HslAdjustment adjustment) const {
  HslParams result = *this;
  result.*memberFor(color) = adjustment;
  return result;
}

// An exact comparison: -0.0 still counts as neutral, NaN does not.
bool HslParams::isNeutral() const { return *this == HslParams{}; }

std::size_t HslParams::hash() const {
  return hashValues(red, orange, yellow, green, aqua, blue, purple, magenta);
}

std::string HslParams::toString() const {
  std::string text = "HslParams(";
  for (HslColor color : kHslColors) {
    const int index = static_cast<int>(color);
    // Index 0 is red, the first band, so it alone gets no comma before it.
    text += std::string(index ? ", " : "") + kColorNames[index] + ": " + toText(adjustment(color));
  }
  return text + ")";
}

SplitToneZone SplitToneZone::copyWith(const Changes& changes) const {
  return {changes.hue.value_or(hue), changes.saturation.value_or(saturation)};
}

std::size_t SplitToneZone::hash() const { return hashValues(hue, saturation); }

std::string SplitToneZone::toString() const {
  return "SplitToneZone(hue: " + toText(hue) + ", saturation: " + toText(saturation) + ")";
}

SplitToning SplitToning::copyWith(const Changes& changes) const {
  return {changes.highlights.value_or(highlights), changes.shadows.value_or(shadows),
          changes.balance.value_or(balance)};
}

// Hue counts as well: a highlights hue of 30 with saturation 0 is already not neutral.
bool SplitToning::isNeutral() const { return *this == SplitToning{}; }

std::size_t SplitToning::hash() const { return hashValues(highlights, shadows, balance); }

std::string SplitToning::toString() const {
  return "SplitToning(highlights: " + toText(highlights) + ", shadows: " + toText(shadows) +
         ", balance: " + toText(balance) + ")";
}

}  // namespace brumelin::app
