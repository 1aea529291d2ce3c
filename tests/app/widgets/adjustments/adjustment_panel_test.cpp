/*
 * Drives the whole adjustment panel with simulated clicks and keys, and checks it against the edit
 * state behind it. Control runs both ways: a widget changes the state and adds an undo step, and a
 * state changed from outside is drawn by the widgets without coming back as a new edit. The undo
 * step count is therefore checked almost everywhere, as it shows both missing and surplus edits.
 * Most tests open a photo first, because without one the body of the panel is disabled. Work done
 * in the background, such as the automatic suggestions, is waited for before the result is
 * checked.
 */
#include "widgets/adjustments/adjustment_panel.h"

#include <QApplication>
#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>

#include "models/develop_settings_table.h"
#include "utils/auto_curve.h"
#include "widgets/adjustments/adjustment_slider.h"
#include "widgets/adjustments/chip.h"
#include "widgets/adjustments/flip_chip.h"
#include "widgets/adjustments/flip_row.h"
#include "widgets/adjustments/header_button.h"
#include "widgets/adjustments/icon_button.h"
#include "widgets/adjustments/lens_profile_row.h"
#include "widgets/adjustments/panel_header.h"
#include "widgets/adjustments/panel_style.h"
#include "widgets/adjustments/section_header.h"
#include "widgets/widget_fixture.h"

namespace brumelin::app {
namespace {

using namespace panel_style;

// Holds a shown panel but opens no photo. Each test gets a fresh one, so undo steps and expanded
// sections start from their initial state.
class AdjustmentPanelTest : public testing::WidgetFixture {
 protected:
  // The panel has to be shown, since isVisible() is false for every child of a hidden window, and
  // many checks depend on it.
  AdjustmentPanelTest() {
    panel.resize(300, 900);
    panel.show();
    QApplication::setActiveWindow(&panel);
  }

  PanelHeader& header() { return *panel.header(); }
  SectionHeader& section(EditSection key) { return *panel.sectionHeader(key); }
  // Dereferences the lookup, so it is only for settings that have a slider in the panel. To test
  // for a missing one, call panel.slider() and compare with nullptr.
  AdjustmentSlider& slider(std::string_view name) { return *panel.slider(name); }
  // Gives a reference and not a copy, so a test that compares with earlier settings has to copy
  // them before it makes the edit.
  const EditParams& params() { return edit().state().params; }
  // Number of edits that can be undone. It goes down with an undo and up with a redo or a new
  // edit.
  qsizetype steps() { return edit().state().undoStack.size(); }

  void clickHeader(EditSection key) {
    QTest::mouseClick(&section(key), Qt::LeftButton, {}, QPoint(60, 18));
  }
  // What a real double click delivers: press, release, double click, release.
  static void doubleClick(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton);
    QTest::mouseDClick(widget, Qt::LeftButton);
    QTest::mouseRelease(widget, Qt::LeftButton);
  }

  // Built after the fixture base that provides the container and destroyed before it, so the panel
  // does not outlive what it works with.
  AdjustmentPanel panel{container};
};

// For tests that need the controls enabled. It also waits until the window is active, because
// typed keys and focus depend on that.
class PanelWithPhotoTest : public AdjustmentPanelTest {
 protected:
  void SetUp() override {
    openPhoto(kKitchen);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
  }
};

TEST_F(AdjustmentPanelTest, WithoutAPhotoTheListIsDimmedButTheHeaderWorks) {
  EXPECT_FALSE(panel.body()->isEnabled());
  EXPECT_TRUE(panel.bodyOpacity()->isEnabled());
  EXPECT_DOUBLE_EQ(panel.bodyOpacity()->opacity(), 0.35);
  EXPECT_FALSE(header().autoChip()->isEnabled());
  EXPECT_FALSE(header().blackAndWhiteChip()->isEnabled());
  EXPECT_TRUE(section(EditSection::color).autoButton()->isHidden());
  EXPECT_FALSE(panel.removeRetroButton()->isEnabled());
  for (EditSection key : kEditSections) {
    // Light and color are the two sections open from the start, which the tests below build on.
    const bool expanded = key == EditSection::light || key == EditSection::color;
    EXPECT_EQ(panel.sectionBody(key)->isVisible(), expanded) << sectionKey(key);
  }
  // The body is disabled, so the click must not close the section and the default set stays.
  clickHeader(EditSection::light);
  EXPECT_EQ(panel.sections(), PanelSections{});

  EXPECT_FALSE(header().undoButton()->isEnabled());
  edit().updateExposure(1.0);
  ASSERT_TRUE(header().undoButton()->isEnabled());
  QTest::mouseClick(header().undoButton(), Qt::LeftButton);
  EXPECT_EQ(params().exposure, 0.0);
  ASSERT_TRUE(header().redoButton()->isEnabled());
  QTest::mouseClick(header().redoButton(), Qt::LeftButton);
  EXPECT_EQ(params().exposure, 1.0);
  QTest::mouseClick(header().resetButton(), Qt::LeftButton);
  EXPECT_EQ(params(), EditParams::defaults());
  // The first edit was undone and redone, which leaves one step, and the reset adds the second. A
  // reset is thus an edit that can be undone, not a clearing of the history.
  EXPECT_EQ(steps(), 2);

  // The histogram button works without a photo too. Its tooltip names what the next click does, so
  // it changes together with the visibility.
  ASSERT_TRUE(histogram().state().isVisible);
  EXPECT_EQ(header().histogramButton()->toolTip(), "Hide histogram");
  EXPECT_TRUE(panel.compactHistogramSlot()->isVisible());
  QTest::mouseClick(header().histogramButton(), Qt::LeftButton);
  EXPECT_FALSE(histogram().state().isVisible);
  EXPECT_EQ(header().histogramButton()->toolTip(), "Show histogram");
  EXPECT_EQ(header().histogramButton()->iconName(), "insert_chart_outlined");
  EXPECT_FALSE(panel.compactHistogramSlot()->isVisible());
}

TEST_F(AdjustmentPanelTest, StateIsDrawnWithoutEchoingBackAsEdits) {
  // Several settings in one apply make a single undo step, however many widgets have to follow.
  edit().apply(EditParams{}.copyWith({.exposure = 1.5,
                                      .temperature = 13000,
                                      .flipV = true,
                                      .vignette = VignetteParams{0, 70, 0}}));
  ASSERT_EQ(steps(), 1);
  EXPECT_EQ(slider("exposure").valueText(), "1.50");
  EXPECT_EQ(slider("exposure").valueColor(), kText);
  EXPECT_EQ(slider("vignette.midpoint").value(), 70);
  EXPECT_TRUE(panel.flipRow()->verticalChip()->isChecked());
  EXPECT_EQ(panel.flipRow()->verticalChip()->fill(), std::nullopt);  // disabled without a photo
  // Out of range: drawn at the end, kept as it is.
  QSlider* temperature = slider("temperature").slider();
  // If the slider reported the end position it was moved to, that value would replace the 13000 in
  // the state.
  EXPECT_EQ(temperature->value(), temperature->maximum());
  EXPECT_EQ(params().temperature, 13000);

  edit().undo();
  EXPECT_EQ(slider("exposure").valueColor(), kDimText);
  EXPECT_EQ(temperature->value(), 450);  // 6500 K
  EXPECT_FALSE(panel.flipRow()->verticalChip()->isChecked());
  // Lets queued signals arrive before counting. A slider that echoed its redrawn value would leave
  // an undo step here, or the redo entry would be gone.
  QApplication::processEvents();
  EXPECT_EQ(steps(), 0);
  EXPECT_EQ(edit().state().redoStack.size(), 1);
}

TEST_F(AdjustmentPanelTest, TitlesShowWhichSectionsDifferFromTheirDefaults) {
  // Lists the sections with the changed colour, in panel order, and checks that every other title
  // has the plain text colour.
  const auto changedSections = [&] {
    std::vector<EditSection> changed;
    for (EditSection key : kEditSections)
      if (section(key).titleColor() == kChangedTitle)
        changed.push_back(key);
      else
        EXPECT_EQ(section(key).titleColor(), kText);
    return changed;
  };
  EXPECT_TRUE(changedSections().empty());
  edit().updateCrop(CropRect{0.1, 0.1, 0.9, 0.9});
  EXPECT_EQ(changedSections(), std::vector{EditSection::geometry});
  // The midpoint of 80 and the grain's 60 are away from their defaults, but with a strength of 0
  // they have no effect on the picture, so no title may change.
  edit().apply(
      EditParams{}.copyWith({.vignette = VignetteParams{0, 80, -20}, .grain = GrainParams{0, 60}}));
  EXPECT_TRUE(changedSections().empty()) << "shape settings alone change nothing";
  // The sharpening radius is different: changed on its own, it does mark its section.
  edit().apply(EditParams{}.copyWith(
      {.sharpeningRadius = 2.0, .hsl = HslParams{}.withColor(HslColor::aqua, {5, 0, 0})}));
  EXPECT_EQ(changedSections(), (std::vector{EditSection::detail, EditSection::hsl}));
}

TEST_F(PanelWithPhotoTest, EverySliderWritesItsOwnSetting) {
  int sliders = 0;
  for (const DevelopSetting& setting : developSettings()) {
    SCOPED_TRACE(std::string(setting.name));
    // These two sections have no plain sliders, so the lookup must return null for their settings.
    if (setting.section == EditSection::hsl || setting.section == EditSection::splitToning) {
      EXPECT_EQ(panel.slider(setting.name), nullptr);  // their own editors
      continue;
    }
    ++sliders;
    AdjustmentSlider* row = panel.slider(setting.name);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->parentWidget(), panel.sectionBody(setting.section));
    // A copy, because the next line but one changes the state.
    const EditParams before = params();
    const qsizetype stepsBefore = steps();
    // Moves the slider the way a user action does, and also works in collapsed sections, which a
    // mouse click could not reach.
    row->slider()->triggerAction(QAbstractSlider::SliderToMaximum);
    // Compares the complete settings, so a slider that also touches a setting other than its own
    // fails.
    EXPECT_EQ(params(), setting.with(before, setting.max));
    EXPECT_EQ(steps(), stepsBefore + 1);
    EXPECT_EQ(row->value(), setting.max);
  }
  // Catches a table that loses rows, which the loop alone would pass without notice. It has to be
  // adjusted when a setting with a slider is added.
  EXPECT_EQ(sliders, 31);
}

TEST_F(PanelWithPhotoTest, TypedExposureIsClampedToItsRange) {
  AdjustmentSlider& exposure = slider("exposure");
  QTest::mouseClick(exposure.valueBox(), Qt::LeftButton);
  // The click opens the editor, but keys sent before it has the focus would be lost.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return exposure.isEditing() && exposure.editor()->hasFocus(); }));
  // Makes the 7 replace the shown number instead of being added to it. As 7 is above the range,
  // the setting ends at 5.
  exposure.editor()->selectAll();
  QTest::keyClicks(exposure.editor(), "7");
  QTest::keyClick(exposure.editor(), Qt::Key_Return);
  EXPECT_EQ(params().exposure, 5.0);
  EXPECT_EQ(exposure.valueText(), "5.00");
  EXPECT_FALSE(exposure.isEditing());
}

TEST_F(PanelWithPhotoTest, DoubleClickPutsMidpointBackToFiftyAndDimsIt) {
  edit().updateVignette(VignetteParams{-20, 80, 10});
  // Effects is closed at first, and its value box can only be clicked once the section is open.
  clickHeader(EditSection::effects);
  ASSERT_TRUE(panel.sectionBody(EditSection::effects)->isVisible());
  AdjustmentSlider& midpoint = slider("vignette.midpoint");
  EXPECT_EQ(midpoint.valueColor(), kText);
  doubleClick(midpoint.valueBox());
  // Only the midpoint goes from 80 to 50; the other two vignette values stay. Its text is dimmed
  // although the vignette is still on, since the colour depends on this value alone.
  EXPECT_EQ(params().vignette, (VignetteParams{-20, 50, 10}));
  EXPECT_EQ(midpoint.valueText(), "50");
  EXPECT_EQ(midpoint.valueColor(), kDimText);
}

TEST_F(PanelWithPhotoTest, BlackAndWhiteChipTogglesSaturation) {
  Chip* chip = header().blackAndWhiteChip();
  ASSERT_TRUE(chip->isEnabled());
  EXPECT_EQ(chip->toolTip(), "Convert to Black & White");
  EXPECT_EQ(chip->fill(), std::nullopt);
  // Starts from 30 to show that the chip does not remember it: the first click sets -100 and the
  // second gives 0.
  edit().updateSaturation(30);
  QTest::mouseClick(chip, Qt::LeftButton);
  EXPECT_EQ(params().saturation, -100);
  EXPECT_EQ(chip->toolTip(), "Restore colour");
  EXPECT_NE(chip->fill(), std::nullopt);
  // A value below -100 must count as black and white too, so that the click restores colour
  // instead of setting -100 again.
  edit().updateSaturation(-100.5);  // still black and white
  QTest::mouseClick(chip, Qt::LeftButton);
  EXPECT_EQ(params().saturation, 0);
  EXPECT_EQ(chip->toolTip(), "Convert to Black & White");
}

TEST_F(PanelWithPhotoTest, AutoChipAppliesTheEnginesSuggestionInOneStep) {
  ASSERT_TRUE(header().autoChip()->isEnabled());
  EXPECT_EQ(header().autoChip()->fill(), kAutoFill);
  QTest::mouseClick(header().autoChip(), Qt::LeftButton);
  // The suggestion is worked out in the background, so the edit comes some time after the click.
  ASSERT_TRUE(eventually([&] { return steps() == 1; }));
  EXPECT_EQ(params().toneCurve.master, kAutoLiftCurve());
}

TEST_F(PanelWithPhotoTest, ColorAutoSetsTemperatureThenTint) {
  HeaderButton* autoButton = section(EditSection::color).autoButton();
  ASSERT_FALSE(autoButton->isHidden());
  // Asks the engine directly for the values that the button is expected to apply, and finishes
  // before the click so the two runs do not overlap.
  QFuture<WhiteBalance> suggestion = image().runAutoWhiteBalance();
  ASSERT_TRUE(eventually([&] { return suggestion.isFinished(); }));
  QTest::mouseClick(autoButton, Qt::LeftButton);
  ASSERT_TRUE(eventually([&] { return steps() == 2; }));
  // The top of the undo stack is the state before the latest edit. It already has the new
  // temperature but still the default tint, which proves the order of the two steps.
  EXPECT_EQ(edit().state().undoStack.last(),
            EditParams{}.copyWith({.temperature = suggestion.result().kelvin}));
  EXPECT_EQ(params().temperature, suggestion.result().kelvin);
  EXPECT_EQ(params().tint, suggestion.result().tint);
}

TEST_F(PanelWithPhotoTest, ButtonsInsideTheSections) {
  QTest::mouseClick(panel.removeRetroButton(), Qt::LeftButton);
  // Both values are fixed targets of the button, reached here from an unedited photo.
  EXPECT_EQ(params().temperature, 4200);
  EXPECT_EQ(params().saturation, -10);

  // The flip chips sit in a section that is closed at first, so it has to be opened before they
  // can be clicked.
  clickHeader(EditSection::geometry);
  FlipChip* flipH = panel.flipRow()->horizontalChip();
  QTest::mouseClick(flipH, Qt::LeftButton);
  EXPECT_TRUE(params().flipH);
  EXPECT_EQ(flipH->fill(), kAccent);
  QTest::mouseClick(flipH, Qt::LeftButton);
  EXPECT_FALSE(params().flipH);
  EXPECT_EQ(flipH->fill(), std::nullopt);
  QTest::mouseClick(panel.flipRow()->verticalChip(), Qt::LeftButton);
  EXPECT_TRUE(params().flipV);

  edit().updateExposure(2);
  // Kept for the last check: the reset buttons lie inside the section headers, where a click
  // elsewhere opens or closes the section.
  const PanelSections expanded = panel.sections();
  QTest::mouseClick(section(EditSection::light).resetButton(), Qt::LeftButton);
  EXPECT_EQ(params().exposure, 0);
  EXPECT_EQ(params().temperature, 4200) << "other sections keep their settings";
  QTest::mouseClick(section(EditSection::geometry).resetButton(), Qt::LeftButton);
  EXPECT_FALSE(params().flipV);
  EXPECT_EQ(panel.sections(), expanded) << "a reset does not toggle its section";
}

TEST_F(PanelWithPhotoTest, ExpandedSectionsSurviveAPhotoChange) {
  clickHeader(EditSection::light);
  clickHeader(EditSection::detail);
  // One section is closed and another opened, so neither the default set nor an all-closed one can
  // pass by chance.
  const PanelSections expected =
      PanelSections{}.toggled(EditSection::light).toggled(EditSection::detail);
  ASSERT_EQ(panel.sections(), expected);
  EXPECT_FALSE(panel.sectionBody(EditSection::light)->isVisible());
  EXPECT_TRUE(panel.sectionBody(EditSection::detail)->isVisible());
  // The arrow turns in an animation, so the angle of a closed section is waited for, while the
  // visibility above is checked at once.
  EXPECT_TRUE(eventually([&] { return section(EditSection::light).chevronAngle() == -90.0; }));

  openPhoto(kLivingRoom);
  EXPECT_EQ(panel.sections(), expected);
  // Compares the bodies and the headers separately, as either could be rebuilt with the default
  // state when the photo changes.
  for (EditSection key : kEditSections) {
    SCOPED_TRACE(std::string(sectionKey(key)));
    EXPECT_EQ(panel.sectionBody(key)->isVisible(), expected.isExpanded(key));
    EXPECT_EQ(section(key).isExpanded(), expected.isExpanded(key));
  }
}

}  // namespace
}  // namespace brumelin::app

namespace brumelin::app {
namespace {

// Follows one photo through the lens controls: the switch, the choice of another lens and the undo
// of both. The status line names the lens in use and the focal length from the photo. It uses the
// plain fixture because it needs a photo whose lens has a profile.
TEST_F(AdjustmentPanelTest, LensProfileSwitchNamesTheProfileAndTakesAnotherLens) {
  openPhoto(testing::samplePhoto("jpeg/olympus_em1ii_bracket_1.jpg"));
  ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
  clickHeader(EditSection::lensCorrections);
  LensProfileRow& row = *panel.lensProfileRow();
  EXPECT_FALSE(params().lensProfile) << "off by default";
  EXPECT_EQ(row.switchChip()->caption(), "Off");
  EXPECT_EQ(row.statusLabel()->text(), "Olympus M.Zuiko Digital ED 7-14mm f/2.8 Pro at 11 mm");

  QTest::mouseClick(row.switchChip(), Qt::LeftButton);
  EXPECT_TRUE(params().lensProfile);
  EXPECT_EQ(row.switchChip()->fill(), kAccent);
  EXPECT_EQ(row.switchChip()->caption(), "On");
  EXPECT_EQ(section(EditSection::lensCorrections).titleColor(), kChangedTitle);

  QComboBox& lenses = *row.lensList();
  ASSERT_TRUE(lenses.isVisible());
  // The long names must not widen the panel past its sliders' value boxes.
  EXPECT_LE(row.minimumSizeHint().width(), panel.width() / 2);
  const int other = lenses.findText("Olympus M.Zuiko Digital 17mm f/1.8");
  // findText gives -1 when the lens is not listed, and entry 0 stands for no lens chosen by hand,
  // as the check after the undo shows. A usable entry is therefore above 0.
  ASSERT_GT(other, 0);
  // Counted after the switch was turned on, so it includes that step. Undoing the lens and then
  // the switch must end one below it.
  const qsizetype before = steps();
  // QComboBox sends this signal only for a choice by the user and not when code sets the index, so
  // the list can follow the state without causing an edit.
  emit lenses.activated(other);  // what a pick from the open list sends
  EXPECT_EQ(params().lensProfileLens, "Olympus M.Zuiko Digital 17mm f/1.8");
  EXPECT_EQ(steps(), before + 1);
  EXPECT_EQ(row.statusLabel()->text(), "Olympus M.Zuiko Digital 17mm f/1.8 at 11 mm");

  edit().undo();
  EXPECT_EQ(params().lensProfileLens, "");
  EXPECT_EQ(lenses.currentIndex(), 0) << "the list follows the undone state";
  edit().undo();
  EXPECT_FALSE(params().lensProfile);
  EXPECT_EQ(row.switchChip()->fill(), std::nullopt);
  EXPECT_EQ(row.switchChip()->caption(), "Off");
  EXPECT_EQ(steps(), before - 1);
}

TEST_F(AdjustmentPanelTest, ALensTheDatabaseLacksIsSaidSo) {
  openPhoto(testing::samplePhoto("jpeg/orientation/landscape_orient1.jpg"));
  ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
  clickHeader(EditSection::lensCorrections);
  // Only the start of the text is compared, as the rest depends on the photo. The full text is
  // printed if the check fails.
  EXPECT_TRUE(panel.lensProfileRow()->statusLabel()->text().startsWith("No profile for "))
      << panel.lensProfileRow()->statusLabel()->text().toStdString();
}

}  // namespace
}  // namespace brumelin::app
