/*
 * Checks that the five split toning sliders are wired to the right fields in both directions.
 * Every row starts from the same state, reads the slider, pushes it to its maximum and compares
 * the whole record, so a write to a wrong field or a lost neighbour shows up.
 */
#include "widgets/adjustments/split_toning_section.h"

#include <QSlider>

#include "widgets/adjustments/adjustment_slider.h"
#include "widgets/adjustments/panel_fixture.h"

namespace brumelin::app {
namespace {

class SplitToningSectionTest : public testing::PanelFixture {
 protected:
  void SetUp() override {
    openPhoto(kKitchen);
    toggleSection(EditSection::splitToning);
    ASSERT_NE(panel.splitToningSection(), nullptr);
  }
  SplitToningSection& section() { return *panel.splitToningSection(); }
};

TEST_F(SplitToningSectionTest, EachSliderWritesItsOwnValueAndShowsTheState) {
  // The five values all differ, so a slider that reads another one's field cannot pass by chance.
  const SplitToning start{.highlights = {.hue = 40, .saturation = 20},
                          .shadows = {.hue = 210, .saturation = 15},
                          .balance = -10};
  edit().updateSplitToning(start);
  struct Case {
    const char* name;
    // A pointer to the getter, so that one loop can serve all five sliders.
    AdjustmentSlider* (SplitToningSection::*slider)() const;
    double shown;
    double max;
    SplitToning expected;
  };
  // Each expected record changes one number: the first row is highlights 360 / 20, with shadows
  // 210 / 15 and balance -10 as before.
  const Case cases[] = {
      {"highlights hue", &SplitToningSection::highlightsHue, 40, 360,
       start.copyWith({.highlights = start.highlights.copyWith({.hue = 360})})},
      {"highlights saturation", &SplitToningSection::highlightsSaturation, 20, 100,
       start.copyWith({.highlights = start.highlights.copyWith({.saturation = 100})})},
      {"shadows hue", &SplitToningSection::shadowsHue, 210, 360,
       start.copyWith({.shadows = start.shadows.copyWith({.hue = 360})})},
      {"shadows saturation", &SplitToningSection::shadowsSaturation, 15, 100,
       start.copyWith({.shadows = start.shadows.copyWith({.saturation = 100})})},
      {"balance", &SplitToningSection::balance, -10, 100, start.copyWith({.balance = 100})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Undoes the previous row's maximum, which would otherwise appear in this row's comparison.
    edit().updateSplitToning(start);
    AdjustmentSlider& slider = *(section().*c.slider)();
    EXPECT_EQ(slider.value(), c.shown);
    EXPECT_EQ(slider.description().max, c.max);
    slider.slider()->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(params().splitToning, c.expected);
    EXPECT_EQ(slider.value(), c.max);
  }
  // Balance runs both ways from zero, while a hue is an angle from 0 to 360.
  EXPECT_EQ(section().balance()->description().min, -100);
  EXPECT_EQ(section().shadowsHue()->description().min, 0);
}

}  // namespace
}  // namespace brumelin::app
