/*
 * Implements the value operations of the develop settings. One compile-time table ties a field's
 * name to its place in EditParams and in Changes, and copying with changes, hashing and the text
 * form walk it in the same order. A field without a row there is skipped by all three, although
 * the defaulted operator== still compares it.
 */
#include "models/edit_params.h"

#include <tuple>

namespace brumelin::app {

namespace {

// One row per field, in declaration order: its name, where it lives and where
// its change lives. Text form, hashing and copyWith all walk this table.
template <class Value, class Change>
struct Field {
  const char* name;
  Value EditParams::*value;
  // The types are deduced row by row: a number pairs double with std::optional<double>, while the
  // crop is std::optional<CropRect> on both sides.
  Change EditParams::Changes::*change;
};

using C = EditParams::Changes;
using P = EditParams;

// clang-format off
constexpr std::tuple kFields{
#define BRUMELIN_EDIT_ROW(name, engine_default, field, ...) Field{#field, &P::field, &C::field},
    BRUMELIN_EDIT_PARAMS_NUMBERS(BRUMELIN_EDIT_ROW)
#undef BRUMELIN_EDIT_ROW
    Field{"flipH", &P::flipH, &C::flipH},
    Field{"flipV", &P::flipV, &C::flipV},
    Field{"vignette", &P::vignette, &C::vignette},
    Field{"grain", &P::grain, &C::grain},
    Field{"hsl", &P::hsl, &C::hsl},
    Field{"splitToning", &P::splitToning, &C::splitToning},
    Field{"toneCurve", &P::toneCurve, &C::toneCurve},
    Field{"crop", &P::crop, &C::crop},
    Field{"lensProfile", &P::lensProfile, &C::lensProfile},
    Field{"lensProfileLens", &P::lensProfileLens, &C::lensProfileLens},
};
// clang-format on

template <class Visit>
void forEachField(Visit&& visit) {
  // The comma fold visits the rows strictly left to right, which keeps the text form in table
  // order.
  std::apply([&](const auto&... field) { (visit(field), ...); }, kFields);
}

}  // namespace

VignetteParams VignetteParams::copyWith(const Changes& changes) const {
  return {changes.amount.value_or(amount), changes.midpoint.value_or(midpoint),
          changes.roundness.value_or(roundness)};
}

std::size_t VignetteParams::hash() const { return hashValues(amount, midpoint, roundness); }

std::string VignetteParams::toString() const {
  return "VignetteParams(amount: " + toText(amount) + ", midpoint: " + toText(midpoint) +
         ", roundness: " + toText(roundness) + ")";
}

GrainParams GrainParams::copyWith(const Changes& changes) const {
  return {changes.amount.value_or(amount), changes.size.value_or(size)};
}

std::size_t GrainParams::hash() const { return hashValues(amount, size); }

std::string GrainParams::toString() const {
  return "GrainParams(amount: " + toText(amount) + ", size: " + toText(size) + ")";
}

EditParams EditParams::copyWith(const Changes& changes) const {
  EditParams result = *this;
  forEachField([&](const auto& field) {
    // The test asks whether a change was given, not what it holds, so a change to 0 or false is
    // applied too.
    if (const auto& change = changes.*field.change) result.*field.value = *change;
  });
  // Runs after the loop so that it also removes a crop the loop has just set.
  if (changes.clearCrop) result.crop.reset();
  return result;
}

const EditParams& EditParams::defaults() {
  static const EditParams kDefaults;
  return kDefaults;
}

EditParams EditParams::fromAutoEnhance(AutoEnhanceResult values) {
  const auto at = [&](int index) { return widenFloat(values[index]); };
  EditParams p;
  p.exposure = at(0);
  p.brightness = at(1);
  p.contrast = at(2);
  p.highlights = at(3);
  p.shadows = at(4);
  p.whites = at(5);
  p.blacks = at(6);
  p.temperature = at(7);
  p.tint = at(8);
  p.saturation = at(9);
  p.vibrance = at(10);
  p.clarity = at(11);
  p.texture = at(12);
  p.dehaze = at(13);
  p.sharpeningAmount = at(14);
  p.sharpeningRadius = at(15);
  p.luminanceNR = at(16);
  p.colorNR = at(17);
  // The four values are x, y, width and height, while CropRect stores edges: 0.1, 0.2, 0.5, 0.6
  // becomes left 0.1, top 0.2, right 0.6, bottom 0.8.
  if (at(20) > 0.0 && at(21) > 0.0) p.crop = CropRect::fromXYWH(at(18), at(19), at(20), at(21));
  p.rotation = at(22);
  return p;
}

std::size_t EditParams::hash() const {
  std::size_t seed = 0;
  forEachField([&](const auto& field) { hashCombine(seed, hashOf(this->*field.value)); });
  return seed;
}

std::string EditParams::toString() const {
  std::string text = "EditParams(";
  const char* separator = "";
  forEachField([&](const auto& field) {
    text += separator + std::string(field.name) + ": " + toText(this->*field.value);
    separator = ", ";
  });
  return text + ")";
}

}  // namespace brumelin::app
