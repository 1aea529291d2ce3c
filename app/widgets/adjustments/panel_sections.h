/*
 * Holds one open flag per section as a plain value. toggled returns a changed copy and leaves its
 * source alone, so an owner can compare old and new with == before it replaces its state. Reading
 * and flipping both go through field, the one place that ties an EditSection to its flag.
 */
#pragma once
// Which sections of the adjustment panel are expanded. Lives as long as the
// panel and is never stored.

#include "models/edit_params.h"

namespace brumelin::app {

struct PanelSections {
  bool light = true;
  bool color = true;
  bool presence = false;
  bool detail = false;
  bool toneCurve = false;
  bool hsl = false;
  bool splitToning = false;
  bool lensCorrections = false;
  bool geometry = false;
  bool effects = false;

  bool isExpanded(EditSection section) const { return this->*field(section); }
  // A copy with the one section flipped.
  PanelSections toggled(EditSection section) const {
    PanelSections next = *this;
    next.*field(section) = !(this->*field(section));
    return next;
  }
  bool operator==(const PanelSections&) const = default;

 private:
  // Returns a pointer to member, not a value, so the same mapping serves reads and writes; a new
  // section needs a flag and a case here.
  static bool PanelSections::*field(EditSection section) {
    switch (section) {
      case EditSection::light:
        return &PanelSections::light;
      case EditSection::color:
        return &PanelSections::color;
      case EditSection::presence:
        return &PanelSections::presence;
      case EditSection::detail:
        return &PanelSections::detail;
      case EditSection::toneCurve:
        return &PanelSections::toneCurve;
      case EditSection::hsl:
        return &PanelSections::hsl;
      case EditSection::splitToning:
        return &PanelSections::splitToning;
      case EditSection::lensCorrections:
        return &PanelSections::lensCorrections;
      case EditSection::geometry:
        return &PanelSections::geometry;
      case EditSection::effects:
        return &PanelSections::effects;
    }
    // Reached only by a value no case names, which then shares the flag of light.
    return &PanelSections::light;
  }
};

}  // namespace brumelin::app
