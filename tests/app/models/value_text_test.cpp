/*
 * Pins how numbers become text and how a float becomes a double. formatDouble writes the shortest
 * digits that read back as the same double, and widenFloat picks the double whose short decimal
 * matches the float.
 */
#include "models/value_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace brumelin::app {
namespace {

TEST(FormatDouble, ShortestRoundTripWithAtLeastOneDecimal) {
  // Whole numbers gain .0, but the exponent form 1e-07 does not, and negative zero keeps its sign.
  // The row for 2.8f shows what a plain cast yields, which is what widenFloat avoids.
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {6500.0, "6500.0"},
      {0.1, "0.1"},
      {-12.75, "-12.75"},
      {1.0 / 3.0, "0.3333333333333333"},
      {1e-7, "1e-07"},
      {123456789012.0, "123456789012.0"},
      {static_cast<double>(2.8f), "2.799999952316284"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {-std::numeric_limits<double>::infinity(), "-Infinity"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(formatDouble(c.value), c.text);
  }
}

TEST(WidenFloat, GivesTheShortestDecimalAndNarrowsBackExactly) {
  for (float f : {2.8f, 0.1f, 0.004f, 1.0f / 3.0f, -7.25f, 1e-30f, 3.4e38f}) {
    SCOPED_TRACE(f);
    const double wide = widenFloat(f);
    // Widening may change the value as a double but must never change which float it narrows to,
    // even close to the float maximum.
    EXPECT_EQ(static_cast<float>(wide), f);
  }
  EXPECT_EQ(widenFloat(2.8f), 2.8);
  EXPECT_EQ(widenFloat(0.004f), 0.004);
  // NaN is checked apart from the loop because it never compares equal to itself.
  EXPECT_TRUE(std::isnan(widenFloat(std::numeric_limits<float>::quiet_NaN())));
}

}  // namespace
}  // namespace brumelin::app
