/*
 * Checks how colour band and split toning settings are replaced, judged neutral and printed. Both
 * types are immutable in use: withColor and copyWith return changed copies, so each test starts
 * from a default value and alters one part. Neutral means that the numbers compare equal to zero,
 * which the tables probe with negative zero, a small value and NaN.
 */
#include "models/hsl_params.h"

#include <gtest/gtest.h>

#include <limits>

namespace brumelin::app {
namespace {

TEST(HslParams, WithColorReplacesExactlyTheNamedBand) {
  const HslAdjustment adjustment{10, -20, 30};
  for (HslColor color : kHslColors) {
    SCOPED_TRACE(toString(color));
    const HslParams hsl = HslParams{}.withColor(color, adjustment);
    EXPECT_FALSE(hsl.isNeutral());
    for (HslColor other : kHslColors) {
      // Comparing every band, not just the changed one, catches a colour mapped to the wrong field
      // or to two fields.
      EXPECT_EQ(hsl.adjustment(other), other == color ? adjustment : HslAdjustment{});
    }
  }
  EXPECT_EQ(HslParams{}.copyWith({.aqua = adjustment}).aqua, adjustment);
}

TEST(HslParams, NeutralOnlyWhenEveryNumberIsZero) {
  struct Case {
    const char* name;
    HslParams hsl;
    bool neutral;
  } cases[] = {
      {"default", HslParams{}, true},
      {"negative zero", HslParams{}.withColor(HslColor::blue, {-0.0, 0, 0}), true},
      {"one luminance", HslParams{}.withColor(HslColor::purple, {0, 0, 0.01}), false},
      {"NaN hue",
       HslParams{}.withColor(HslColor::red, {std::numeric_limits<double>::quiet_NaN(), 0, 0}),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.hsl.isNeutral(), c.neutral);
  }
}

// A hue of 40 with saturation 0 already counts as not neutral, so the check looks at the raw
// numbers and not at whether a tint would show.
TEST(SplitToning, NeutralOnlyWhenZonesAndBalanceAreZero) {
  struct Case {
    const char* name;
    SplitToning toning;
    bool neutral;
  } cases[] = {
      {"default", SplitToning{}, true},
      {"highlight hue", SplitToning{}.copyWith({.highlights = SplitToneZone{40, 0}}), false},
      {"shadow saturation",
       SplitToning{}.copyWith({.shadows = SplitToneZone{}.copyWith({.saturation = 5})}), false},
      {"balance", SplitToning{}.copyWith({.balance = -10}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.toning.isNeutral(), c.neutral);
  }
}

TEST(HslParams, TextFormNamesTheBandsInOrder) {
  const std::string text = HslParams{}.withColor(HslColor::magenta, {1, 2, 3}).toString();
  // Searching backwards from position 0 can match only at the start, so this is a prefix test that
  // puts red first.
  EXPECT_EQ(
      text.rfind("HslParams(red: HslAdjustment(hue: 0.0, saturation: 0.0, luminance: 0.0)", 0), 0u);
  // The second closing bracket ends the whole HslParams text, which makes magenta the last band
  // printed.
  EXPECT_NE(text.find(", magenta: HslAdjustment(hue: 1.0, saturation: 2.0, luminance: 3.0))"),
            std::string::npos);
}

}  // namespace
}  // namespace brumelin::app
