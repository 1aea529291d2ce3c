/*
 * Checks the slider of the adjustment panel, from its arithmetic up to real mouse and keyboard
 * events. The first tests take the free functions alone: how many steps a range gets, how values
 * map to steps and back, and how numbers are written and read. The SliderTest cases then drive one
 * exposure slider in a shown window through its value box, text field and track. A signal spy runs
 * along with them, because much depends on when valueChanged is emitted: a committed user edit
 * reports, a setValue from code does not.
 */
#include "widgets/adjustments/adjustment_slider.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>

#include "models/develop_settings_table.h"
#include "widgets/adjustments/panel_style.h"

namespace brumelin::app {
namespace {

// A unit is cut into 4 steps at no decimals, 10 at one and 100 from two on, and the total is then
// held between 100 and 2000. So -100 … 100 gives 200 * 4 = 800.
TEST(AutoDivisions, StepsFollowTheShownPrecision) {
  struct Case {
    const char* name;
    double min, max;
    int decimals, divisions;
  } cases[] = {
      {"-100 … 100, quarter steps", -100, 100, 0, 800},
      {"Threshold 0 … 20: 80 quarters, raised to 100", 0, 20, 0, 100},
      {"Radius 0.5 … 3 in tenths: 25, raised to 100", 0.5, 3, 1, 100},
      {"Rotation -45 … 45 in tenths", -45, 45, 1, 900},
      {"Exposure -5 … 5 in hundredths", -5, 5, 2, 1000},
      {"Temperature 2000 … 12000: 40000 quarters, capped", 2000, 12000, 0, 2000},
      {"Tint -150 … 150", -150, 150, 0, 1200},
      {"three decimals count as hundredths", 0, 1, 3, 100},
      {"2000 exactly is kept", 0, 20, 2, 2000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(autoDivisions(c.min, c.max, c.decimals), c.divisions);
  }
}

TEST(AutoDivisions, TableOverridesWin) {
  // Temperature is the telling row: its range alone would give the cap of 2000, as in the test
  // above, so 1000 can only come from the table.
  AdjustmentSlider exposure(SliderDescription::of(developSetting("exposure")));
  EXPECT_EQ(exposure.divisions(), 1000);
  AdjustmentSlider temperature(SliderDescription::of(developSetting("temperature")));
  EXPECT_EQ(temperature.divisions(), 1000);
  AdjustmentSlider threshold(SliderDescription::of(developSetting("sharpeningThreshold")));
  EXPECT_EQ(threshold.divisions(), 100);
}

TEST(SliderSteps, ValuesMapToStepsAndBack) {
  // 0 lies 100 above the minimum of a range 200 wide, so it is half of the 800 steps.
  EXPECT_EQ(stepOf(0, -100, 100, 800), 400);
  EXPECT_EQ(stepOf(13000, 2000, 12000, 1000), 1000);  // drawn at the end
  EXPECT_EQ(stepOf(-9, -5, 5, 1000), 0);
  // NaN fails every ordered comparison, so clamping alone can let it through; it has to end on a
  // valid step all the same.
  EXPECT_EQ(stepOf(std::nan(""), -5, 5, 1000), 0);
  // 530 steps of 0.01 above -5. In doubles, -5 + 5.3 comes out just below 0.3, and the exact
  // comparison here would fail on that.
  EXPECT_EQ(valueAtStep(530, -5, 5, 1000), 0.3);  // no last-bit noise
  EXPECT_EQ(valueAtStep(401, -100, 100, 800), 0.25);
  // One step is 2.5 / 100 = 0.025, finer than the single decimal a radius shows; the value is not
  // rounded to the shown precision.
  EXPECT_EQ(valueAtStep(1, 0.5, 3, 100), 0.525);
  // The way back must land on the same step at the ends and around the middle, or a handle would
  // shift when its own value is set again.
  for (int step : {0, 1, 399, 400, 799, 800})
    EXPECT_EQ(stepOf(valueAtStep(step, -100, 100, 800), -100, 100, 800), step);
}

TEST(SliderText, FormatsAndParses) {
  EXPECT_EQ(formatValue(0.3, 2), "0.30");
  // A negative value that rounds to zero loses its sign, so the box never shows "-0.00".
  EXPECT_EQ(formatValue(-0.001, 2), "0.00");
  EXPECT_EQ(formatValue(-0.4, 0), "0");
  EXPECT_EQ(formatValue(6500, 0), "6500");
  // 1.25 is exact in binary and so a true tie. It goes away from zero, where printf-style rounding
  // to even would give 1.2.
  EXPECT_EQ(formatValue(1.25, 1), "1.3");
  EXPECT_EQ(parseValue("7"), 7.0);
  EXPECT_EQ(parseValue(" -2.5 "), -2.5);
  EXPECT_EQ(parseValue("+3"), 3.0);
  // Number parsers such as strtod accept "inf" and "nan", so these two need refusing on purpose.
  for (const char* rejected : {"", "-", ".", "abc", "1.2.3", "inf", "nan"}) {
    SCOPED_TRACE(rejected);
    EXPECT_FALSE(parseValue(rejected));
  }
}

// A slider in a shown, active window beside another field that can take the focus.
class SliderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* column = new QVBoxLayout(&window_);
    column->addWidget(&slider_);
    column->addWidget(&elsewhere_);
    window_.resize(300, 80);
    window_.show();
    QApplication::setActiveWindow(&window_);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  }

  // Waits for the focus as well as the field, since the keys sent next are meant for a field that
  // would also notice losing it.
  void openEditor() {
    QTest::mouseClick(slider_.valueBox(), Qt::LeftButton);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return slider_.isEditing() && slider_.editor()->hasFocus(); }));
  }
  // The selection makes the text replace what is shown. With the caret at the end of "0.00", a
  // typed 7 would otherwise make "0.007".
  void type(const QString& text) {
    slider_.editor()->selectAll();
    QTest::keyClicks(slider_.editor(), text);
  }

  // Declared first so that it is destroyed last. The layout makes the two fields below its
  // children, and a parent destroyed before them would delete members that were not allocated with
  // new.
  QWidget window_;
  AdjustmentSlider slider_{SliderDescription::of(developSetting("exposure"))};
  QLineEdit elsewhere_;
  QSignalSpy changes_{&slider_, &AdjustmentSlider::valueChanged};
};

TEST_F(SliderTest, ClickOpensTheFieldWithTheShownValueAndTheCaretAtItsEnd) {
  slider_.setValue(1.5);
  openEditor();
  EXPECT_EQ(slider_.editor()->text(), "1.50");
  // "1.50" has four characters, so position 4 is behind the last one.
  EXPECT_EQ(slider_.editor()->cursorPosition(), 4);
  EXPECT_EQ(slider_.editor()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  EXPECT_TRUE(changes_.isEmpty());
}

TEST_F(SliderTest, TypedValuesAreClampedToTheRange) {
  for (auto [typed, taken] : {std::pair{"7", 5.0}, {"-12.5", -5.0}, {"1.25", 1.25}}) {
    SCOPED_TRACE(typed);
    changes_.clear();
    openEditor();
    type(typed);
    QTest::keyClick(slider_.editor(), Qt::Key_Return);
    EXPECT_FALSE(slider_.isEditing());
    // Exactly one report: Return commits, and the focus lost as the field closes must not commit a
    // second time.
    ASSERT_EQ(changes_.size(), 1);
    EXPECT_EQ(changes_.takeFirst().at(0).toDouble(), taken);
    EXPECT_EQ(slider_.value(), taken);
  }
}

TEST_F(SliderTest, TextThatIsNoNumberChangesNothingButClosesTheField) {
  slider_.setValue(0.8);
  openEditor();
  slider_.editor()->clear();
  QTest::keyClicks(slider_.editor(), "abc");  // refused by the field
  QTest::keyClicks(slider_.editor(), "-");    // a sign alone is no number
  // Key_Enter is the key of the number pad, a different code from the Key_Return used above; both
  // close the field.
  QTest::keyClick(slider_.editor(), Qt::Key_Enter);
  EXPECT_FALSE(slider_.isEditing());
  EXPECT_TRUE(changes_.isEmpty());
  EXPECT_EQ(slider_.value(), 0.8);
  EXPECT_EQ(slider_.valueText(), "0.80");
}

TEST_F(SliderTest, EscapeLeavesWithoutCommitting) {
  openEditor();
  type("3");
  QTest::keyClick(slider_.editor(), Qt::Key_Escape);
  EXPECT_FALSE(slider_.isEditing());
  // Delivers events still queued from closing the field, so that a late commit would be counted
  // below.
  QApplication::processEvents();
  EXPECT_TRUE(changes_.isEmpty());  // nor on the focus loss that follows
  EXPECT_EQ(slider_.value(), 0.0);
}

TEST_F(SliderTest, LosingTheFocusCommits) {
  openEditor();
  type("-2");
  elsewhere_.setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !slider_.isEditing(); }));
  ASSERT_EQ(changes_.size(), 1);
  EXPECT_EQ(changes_.at(0).at(0).toDouble(), -2.0);
}

TEST_F(SliderTest, DoubleClickResetsWithoutOpeningTheField) {
  slider_.setValue(2.0);
  EXPECT_EQ(slider_.valueColor(), panel_style::kText);
  // What a real double click delivers: press, release, double click, release.
  QTest::mouseClick(slider_.valueBox(), Qt::LeftButton);
  QTest::mouseDClick(slider_.valueBox(), Qt::LeftButton);
  QTest::mouseRelease(slider_.valueBox(), Qt::LeftButton);
  // Only the reset reports; the first click of the pair leaves the value alone.
  ASSERT_EQ(changes_.size(), 1);
  EXPECT_EQ(changes_.at(0).at(0).toDouble(), 0.0);
  EXPECT_EQ(slider_.valueColor(), panel_style::kDimText);
  // The trailing release must not count as a new single click.
  EXPECT_FALSE(QTest::qWaitFor([&] { return slider_.isEditing(); },
                               QApplication::doubleClickInterval() + 200));
}

// Typed text is clamped, but a value from state is kept as it is: 13000 stays both value and text
// while the handle rests at the maximum of 12000.
TEST_F(SliderTest, ValuesFromStateAreDrawnClampedAndNeverReported) {
  AdjustmentSlider temperature(SliderDescription::of(developSetting("temperature")));
  QSignalSpy reported(&temperature, &AdjustmentSlider::valueChanged);
  temperature.setValue(13000);
  EXPECT_EQ(temperature.slider()->value(), temperature.slider()->maximum());
  EXPECT_EQ(temperature.value(), 13000);
  EXPECT_EQ(temperature.valueText(), "13000");
  temperature.setValue(1000);
  EXPECT_EQ(temperature.slider()->value(), 0);
  EXPECT_TRUE(reported.isEmpty());
}

TEST_F(SliderTest, ClickOnTheTrackJumpsThereAndReports) {
  QSlider* track = slider_.slider();
  QTest::mouseClick(track, Qt::LeftButton, {}, QPoint(track->width() - 2, track->height() / 2));
  ASSERT_FALSE(changes_.isEmpty());
  EXPECT_EQ(changes_.last().at(0).toDouble(), 5.0);
  EXPECT_EQ(slider_.value(), 5.0);
}

// Drags the handle from the middle of the track (value 0) by dx pixels, with
// the modifiers of each move, and returns the value reached.
double dragFromCentre(QSlider& track, const QList<std::pair<int, Qt::KeyboardModifiers>>& moves) {
  const QPoint start(track.width() / 2, track.height() / 2);
  // Positions are local to the track. The buttons argument is the state after the event, which is
  // why the release passes NoButton.
  const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons,
                        Qt::KeyboardModifiers modifiers) {
    QMouseEvent event(type, at, track.mapToGlobal(at), Qt::LeftButton, buttons, modifiers);
    QApplication::sendEvent(&track, &event);
  };
  send(QEvent::MouseButtonPress, start, Qt::LeftButton, moves.first().second);
  QPoint at = start;
  for (const auto& [dx, modifiers] : moves) {
    // Each dx counts from the start, not from the move before, so 40 followed by 60 goes only 20
    // pixels further.
    at = start + QPoint(dx, 0);
    send(QEvent::MouseMove, at, Qt::LeftButton, modifiers);
  }
  send(QEvent::MouseButtonRelease, at, Qt::NoButton, moves.last().second);
  // This is the step of the QSlider, not an exposure value; callers subtract the centre step.
  return track.value();
}

TEST_F(SliderTest, ShiftWhileDraggingMovesATenthAsFast) {
  QSlider& track = *slider_.slider();
  const int centre = track.maximum() / 2;
  ASSERT_EQ(track.value(), centre);
  const int plain = dragFromCentre(track, {{40, Qt::NoModifier}}) - centre;
  // A tenth of more than 100 steps is over 10, enough to tell from the tolerance of 1 step below.
  ASSERT_GT(plain, 100);  // exposure has some 6 steps to a pixel
  slider_.setValue(0);
  EXPECT_NEAR(dragFromCentre(track, {{40, Qt::ShiftModifier}}) - centre, plain / 10.0, 1.0);
  EXPECT_EQ(changes_.last().at(0).toDouble(), slider_.value());

  // Letting go of Shift goes on from where the handle is, not from the pointer.
  slider_.setValue(0);
  const int fine = dragFromCentre(track, {{40, Qt::ShiftModifier}, {40, Qt::NoModifier}}) - centre;
  EXPECT_NEAR(fine, plain / 10.0, 1.0);
  slider_.setValue(0);
  // The last 20 pixels run at full speed and add half of plain. If 40 pixels make 240 steps, that
  // is 24 + 120 = 144.
  EXPECT_NEAR(dragFromCentre(track, {{40, Qt::ShiftModifier}, {60, Qt::NoModifier}}) - centre,
              plain / 10.0 + plain / 2.0, 2.0);
  // Pressed part way, Shift slows only what follows.
  slider_.setValue(0);
  // Half of plain for the first 20 pixels, then a tenth of that for the next 20: with 240 steps,
  // 120 + 12 = 132.
  EXPECT_NEAR(dragFromCentre(track, {{20, Qt::NoModifier}, {40, Qt::ShiftModifier}}) - centre,
              plain / 2.0 + plain / 20.0, 2.0);
}

TEST_F(SliderTest, ArrowsMoveOneStepShiftTenAndEscapeLetsGoOfTheKeyboard) {
  QSlider& track = *slider_.slider();
  track.setFocus();
  ASSERT_TRUE(track.hasFocus());
  const struct {
    int key;
    Qt::KeyboardModifiers modifiers;
    double expected;
  } presses[] = {{Qt::Key_Right, Qt::NoModifier, 0.01},
                 {Qt::Key_Up, Qt::ShiftModifier, 0.11},
                 {Qt::Key_Left, Qt::ShiftModifier, 0.01},
                 {Qt::Key_Down, Qt::NoModifier, 0.0}};
  // The presses add up, at 0.01 a step: 0.01, then ten steps more to 0.11, back to 0.01, and to 0.
  for (const auto& press : presses) {
    QTest::keyClick(&track, Qt::Key(press.key), press.modifiers);
    EXPECT_NEAR(slider_.value(), press.expected, 1e-9) << press.key;
  }
  QTest::keyClick(&track, Qt::Key_Escape);
  EXPECT_FALSE(track.hasFocus());
}

}  // namespace
}  // namespace brumelin::app
