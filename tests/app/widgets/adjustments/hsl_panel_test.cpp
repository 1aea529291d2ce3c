/*
 * Checks the colour band editor inside the real adjustment panel, with a photo open. A click on a
 * chip chooses the band, the three sliders then show that band's values, and moving them writes to
 * the edit state, from which undo brings the sliders back.
 */
#include "widgets/adjustments/hsl_panel.h"

#include <QSlider>

#include "widgets/adjustments/adjustment_slider.h"
#include "widgets/adjustments/hsl_band_chip.h"
#include "widgets/adjustments/panel_fixture.h"

namespace brumelin::app {
namespace {

class HslPanelTest : public testing::PanelFixture {
 protected:
  void SetUp() override {
    openPhoto(kKitchen);
    toggleSection(EditSection::hsl);
    ASSERT_NE(panel.hslPanel(), nullptr);
  }
  // Valid only while the section is expanded, since the panel returns null for a collapsed one.
  HslPanel& hsl() { return *panel.hslPanel(); }
};

TEST_F(HslPanelTest, EightChipsInBandOrderWithRedChosenFirst) {
  const char* const labels[] = {"Red", "Org", "Yel", "Grn", "Aqu", "Blu", "Pur", "Mag"};
  for (HslColor band : kHslColors) {
    EXPECT_EQ(hsl().chip(band)->text(), labels[static_cast<int>(band)]);
    EXPECT_EQ(hsl().chip(band)->height(), 28);
  }
  EXPECT_EQ(hsl().band(), HslColor::red);
  EXPECT_TRUE(hsl().chip(HslColor::red)->isChecked());
  const AdjustmentSlider* sliders[] = {hsl().hueSlider(), hsl().saturationSlider(),
                                       hsl().luminanceSlider()};
  // The number is the upper end; the lower end is its negative.
  const std::pair<const char*, double> ranges[] = {
      {"Hue", 180}, {"Saturation", 100}, {"Luminance", 100}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(sliders[i]->description().label, ranges[i].first);
    EXPECT_EQ(sliders[i]->description().min, -ranges[i].second);
    EXPECT_EQ(sliders[i]->description().max, ranges[i].second);
    EXPECT_EQ(sliders[i]->description().decimals, 0);
  }
}

TEST_F(HslPanelTest, SlidersEditTheChosenBandOnly) {
  edit().updateHslColor(HslColor::orange, {.hue = 12, .saturation = -30, .luminance = 5});
  QTest::mouseClick(hsl().chip(HslColor::orange), Qt::LeftButton);
  EXPECT_EQ(hsl().band(), HslColor::orange);
  EXPECT_FALSE(hsl().chip(HslColor::red)->isChecked());
  EXPECT_EQ(hsl().hueSlider()->value(), 12);
  EXPECT_EQ(hsl().saturationSlider()->value(), -30);
  EXPECT_EQ(hsl().luminanceSlider()->value(), 5);

  // A slider action counts as user input and is reported, whereas AdjustmentSlider::setValue is
  // silent and would leave the state alone.
  hsl().saturationSlider()->slider()->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(params().hsl.orange, (HslAdjustment{.hue = 12, .saturation = 100, .luminance = 5}));
  hsl().hueSlider()->slider()->triggerAction(QAbstractSlider::SliderToMinimum);
  EXPECT_EQ(params().hsl.orange.hue, -180);
  // With orange put back to its default, the whole record must equal a fresh one, which covers the
  // other seven bands at once.
  EXPECT_EQ(params().hsl.withColor(HslColor::orange, {}), HslParams{}) << "other bands untouched";

  // Undo shows the earlier value on the slider.
  edit().undo();
  // One undo takes back only the last edit, the hue going to -180, so the 12 set at the start
  // shows again.
  EXPECT_EQ(hsl().hueSlider()->value(), 12);
}

TEST_F(HslPanelTest, CollapsingForgetsTheChosenBand) {
  QTest::mouseClick(hsl().chip(HslColor::aqua), Qt::LeftButton);
  toggleSection(EditSection::hsl);
  EXPECT_EQ(panel.hslPanel(), nullptr);
  toggleSection(EditSection::hsl);
  EXPECT_EQ(hsl().band(), HslColor::red);
}

}  // namespace
}  // namespace brumelin::app
