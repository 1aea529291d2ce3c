/*
 * Tests the table of develop settings and the functions that work through it. Each row ties a
 * name, range, default and section to one numeric field of EditParams, which its get reads and its
 * with replaces in a returned copy. The rows and lookup by name are checked first, then
 * command-line assignments, then change detection and reset by section, and last the pasting of
 * chosen sections from one photo's settings to another's. Many loops walk developSettings(), so a
 * new row joins them without a new case.
 */
#include "models/develop_settings_table.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace brumelin::app {
namespace {

// A value inside the range that differs from the default.
double editedValue(const DevelopSetting& s) { return s.defaultValue() != s.max ? s.max : s.min; }

// Rows whose edit alone must leave sectionChanged false, even though the edited EditParams no
// longer equals the defaults.
bool isShapeOnly(const DevelopSetting& s) {
  return s.name == "vignette.midpoint" || s.name == "vignette.roundness" || s.name == "grain.size";
}

TEST(DevelopSettings, EveryNumericFieldHasOneWellFormedRow) {
  std::set<std::string_view> names;
  // The text form serves as the sort key here. Two rows that write the same value into the same
  // field give the same text and collapse into one entry, which the size check at the end notices.
  std::set<EditParams, bool (*)(const EditParams&, const EditParams&)> edited(
      [](const EditParams& a, const EditParams& b) { return a.toString() < b.toString(); });
  for (const DevelopSetting& s : developSettings()) {
    SCOPED_TRACE(std::string(s.name));
    EXPECT_TRUE(names.insert(s.name).second) << "duplicate name";
    EXPECT_FALSE(s.label.empty());
    // Strict, because editedValue relies on it: with min below max, at least one end of the range
    // differs from the default.
    EXPECT_LT(s.min, s.max);
    EXPECT_GE(s.defaultValue(), s.min);
    EXPECT_LE(s.defaultValue(), s.max);
    // Compares addresses, so the lookup has to return the row inside the table and not a copy of
    // it.
    EXPECT_EQ(findDevelopSetting(s.name), &s);
    const EditParams p = s.with(EditParams::defaults(), editedValue(s));
    EXPECT_EQ(s.get(p), editedValue(s));
    edited.insert(p);
  }
  // 26 plain numbers, vignette 3, grain 2, HSL 8 × 3, split toning 5; and no
  // two rows write the same field.
  EXPECT_EQ(developSettings().size(), 60u);
  EXPECT_EQ(edited.size(), developSettings().size());
}

TEST(DevelopSettings, UnknownNames) {
  // A name short of its last letter finds nothing, so lookup matches whole names. An unknown name
  // gives a null pointer here, but std::out_of_range from developSetting.
  EXPECT_EQ(findDevelopSetting("exposur"), nullptr);
  EXPECT_EQ(findDevelopSetting(""), nullptr);
  EXPECT_THROW(developSetting("hsl.pink.hue"), std::out_of_range);
  EXPECT_EQ(developSetting("tint").label, "Tint");
}

TEST(DevelopSettings, RowsTheSlidersDependOn) {
  struct Case {
    const char* name;
    const char* label;
    const char* group;
    double min, max, defaultValue;
    int decimals, divisions;
  } cases[] = {
      {"exposure", "Exposure", "", -5, 5, 0, 2, 1000},
      {"temperature", "Temperature", "", 2000, 12000, 6500, 0, 1000},
      {"tint", "Tint", "", -150, 150, 0, 0, 0},
      {"sharpeningAmount", "Amount", "Sharpening", 0, 150, 0, 0, 0},
      {"sharpeningRadius", "Radius", "Sharpening", 0.5, 3, 1, 1, 0},
      {"sharpeningThreshold", "Threshold", "Sharpening", 0, 20, 0, 0, 0},
      {"colorNR", "Color", "Noise Reduction", 0, 100, 0, 0, 0},
      {"dehaze", "Dehaze", "", 0, 100, 0, 0, 0},
      {"caCorrection", "CA Correction", "", 0, 100, 0, 0, 0},
      {"rotation", "Rotation", "", -45, 45, 0, 1, 0},
      {"vignette.amount", "Amount", "Vignette", -100, 100, 0, 0, 0},
      {"vignette.midpoint", "Midpoint", "Vignette", 0, 100, 50, 0, 0},
      {"grain.size", "Size", "Grain", 0, 100, 25, 0, 0},
      {"hsl.aqua.hue", "Hue", "", -180, 180, 0, 0, 0},
      {"hsl.magenta.luminance", "Luminance", "", -100, 100, 0, 0, 0},
      {"splitToning.shadows.hue", "Hue", "Shadows", 0, 360, 0, 0, 0},
      {"splitToning.balance", "Balance", "", -100, 100, 0, 0, 0},
  };
  // Labels repeat: "Amount" serves both sharpening and vignette, and only the group tells those
  // two rows apart.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DevelopSetting& s = developSetting(c.name);
    EXPECT_EQ(s.label, c.label);
    EXPECT_EQ(s.group, c.group);
    EXPECT_EQ(s.min, c.min);
    EXPECT_EQ(s.max, c.max);
    EXPECT_EQ(s.defaultValue(), c.defaultValue);
    EXPECT_EQ(s.decimals, c.decimals);
    EXPECT_EQ(s.divisions, c.divisions);
  }
}

TEST(DevelopSettings, RowsComeInPanelOrder) {
  std::vector<EditSection> sections;
  std::vector<std::string_view> geometry;
  for (const DevelopSetting& s : developSettings()) {
    // A section is recorded only when it differs from the previous row's, so a section whose rows
    // were split into two runs would appear twice and fail. The tone curve is not expected because
    // no row belongs to it.
    if (sections.empty() || sections.back() != s.section) sections.push_back(s.section);
    if (s.section == EditSection::geometry) geometry.push_back(s.name);
  }
  using S = EditSection;
  EXPECT_EQ(sections, (std::vector{S::light, S::color, S::presence, S::hsl, S::splitToning,
                                   S::detail, S::lensCorrections, S::geometry, S::effects}));
  // The engine is sent rotation first; the panel shows it last.
  EXPECT_EQ(geometry, (std::vector<std::string_view>{"perspectiveH", "perspectiveV", "rotation"}));
}

// The list's application defaults are what EditParams starts from, including
// the rows whose fields the vignette and grain records declare themselves.
TEST(DevelopSettings, ListDefaultsAreTheModelsDefaults) {
  const EditParams& defaults = EditParams::defaults();
// The list macro expands this one once per row. The field column is pasted after the dot, so it
// has to be a valid member path of EditParams; the engine's own default and the trailing columns
// are ignored.
#define EXPECT_LIST_DEFAULT(name, engine_default, field, app_default, ...) \
  EXPECT_EQ(defaults.field, app_default) << #field;
  BRUMELIN_DEVELOP_SETTINGS(EXPECT_LIST_DEFAULT)
#undef EXPECT_LIST_DEFAULT
}

TEST(DevelopSettings, RowsWriteTheFieldTheirNameSays) {
  // The innermost call runs first: luminanceNR becomes 7, then the highlights hue 200, then the
  // orange saturation -40. The expected value is built without the table, so a row writing to a
  // neighbouring band or zone shows up.
  const EditParams p = developSetting("hsl.orange.saturation")
                           .with(developSetting("splitToning.highlights.hue")
                                     .with(developSetting("luminanceNR").with({}, 7), 200),
                                 -40);
  EXPECT_EQ(p, EditParams{}.copyWith(
                   {.luminanceNR = 7,
                    .hsl = HslParams{}.withColor(HslColor::orange, {0, -40, 0}),
                    .splitToning = SplitToning{}.copyWith({.highlights = SplitToneZone{200, 0}})}));
}

// Values are parsed strictly but not held to the row's range: 13000 is stored although the
// temperature maximum is 12000, and -3e1 stores -30 in a grain size whose range starts at 0.
TEST(DevelopSettings, AssignmentsFromTheCommandLine) {
  struct Case {
    const char* text;
    EditParams expected;
  } accepted[] = {
      {"exposure=1.5", EditParams{}.copyWith({.exposure = 1.5})},
      {"temperature=13000", EditParams{}.copyWith({.temperature = 13000})},  // not clamped
      {"grain.size=-3e1", EditParams{}.copyWith({.grain = GrainParams{0, -30}})},
      {"hsl.blue.hue=+12",
       EditParams{}.copyWith({.hsl = HslParams{}.withColor(HslColor::blue, {12, 0, 0})})},
      {"lens_profile=1", EditParams{}.copyWith({.lensProfile = true})},
      {"lens_profile=0", EditParams{}},
  };
  for (const Case& c : accepted) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(withAssignment({}, c.text), c.expected);
  }
  // The number must fill all the text after the equals sign and be finite. One plus sign is
  // allowed, but not alone or before a minus. Names are case-sensitive, and lens_profile takes
  // exactly 0 or 1. An unknown name gives std::invalid_argument here, unlike the std::out_of_range
  // of developSetting.
  for (const char* rejected :
       {"exposure", "exposure=", "exposure=1.5x", "exposure= 1", "Exposure=1", "=1", "flipH=1",
        "exposure=abc", "exposure=+-1", "exposure=+", "exposure=nan", "exposure=-inf",
        "lens_profile=2", "lens_profile=yes", "lens_profile=", "lens_profile=+1",
        "lensProfile=1"}) {
    SCOPED_TRACE(rejected);
    EXPECT_THROW(withAssignment({}, rejected), std::invalid_argument);
  }
}

TEST(EditSections, OneEditMarksAndResetsOnlyItsOwnSection) {
  for (const DevelopSetting& s : developSettings()) {
    SCOPED_TRACE(std::string(s.name));
    const EditParams p = s.with(EditParams::defaults(), editedValue(s));
    for (EditSection section : kEditSections) {
      SCOPED_TRACE(std::string(sectionKey(section)));
      const bool own = section == s.section;
      EXPECT_EQ(sectionChanged(p, section), own && !isShapeOnly(s));
      // Reset goes further than change detection: a grain.size of 100 leaves the effects section
      // unmarked, yet the reset still returns it to 25. For a section that does not own the row,
      // the result must equal the input.
      EXPECT_EQ(withSectionDefaults(p, section), own ? EditParams::defaults() : p);
    }
  }
}

// Flips, crop, tone curve and lens profile have no row in the table, so a loop over the rows
// cannot cover them. A full-frame crop still counts as a geometry change.
TEST(EditSections, RecordsOutsideTheTableBelongToTheirSections) {
  const EditParams curve = EditParams{}.copyWith(
      {.toneCurve = CurvePoints{}.copyWith({.red = CurveChannel().withPoint({0.5, 0.4})})});
  struct Case {
    const char* name;
    EditParams params;
    EditSection section;
  } cases[] = {
      {"flip H", EditParams{}.copyWith({.flipH = true}), EditSection::geometry},
      {"flip V", EditParams{}.copyWith({.flipV = true}), EditSection::geometry},
      {"crop alone", EditParams{}.copyWith({.crop = CropRect::fullFrame()}), EditSection::geometry},
      {"red curve", curve, EditSection::toneCurve},
      {"lens profile", EditParams{}.copyWith({.lensProfile = true}), EditSection::lensCorrections},
      {"chosen lens", EditParams{}.copyWith({.lensProfileLens = QString("Olympus 17mm")}),
       EditSection::lensCorrections},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (EditSection section : kEditSections) {
      EXPECT_EQ(sectionChanged(c.params, section), section == c.section) << sectionKey(section);
    }
    EXPECT_EQ(withSectionDefaults(c.params, c.section), EditParams::defaults());
  }
}

TEST(EditSections, ResettingEverySectionRestoresTheDefaults) {
  EditParams p = EditParams{}.copyWith(
      {.flipH = true,
       .flipV = true,
       .toneCurve = CurvePoints{}.copyWith({.master = CurveChannel().withPoint({0.3, 0.2})}),
       .crop = CropRect{0.1, 0.1, 0.8, 0.8},
       .lensProfile = true,
       .lensProfileLens = QString("Olympus 17mm")});
  for (const DevelopSetting& s : developSettings()) p = s.with(p, editedValue(s));
  for (EditSection section : kEditSections) {
    // The result carries over from one turn to the next, so a reset that cleared a later section
    // as well would fail here when that section's turn comes.
    EXPECT_TRUE(sectionChanged(p, section)) << sectionKey(section);
    p = withSectionDefaults(p, section);
  }
  EXPECT_EQ(p, EditParams::defaults());
}

TEST(EditSections, GeometryResetKeepsEffects) {
  const EditParams p = EditParams{}.copyWith({.rotation = 3,
                                              .flipH = true,
                                              .vignette = VignetteParams{-30, 40, 10},
                                              .grain = GrainParams{20, 30}});
  const EditParams reset = withSectionDefaults(p, EditSection::geometry);
  EXPECT_EQ(reset, EditParams{}.copyWith({.vignette = p.vignette, .grain = p.grain}));
}

}  // namespace
}  // namespace brumelin::app

namespace brumelin::app {
namespace {

// Two photos' settings that differ in every field.
EditParams settingsAt(double fraction, bool flipped, std::optional<CropRect> crop,
                      const CurvePoints& curve) {
  EditParams p = EditParams{}.copyWith({.flipH = flipped,
                                        .flipV = flipped,
                                        .toneCurve = curve,
                                        .crop = crop,
                                        .lensProfile = flipped,
                                        .lensProfileLens = flipped ? "Olympus 17mm" : ""});
  // Puts each row at the same fraction of its own range: exposure, from -5 to 5, becomes -2.5 at
  // 0.25 and 2.5 at 0.75. Different fractions therefore differ in every row.
  for (const DevelopSetting& s : developSettings())
    p = s.with(p, s.min + (s.max - s.min) * fraction);
  return p;
}

TEST(SelectivePaste, TakesTheSelectedSectionsAndTheCropOnItsOwn) {
  const EditParams target = settingsAt(0.25, false, CropRect{0.1, 0.1, 0.5, 0.5}, CurvePoints{});
  const EditParams source =
      settingsAt(0.75, true, std::nullopt,
                 CurvePoints{}.copyWith({.master = CurveChannel().withPoint({0.5, 0.6})}));
  using S = EditSection;
  struct Case {
    const char* name;
    SettingsSelection selection;
  } cases[] = {
      {"nothing", {}},
      {"light alone", {{S::light}}},
      {"the defaults: all but geometry and crop", SettingsSelection::pasteDefaults()},
      {"geometry without the crop", {{S::geometry}}},
      {"the crop alone", {{}, true}},
      {"tone curve and effects", {{S::toneCurve, S::effects}}},
      {"everything", {{kEditSections.begin(), kEditSections.end()}, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const EditParams pasted = withSectionsFrom(target, source, c.selection);
    for (const DevelopSetting& s : developSettings())
      EXPECT_EQ(s.get(pasted), s.get(c.selection.has(s.section) ? source : target)) << s.name;
    const bool geometry = c.selection.has(S::geometry);
    EXPECT_EQ(pasted.flipH, geometry ? source.flipH : target.flipH);
    EXPECT_EQ(pasted.flipV, geometry ? source.flipV : target.flipV);
    EXPECT_EQ(pasted.toneCurve,
              c.selection.has(S::toneCurve) ? source.toneCurve : target.toneCurve);
    // The source has no crop, so pasting the crop must remove the target's. Selecting geometry
    // alone must keep the target's rectangle, although the flips are taken.
    EXPECT_EQ(pasted.crop, c.selection.crop ? source.crop : target.crop);
    const bool lens = c.selection.has(S::lensCorrections);
    EXPECT_EQ(pasted.lensProfile, lens ? source.lensProfile : target.lensProfile);
    EXPECT_EQ(pasted.lensProfileLens, lens ? source.lensProfileLens : target.lensProfileLens);
  }
  // Index 6 is the "everything" case; a case inserted before it shifts the index this line relies
  // on.
  EXPECT_EQ(withSectionsFrom(target, source, cases[6].selection), source);
  EXPECT_FALSE(SettingsSelection::pasteDefaults().has(S::geometry));
  EXPECT_FALSE(SettingsSelection::pasteDefaults().crop);
  EXPECT_EQ(SettingsSelection::pasteDefaults().sections.size(), kEditSections.size() - 1);
}

TEST(SelectivePaste, TheChoiceSurvivesItsStoredText) {
  using S = EditSection;
  const SettingsSelection choices[] = {
      {}, {{S::hsl}, true}, SettingsSelection::pasteDefaults(), {{}, true}};
  for (const SettingsSelection& choice : choices) {
    SCOPED_TRACE(choice.toText());
    EXPECT_EQ(SettingsSelection::fromText(choice.toText()), choice);
  }
  // The crop is written as one more name after the sections, so it shares their namespace and no
  // section key can be "crop".
  EXPECT_EQ(SettingsSelection({{S::light, S::geometry}, true}).toText(), "light,geometry,crop");
  // A text from another version: unknown names and repeats are dropped.
  EXPECT_EQ(SettingsSelection::fromText("light,,sparkle,light,crop"),
            SettingsSelection({{S::light}, true}));
}

}  // namespace
}  // namespace brumelin::app
