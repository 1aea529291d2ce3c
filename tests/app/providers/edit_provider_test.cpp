/*
 * Pins what EditNotifier does to the current settings, to the undo and redo stacks and to the
 * settings it caches per file. An editing step pushes the old value on the undo stack, empties
 * redo and publishes once; storing settings for files that are not open does none of this. Tables
 * compare whole EditParams values, so a change to a wrong field fails as well as a missing one.
 * The last test looks at CurrentEditParamsNotifier, which follows the same edits but reports a
 * change only when the settings differ.
 */
#include "providers/edit_provider.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <functional>
#include <ostream>

#include "utils/auto_curve.h"

namespace brumelin::app {

// Failures show settings as text rather than bytes.
static void PrintTo(const EditParams& params, std::ostream* out) { *out << params.toString(); }

namespace {

using Operation = std::function<void(EditNotifier&)>;

// The baseline for the expected values below. If defaults() returns by value, binding it to this
// reference keeps the temporary alive for the whole program.
const EditParams& d = EditParams::defaults();

// Every field away from its default, so a reset shows exactly what it touched.
EditParams everythingChanged() {
  // Lifts the middle from 0.5 to 0.6 and keeps both ends, so the curve differs from a straight
  // line.
  const CurveChannel bent({{0, 0}, {0.5, 0.6}, {1, 1}});
  const HslAdjustment band{7, 8, 9};
  return d.copyWith({
      .exposure = 1,
      .brightness = 2,
      .contrast = 3,
      .highlights = 4,
      .shadows = 5,
      .whites = 6,
      .blacks = 7,
      .temperature = 5000,
      .tint = 9,
      .saturation = 10,
      .vibrance = 11,
      .sharpeningAmount = 12,
      .sharpeningRadius = 2.5,
      .sharpeningThreshold = 14,
      .luminanceNR = 15,
      .colorNR = 16,
      .clarity = 17,
      .texture = 18,
      .dehaze = 19,
      .distortion = 20,
      .caCorrection = 21,
      .lensVignette = 22,
      .defringe = 23,
      .perspectiveH = 24,
      .perspectiveV = 25,
      .rotation = 26,
      .flipH = true,
      .flipV = true,
      .vignette = VignetteParams{-30, 70, 40},
      .grain = GrainParams{35, 60},
      .hsl = HslParams{band, band, band, band, band, band, band, band},
      .splitToning = SplitToning{{30, 40}, {200, 50}, 60},
      .toneCurve = CurvePoints{bent, bent, bent, bent},
      .crop = CropRect{0.1, 0.2, 0.8, 0.9},
  });
}

// Default settings apart from the exposure, which serves as an easily read label for a step in the
// tests below.
EditParams withExposure(double exposure) { return d.copyWith({.exposure = exposure}); }

// Reduces a stack to its exposures, in stack order, so that a history can be compared as a short
// list of numbers.
QList<double> exposures(const QList<EditParams>& stack) {
  QList<double> values;
  for (const EditParams& params : stack) values << params.exposure;
  return values;
}

class EditNotifierTest : public ::testing::Test {
 protected:
  const EditState& state() const { return edit.state(); }
  // Makes one step per value: {1, 2, 3} leaves 3 as the current exposure and 0, 1, 2 on the undo
  // stack.
  void updateExposures(std::initializer_list<double> values) {
    for (double value : values) edit.updateExposure(value);
  }

  // GoogleTest builds a new fixture for each test, so every test starts with an empty history and
  // cache.
  EditNotifier edit;
};

TEST_F(EditNotifierTest, StartsAtDefaultsWithNoHistory) {
  EXPECT_EQ(state(), EditState{});
  EXPECT_EQ(state().params, d);
  EXPECT_FALSE(state().canUndo());
  EXPECT_FALSE(state().canRedo());
  EXPECT_EQ(edit.currentFilePath(), std::nullopt);
}

// Calls each setter with 42.5 and expects the default settings with just the paired field changed.
// The number must be stored as given: the notifier does not limit it to a slider's range.
TEST_F(EditNotifierTest, NumberUpdatesChangeTheirOwnFieldOnly) {
  using Update = void (EditNotifier::*)(double);
  // Pairs a setter with the field it must write. A new numeric setting needs a row here, as
  // nothing else in this table would notice that it is absent.
  const std::pair<Update, double EditParams::*> cases[] = {
      {&EditNotifier::updateExposure, &EditParams::exposure},
      {&EditNotifier::updateBrightness, &EditParams::brightness},
      {&EditNotifier::updateContrast, &EditParams::contrast},
      {&EditNotifier::updateHighlights, &EditParams::highlights},
      {&EditNotifier::updateShadows, &EditParams::shadows},
      {&EditNotifier::updateWhites, &EditParams::whites},
      {&EditNotifier::updateBlacks, &EditParams::blacks},
      {&EditNotifier::updateTemperature, &EditParams::temperature},
      {&EditNotifier::updateTint, &EditParams::tint},
      {&EditNotifier::updateSaturation, &EditParams::saturation},
      {&EditNotifier::updateVibrance, &EditParams::vibrance},
      {&EditNotifier::updateSharpeningAmount, &EditParams::sharpeningAmount},
      {&EditNotifier::updateSharpeningRadius, &EditParams::sharpeningRadius},
      {&EditNotifier::updateSharpeningThreshold, &EditParams::sharpeningThreshold},
      {&EditNotifier::updateLuminanceNR, &EditParams::luminanceNR},
      {&EditNotifier::updateColorNR, &EditParams::colorNR},
      {&EditNotifier::updateClarity, &EditParams::clarity},
      {&EditNotifier::updateTexture, &EditParams::texture},
      {&EditNotifier::updateDehaze, &EditParams::dehaze},
      {&EditNotifier::updateDistortion, &EditParams::distortion},
      {&EditNotifier::updateCaCorrection, &EditParams::caCorrection},
      {&EditNotifier::updateLensVignette, &EditParams::lensVignette},
      {&EditNotifier::updateDefringe, &EditParams::defringe},
      {&EditNotifier::updatePerspectiveH, &EditParams::perspectiveH},
      {&EditNotifier::updatePerspectiveV, &EditParams::perspectiveV},
      {&EditNotifier::updateRotation, &EditParams::rotation},
  };
  int row = 0;
  for (const auto& [update, field] : cases) {
    // A new notifier per row, so that earlier rows leave no changed fields behind.
    EditNotifier notifier;
    (notifier.*update)(42.5);
    EditParams expected = d;
    // Writes through the member pointer into a copy of the defaults, so the comparison covers the
    // other fields too.
    expected.*field = 42.5;
    EXPECT_EQ(notifier.state().params, expected) << "row " << row++;
  }
}

// The same check for flags and grouped settings. The new values come from everythingChanged(),
// whose groups differ from the defaults, so a setter that did nothing would fail. The aqua row
// expects the seven other colour bands to stay at their defaults.
TEST_F(EditNotifierTest, FlagAndRecordUpdatesChangeTheirOwnFieldOnly) {
  const EditParams all = everythingChanged();
  const HslAdjustment band{-20, 30, -40};
  const struct {
    // Some of these lambdas capture the locals above, so the column is a std::function and not a
    // plain pointer.
    Operation update;
    EditParams expected;
  } cases[] = {
      {[](EditNotifier& e) { e.updateFlipH(true); }, d.copyWith({.flipH = true})},
      {[](EditNotifier& e) { e.updateFlipV(true); }, d.copyWith({.flipV = true})},
      {[&](EditNotifier& e) { e.updateVignette(all.vignette); },
       d.copyWith({.vignette = all.vignette})},
      {[&](EditNotifier& e) { e.updateGrain(all.grain); }, d.copyWith({.grain = all.grain})},
      {[&](EditNotifier& e) { e.updateSplitToning(all.splitToning); },
       d.copyWith({.splitToning = all.splitToning})},
      {[&](EditNotifier& e) { e.updateToneCurve(all.toneCurve); },
       d.copyWith({.toneCurve = all.toneCurve})},
      {[&](EditNotifier& e) { e.updateHslColor(HslColor::aqua, band); },
       d.copyWith({.hsl = HslParams{.aqua = band}})},
      {[&](EditNotifier& e) { e.updateCrop(all.crop); }, d.copyWith({.crop = all.crop})},
  };
  int row = 0;
  for (const auto& c : cases) {
    EditNotifier notifier;
    c.update(notifier);
    EXPECT_EQ(notifier.state().params, c.expected) << "row " << row++;
  }
}

// Passing no rectangle clears the crop, and this counts as a step of its own: one undo entry for
// setting it and one for removing it.
TEST_F(EditNotifierTest, UpdateCropWithoutRectangleRemovesTheCrop) {
  edit.updateCrop(CropRect::fromXYWH(0.1, 0.1, 0.5, 0.5));
  edit.updateCrop(std::nullopt);
  EXPECT_EQ(state().params.crop, std::nullopt);
  EXPECT_EQ(state().undoStack.size(), 2);
}

// Starts with every field changed and expects a reset to restore its own section while the rest
// keeps its changed values. copyWith() keeps the fields that are left out, so an expectation lists
// just what the reset touches; removing the crop takes the separate clearCrop flag. A few
// expectations are written as literals, such as 6500 for the temperature and 25 for the second
// grain value, which pins those defaults as well.
TEST_F(EditNotifierTest, SectionResetsRestoreExactlyTheirFields) {
  const EditParams all = everythingChanged();
  const struct {
    const char* name;
    Operation reset;
    EditParams expected;
  } cases[] = {
      {"light", &EditNotifier::resetLight,
       all.copyWith({.exposure = d.exposure,
                     .brightness = d.brightness,
                     .contrast = d.contrast,
                     .highlights = d.highlights,
                     .shadows = d.shadows,
                     .whites = d.whites,
                     .blacks = d.blacks})},
      {"color", &EditNotifier::resetColor,
       all.copyWith({.temperature = 6500,
                     .tint = d.tint,
                     .saturation = d.saturation,
                     .vibrance = d.vibrance})},
      {"presence", &EditNotifier::resetPresence,
       all.copyWith({.clarity = d.clarity, .texture = d.texture, .dehaze = d.dehaze})},
      {"detail", &EditNotifier::resetDetail,
       all.copyWith({.sharpeningAmount = d.sharpeningAmount,
                     .sharpeningRadius = 1.0,
                     .sharpeningThreshold = d.sharpeningThreshold,
                     .luminanceNR = d.luminanceNR,
                     .colorNR = d.colorNR})},
      {"lensCorrections", &EditNotifier::resetLensCorrections,
       all.copyWith({.distortion = d.distortion,
                     .caCorrection = d.caCorrection,
                     .lensVignette = d.lensVignette,
                     .defringe = d.defringe})},
      // Geometry keeps the effects: vignette and grain stay.
      {"geometry", &EditNotifier::resetGeometry,
       all.copyWith({.perspectiveH = d.perspectiveH,
                     .perspectiveV = d.perspectiveV,
                     .rotation = d.rotation,
                     .flipH = false,
                     .flipV = false,
                     .clearCrop = true})},
      {"effects", &EditNotifier::resetEffects,
       all.copyWith({.vignette = VignetteParams{0, 50, 0}, .grain = GrainParams{0, 25}})},
      {"toneCurve", &EditNotifier::resetToneCurve, all.copyWith({.toneCurve = CurvePoints{}})},
      {"hsl", &EditNotifier::resetHsl, all.copyWith({.hsl = HslParams{}})},
      {"splitToning", &EditNotifier::resetSplitToning,
       all.copyWith({.splitToning = SplitToning{}})},
      {"all", &EditNotifier::resetAll, d},
  };
  for (const auto& c : cases) {
    EditNotifier notifier;
    // Brings in all the changes as one step, so that the history before the reset is just the
    // defaults.
    notifier.apply(all);
    c.reset(notifier);
    EXPECT_EQ(notifier.state().params, c.expected) << c.name;
    // The defaults were pushed by apply() and the changed settings by the reset. A reset that went
    // field by field would leave more entries.
    EXPECT_EQ(notifier.state().undoStack, (QList<EditParams>{d, all})) << c.name;
  }
}

// The style sets fixed values and does not add to what is there: temperature becomes 4200 whatever
// it was. With each band starting at 7, 8, 9, red becomes 7, -15, 9, orange 10, -40, 9 and yellow
// 15, -60, 9. Red thus keeps its hue, and all three keep their luminance.
TEST_F(EditNotifierTest, RemoveRetroStyleSetsThePresetAndKeepsTheRest) {
  const EditParams all = everythingChanged();
  edit.apply(all);
  edit.removeRetroStyle();
  const HslAdjustment& band = all.hsl.red;  // every band starts alike
  EXPECT_EQ(state().params, all.copyWith({.temperature = 4200,
                                          .tint = 12,
                                          .saturation = -10,
                                          .vibrance = 5,
                                          .hsl = all.hsl.copyWith({
                                              .red = HslAdjustment{band.hue, -15, band.luminance},
                                              .orange = HslAdjustment{10, -40, band.luminance},
                                              .yellow = HslAdjustment{15, -60, band.luminance},
                                          })}));
}

// Settings with the default master curve get the lift curve in its place. The second set brings a
// curve of its own, which has to survive unchanged. Each call is one step, hence two undo entries.
TEST_F(EditNotifierTest, AutoEnhanceLiftsOnlyAnUntouchedMasterCurve) {
  edit.applyAutoEnhance(withExposure(0.7));
  EXPECT_EQ(state().params.exposure, 0.7);
  EXPECT_EQ(state().params.toneCurve.master, kAutoLiftCurve());

  const EditParams shaped = everythingChanged();
  edit.applyAutoEnhance(shaped);
  EXPECT_EQ(state().params, shaped);
  EXPECT_EQ(state().undoStack.size(), 2);
}

// Each of the 55 updates pushes the value before it, 0 to 54. With room for 50, the oldest five, 0
// to 4, drop out, so 50 undos end at exposure 5 and not at the default.
TEST_F(EditNotifierTest, HistoryKeepsTheLastFiftyValues) {
  for (int change = 1; change <= 55; ++change) edit.updateExposure(change);
  ASSERT_EQ(state().undoStack.size(), EditNotifier::maxHistory);
  for (int i = 0; i < 50; ++i) edit.undo();
  EXPECT_EQ(state().params.exposure, 5.0);
  EXPECT_FALSE(state().canUndo());
  EXPECT_EQ(state().redoStack.size(), 50);
}

// After 1, 2, 3 the undo stack holds 0, 1, 2. Two undos make 1 current and leave 0 to undo and 2,
// 3 to redo, with the next redo at the front of its list. One redo then takes the 2 from that
// front and pushes the 1 back on undo.
TEST_F(EditNotifierTest, UndoAndRedoWalkTheHistoryInOrder) {
  updateExposures({1, 2, 3});
  edit.undo();
  edit.undo();
  EXPECT_EQ(state().params.exposure, 1.0);
  EXPECT_EQ(exposures(state().undoStack), (QList<double>{0}));
  EXPECT_EQ(exposures(state().redoStack), (QList<double>{2, 3}));
  edit.redo();
  EXPECT_EQ(state().params.exposure, 2.0);
  EXPECT_EQ(exposures(state().undoStack), (QList<double>{0, 1}));
  EXPECT_EQ(exposures(state().redoStack), (QList<double>{3}));
}

// The undo leaves 1 current with 2 waiting in redo. The contrast change starts a new branch from
// 1, so the 2 can no longer be reached and must go.
TEST_F(EditNotifierTest, UpdateAfterUndoEmptiesRedo) {
  updateExposures({1, 2});
  edit.undo();
  ASSERT_TRUE(state().canRedo());
  edit.updateContrast(10);
  EXPECT_FALSE(state().canRedo());
  EXPECT_EQ(exposures(state().undoStack), (QList<double>{0, 1}));
}

// Steps publish once and add one undo entry, even when nothing changes; the
// other operations publish nothing and leave the history alone.
TEST_F(EditNotifierTest, ChangedOncePerStepAndNeverOtherwise) {
  // The rows run in order on one notifier and build on each other. Those with nothing copied have
  // to stay above "copy", and the paste rows after it use what that row copied. No file is opened
  // in this test, so the store rows cannot touch the current settings.
  const struct {
    const char* name;
    Operation operation;
    int steps;
  } cases[] = {
      {"update", [](EditNotifier& e) { e.updateExposure(1); }, 1},
      {"same value again", [](EditNotifier& e) { e.updateExposure(1); }, 1},
      {"reset of an unchanged section", &EditNotifier::resetHsl, 1},
      {"apply", [](EditNotifier& e) { e.apply(withExposure(2)); }, 1},
      {"paste with nothing copied", &EditNotifier::pasteSettings, 0},
      {"paste to files with nothing copied",
       [](EditNotifier& e) { EXPECT_EQ(e.pasteSettingsToFiles({"a.arw"}), 0); }, 0},
      {"selective paste with nothing copied",
       [](EditNotifier& e) { e.pasteSelectedSettings(SettingsSelection::pasteDefaults()); }, 0},
      {"selective paste to files with nothing copied",
       [](EditNotifier& e) {
         // The return value counts the files that were given settings; without a copy that is 0,
         // even though a section is selected.
         EXPECT_EQ(e.pasteSelectedSettingsToFiles({"a.arw"}, {{EditSection::light}}), 0);
       },
       0},
      {"copy", &EditNotifier::copySettings, 0},
      {"paste", &EditNotifier::pasteSettings, 1},
      {"selective paste", [](EditNotifier& e) { e.pasteSelectedSettings({{EditSection::color}}); },
       1},
      {"selective paste to files, none open",
       [](EditNotifier& e) {
         // Both files are counted, but neither is open, so there is no current value to change.
         EXPECT_EQ(e.pasteSelectedSettingsToFiles({"a.arw", "b.arw"}, {{}, true}), 2);
       },
       0},
      {"paste to files, none open",
       [](EditNotifier& e) {
         EXPECT_EQ(e.pasteSettingsToFiles({"a.arw", "b.arw"}), 2);
       },
       0},
      {"store current", [](EditNotifier& e) { EXPECT_EQ(e.applyCurrentToFiles({"c.arw"}), 1); }, 0},
      {"store given", [](EditNotifier& e) { e.setParamsForFile("d.arw", withExposure(4)); }, 0},
      {"batch store", [](EditNotifier& e) { e.batchAutoAdjust({"e.arw"}, withExposure(5)); }, 0},
      {"save", [](EditNotifier& e) { e.saveSettingsForFile("f.arw"); }, 0},
  };
  for (const auto& c : cases) {
    const EditState before = state();
    // A new spy per row counts that row's signals alone.
    QSignalSpy changed(&edit, &StateHolder::changed);
    c.operation(edit);
    EXPECT_EQ(changed.count(), c.steps) << c.name;
    EXPECT_EQ(state().undoStack.size(), before.undoStack.size() + c.steps) << c.name;
    if (c.steps == 0) {
      // A row without steps must leave the whole state as it was: settings, undo and redo.
      EXPECT_EQ(state(), before) << c.name;
    }
  }
}

// Three signals come from the update, the first undo and the first redo. The second undo and the
// second redo find their stacks empty and must stay silent.
TEST_F(EditNotifierTest, UndoAndRedoAtTheEndOfHistoryDoNothing) {
  QSignalSpy changed(&edit, &StateHolder::changed);
  edit.undo();
  edit.redo();
  EXPECT_EQ(changed.count(), 0);
  edit.updateExposure(1);
  edit.undo();
  edit.undo();
  edit.redo();
  edit.redo();
  EXPECT_EQ(changed.count(), 3);
  EXPECT_EQ(state().params.exposure, 1.0);
}

// Opening another file stores the settings of the one being left, without an explicit save. On
// return to a.arw its exposure 2 is back, but both stacks are empty, so an undo cannot cross from
// one file into another.
TEST_F(EditNotifierTest, SwitchingFilesKeepsValuesButNotHistory) {
  edit.loadSettingsForFile("a.arw");
  updateExposures({1, 2});
  edit.loadSettingsForFile("b.arw");
  // Nothing was stored for b.arw yet, so it opens with the defaults and not with the settings of
  // a.arw.
  EXPECT_EQ(state(), EditState{});
  EXPECT_EQ(edit.currentFilePath(), "b.arw");

  edit.updateContrast(30);
  edit.loadSettingsForFile("a.arw");
  EXPECT_EQ(state(), (EditState{withExposure(2), {}, {}}));
  EXPECT_EQ(edit.cachedParamsFor("b.arw"), d.copyWith({.contrast = 30}));
}

// paramsForFile() gives the live settings for the open file, here exposure 2, while
// cachedParamsFor() gives the last saved ones, exposure 1. For an unknown path the first falls
// back to the defaults and the second returns nothing, so a caller can tell "not stored" from
// "stored as default".
TEST_F(EditNotifierTest, ParamsForTheOpenFileIsTheUnsavedCurrentValue) {
  edit.loadSettingsForFile("a.arw");
  edit.updateExposure(1);
  edit.saveSettingsForFile("a.arw");
  edit.updateExposure(2);
  EXPECT_EQ(edit.paramsForFile("a.arw"), withExposure(2));
  EXPECT_EQ(edit.cachedParamsFor("a.arw"), withExposure(1));
  EXPECT_EQ(edit.paramsForFile("never.arw"), d);
  EXPECT_EQ(edit.cachedParamsFor("never.arw"), std::nullopt);
}

// A paste is one step and also writes the cache at once: the file has exposure 1 there although
// nothing saved it explicitly. The exposure 2 it replaced is on the undo stack.
TEST_F(EditNotifierTest, PasteStoresForTheOpenFile) {
  edit.loadSettingsForFile("a.arw");
  edit.updateExposure(1);
  edit.copySettings();
  edit.updateExposure(2);
  edit.pasteSettings();
  EXPECT_EQ(state().params, withExposure(1));
  EXPECT_EQ(edit.cachedParamsFor("a.arw"), withExposure(1));
  EXPECT_EQ(exposures(state().undoStack), (QList<double>{0, 1, 2}));
}

// The open file is one of three targets. All three are stored and counted, but only the open one
// changes what is shown, so there is one signal and one new undo entry, not three.
TEST_F(EditNotifierTest, PasteToFilesIncludingTheOpenOneTakesOneStep) {
  edit.loadSettingsForFile("b.arw");
  edit.updateExposure(1);
  edit.copySettings();
  edit.updateExposure(2);
  QSignalSpy changed(&edit, &StateHolder::changed);
  EXPECT_EQ(edit.pasteSettingsToFiles({"a.arw", "b.arw", "c.arw"}), 3);
  for (const QString path : {"a.arw", "b.arw", "c.arw"})
    EXPECT_EQ(edit.cachedParamsFor(path), withExposure(1)) << path.toStdString();
  EXPECT_EQ(state().params, withExposure(1));
  EXPECT_EQ(exposures(state().undoStack), (QList<double>{0, 1, 2}));
  EXPECT_EQ(changed.count(), 1);
}

// c.arw is stored twice and keeps the later value, exposure 3 in place of 1. Copying the current
// settings to other files does not save them for the open file itself.
TEST_F(EditNotifierTest, ApplyCurrentAndBatchStoreWithoutPublishing) {
  edit.loadSettingsForFile("a.arw");
  edit.updateExposure(1);
  EXPECT_EQ(edit.applyCurrentToFiles({"b.arw", "c.arw"}), 2);
  edit.batchAutoAdjust({"c.arw", "d.arw"}, withExposure(3));
  EXPECT_EQ(edit.cachedParamsFor("b.arw"), withExposure(1));
  EXPECT_EQ(edit.cachedParamsFor("c.arw"), withExposure(3));
  EXPECT_EQ(edit.cachedParamsFor("d.arw"), withExposure(3));
  EXPECT_EQ(edit.cachedParamsFor("a.arw"), std::nullopt);  // not saved yet
}

// The second update and the reset add undo entries but leave the settings equal, so they cause no
// signal. The first two undos therefore step back through equal values, and exposure 1 stays
// current. Only opening a.arw, which brings back the defaults, gives the second signal.
TEST(CurrentEditParamsNotifierTest, NotifiesOnlyWhenTheValueChanges) {
  ProviderContainer container;
  CurrentEditParamsNotifier& current = container.read(currentEditParamsProvider);
  EditNotifier& edit = container.read(editProvider);
  QSignalSpy changed(&current, &StateHolder::changed);

  edit.updateExposure(1);
  edit.updateExposure(1);
  edit.resetHsl();
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(current.state(), withExposure(1));
  edit.undo();
  EXPECT_EQ(changed.count(), 1);  // back to the same value
  edit.undo();
  EXPECT_EQ(current.state(), withExposure(1));
  edit.loadSettingsForFile("a.arw");
  EXPECT_EQ(changed.count(), 2);
  EXPECT_EQ(current.state(), d);
}

}  // namespace
}  // namespace brumelin::app
