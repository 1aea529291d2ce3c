/*
 * Tests EditParams as a value: copying with changes, equality, hash and text form, and then two
 * ways of producing one automatically. copyWith takes a Changes record in which an unset field
 * means "keep", and a table of single-field changes drives it through the fields one at a time.
 * fromAutoEnhance builds a value from the engine's 32 floats by fixed index, and withAutoLiftCurve
 * replaces the master tone curve only while it is still the identity.
 */
#include "models/edit_params.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <unordered_set>

#include "utils/auto_curve.h"

namespace brumelin::app {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::size_t hashOfParams(const EditParams& p) { return std::hash<EditParams>{}(p); }

TEST(EditParams, DefaultsBuiltSeparatelyAreEqualAndHashAlike) {
  const EditParams a, b;
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, EditParams::defaults());
  // Unordered containers look at the hash before they compare, so equal values with different
  // hashes would be stored twice.
  EXPECT_EQ(hashOfParams(a), hashOfParams(b));
}

TEST(EditParams, EmptyCopyKeepsEveryField) {
  const EditParams edited = EditParams{}.copyWith(
      {.exposure = 1.5, .flipV = true, .grain = GrainParams{10, 30}, .crop = CropRect{}});
  EXPECT_EQ(edited.copyWith({}), edited);
}

// Every field can be changed on its own, and only that field changes: the
// history compares whole values, so a field copyWith drops or crosses over
// would lose an undo step.
struct FieldChange {
  const char* field;
  EditParams::Changes changes;
  // A plain function pointer, so the lambdas in the table cannot capture anything.
  bool (*isApplied)(const EditParams&);
};

// A new field of EditParams needs a row here. Its value has to differ from the default, as
// temperature 3000 does from 6500, or the check could not tell a dropped change from an applied
// one. For a record such as vignette, the check reads one member that the row changes.
const FieldChange kFieldChanges[] = {
    {"exposure", {.exposure = 1}, [](const EditParams& p) { return p.exposure == 1; }},
    {"brightness", {.brightness = 2}, [](const EditParams& p) { return p.brightness == 2; }},
    {"contrast", {.contrast = 3}, [](const EditParams& p) { return p.contrast == 3; }},
    {"highlights", {.highlights = 4}, [](const EditParams& p) { return p.highlights == 4; }},
    {"shadows", {.shadows = 5}, [](const EditParams& p) { return p.shadows == 5; }},
    {"whites", {.whites = 6}, [](const EditParams& p) { return p.whites == 6; }},
    {"blacks", {.blacks = 7}, [](const EditParams& p) { return p.blacks == 7; }},
    {"temperature",
     {.temperature = 3000},
     [](const EditParams& p) { return p.temperature == 3000; }},
    {"tint", {.tint = 9}, [](const EditParams& p) { return p.tint == 9; }},
    {"saturation", {.saturation = 10}, [](const EditParams& p) { return p.saturation == 10; }},
    {"vibrance", {.vibrance = 11}, [](const EditParams& p) { return p.vibrance == 11; }},
    {"sharpeningAmount",
     {.sharpeningAmount = 12},
     [](const EditParams& p) { return p.sharpeningAmount == 12; }},
    {"sharpeningRadius",
     {.sharpeningRadius = 2.5},
     [](const EditParams& p) { return p.sharpeningRadius == 2.5; }},
    {"sharpeningThreshold",
     {.sharpeningThreshold = 14},
     [](const EditParams& p) { return p.sharpeningThreshold == 14; }},
    {"luminanceNR", {.luminanceNR = 15}, [](const EditParams& p) { return p.luminanceNR == 15; }},
    {"colorNR", {.colorNR = 16}, [](const EditParams& p) { return p.colorNR == 16; }},
    {"clarity", {.clarity = 17}, [](const EditParams& p) { return p.clarity == 17; }},
    {"texture", {.texture = 18}, [](const EditParams& p) { return p.texture == 18; }},
    {"dehaze", {.dehaze = 19}, [](const EditParams& p) { return p.dehaze == 19; }},
    {"distortion", {.distortion = 20}, [](const EditParams& p) { return p.distortion == 20; }},
    {"caCorrection",
     {.caCorrection = 21},
     [](const EditParams& p) { return p.caCorrection == 21; }},
    {"lensVignette",
     {.lensVignette = 22},
     [](const EditParams& p) { return p.lensVignette == 22; }},
    {"defringe", {.defringe = 23}, [](const EditParams& p) { return p.defringe == 23; }},
    {"perspectiveH",
     {.perspectiveH = 24},
     [](const EditParams& p) { return p.perspectiveH == 24; }},
    {"perspectiveV",
     {.perspectiveV = 25},
     [](const EditParams& p) { return p.perspectiveV == 25; }},
    {"rotation", {.rotation = 26}, [](const EditParams& p) { return p.rotation == 26; }},
    {"flipH", {.flipH = true}, [](const EditParams& p) { return p.flipH; }},
    {"flipV", {.flipV = true}, [](const EditParams& p) { return p.flipV; }},
    {"vignette",
     {.vignette = VignetteParams{-20, 50, 0}},
     [](const EditParams& p) { return p.vignette.amount == -20; }},
    {"grain",
     {.grain = GrainParams{0, 40}},
     [](const EditParams& p) { return p.grain.size == 40; }},
    {"hsl",
     {.hsl = HslParams{}.withColor(HslColor::magenta, {0, 0, 5})},
     [](const EditParams& p) { return p.hsl.magenta.luminance == 5; }},
    {"splitToning",
     {.splitToning = SplitToning{{}, {}, 30}},
     [](const EditParams& p) { return p.splitToning.balance == 30; }},
    {"toneCurve",
     {.toneCurve =
          CurvePoints{}.withChannel(ToneChannel::blue, CurveChannel().withPoint({0.5, 0.6}))},
     [](const EditParams& p) { return p.toneCurve.blue.size() == 3; }},
    {"crop",
     {.crop = CropRect{0.1, 0.1, 0.9, 0.9}},
     [](const EditParams& p) {
       // True only if a crop is present and all four edges match; an empty optional never equals a
       // rectangle.
       return p.crop == CropRect{0.1, 0.1, 0.9, 0.9};
     }},
    {"lensProfile", {.lensProfile = true}, [](const EditParams& p) { return p.lensProfile; }},
    {"lensProfileLens",
     {.lensProfileLens = QString("Olympus M.Zuiko Digital 17mm f/1.8")},
     [](const EditParams& p) { return p.lensProfileLens == "Olympus M.Zuiko Digital 17mm f/1.8"; }},
};

TEST(EditParams, EachFieldChangesAloneAndShowsInTextAndHash) {
  const EditParams base;
  std::unordered_set<std::size_t> hashes{hashOfParams(base)};
  std::unordered_set<EditParams> values{base};
  for (const FieldChange& c : kFieldChanges) {
    SCOPED_TRACE(c.field);
    const EditParams changed = base.copyWith(c.changes);
    EXPECT_TRUE(c.isApplied(changed));
    EXPECT_NE(changed, base);
    EXPECT_NE(changed.toString(), base.toString());
    // The check must fail on the default, or it proves nothing.
    EXPECT_FALSE(c.isApplied(base));
    hashes.insert(hashOfParams(changed));
    values.insert(changed);
  }
  // Here the set relies on equality as well as the hash, so colliding hashes cannot lower the
  // count: 36 rows and the base make 37 values.
  EXPECT_EQ(values.size(), std::size(kFieldChanges) + 1);
  // Without collisions there are 37 hashes; "more than 34" lets two of them be lost.
  EXPECT_GT(hashes.size(), std::size(kFieldChanges) - 2);  // a collision or two is allowed
}

// An unset crop in Changes already means "keep the crop", so it cannot also mean "remove it"; that
// takes the separate clearCrop flag, which wins when a rectangle is given too. A full-frame
// rectangle is stored as a crop and is not turned into "no crop".
TEST(EditParams, CropIsRemovedOnlyByClearCrop) {
  const CropRect start{0.1, 0.2, 0.9, 0.8}, other{0.0, 0.0, 0.5, 0.5};
  struct Case {
    const char* name;
    std::optional<CropRect> initial;
    EditParams::Changes changes;
    std::optional<CropRect> expected;
  } cases[] = {
      {"no argument keeps the crop", start, {}, start},
      {"an unrelated change keeps the crop", start, {.exposure = 1}, start},
      {"a new rectangle replaces it", start, {.crop = other}, other},
      {"clearCrop removes it", start, {.clearCrop = true}, std::nullopt},
      {"clearCrop wins over a rectangle", start, {.crop = other, .clearCrop = true}, std::nullopt},
      {"a rectangle sets a crop", std::nullopt, {.crop = other}, other},
      {"full frame is a crop of its own",
       std::nullopt,
       {.crop = CropRect::fullFrame()},
       CropRect{0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditParams p;
    // Set directly, so the starting state does not depend on the copyWith under test.
    p.crop = c.initial;
    EXPECT_EQ(p.copyWith(c.changes).crop, c.expected);
  }
}

TEST(EditParams, EqualityIsNumericAndNaNNeverEqual) {
  EXPECT_EQ(EditParams{}.copyWith({.tint = -0.0}), EditParams{});
  // 0.0 and -0.0 compare equal but have different bits, so a hash taken from the raw bits would
  // break the rule that equal values hash alike.
  EXPECT_EQ(hashOfParams(EditParams{}.copyWith({.tint = -0.0})), hashOfParams(EditParams{}));

  const EditParams withNaN = EditParams{}.copyWith({.dehaze = kNaN});
  // The same object on both sides: equality must not take a shortcut through the address. A value
  // holding NaN therefore looks changed in every comparison, and an unordered set cannot find it
  // again once stored.
  EXPECT_NE(withNaN, withNaN);
  EXPECT_NE(withNaN, EditParams{}.copyWith({.dehaze = kNaN}));

  EXPECT_NE(EditParams{}.copyWith({.crop = CropRect::fullFrame()}), EditParams{});
}

// Whole numbers keep one decimal (6500.0), a missing crop prints as null, and an empty lens name
// prints nothing, so the text ends in "lensProfileLens: )". The comparison is exact, so a new,
// renamed or moved field has to be changed here too.
TEST(EditParams, TextFormListsEveryFieldInOrder) {
  const std::string zeroBand = "HslAdjustment(hue: 0.0, saturation: 0.0, luminance: 0.0)";
  const std::string zone = "SplitToneZone(hue: 0.0, saturation: 0.0)";
  const std::string identity = "CurveChannel(points: [CurvePoint(0.0, 0.0), CurvePoint(1.0, 1.0)])";
  const std::string expected =
      "EditParams(exposure: 0.0, brightness: 0.0, contrast: 0.0, highlights: 0.0, shadows: 0.0, "
      "whites: 0.0, blacks: 0.0, temperature: 6500.0, tint: 0.0, saturation: 0.0, vibrance: 0.0, "
      "sharpeningAmount: 0.0, sharpeningRadius: 1.0, sharpeningThreshold: 0.0, luminanceNR: 0.0, "
      "colorNR: 0.0, clarity: 0.0, texture: 0.0, dehaze: 0.0, distortion: 0.0, caCorrection: 0.0, "
      "lensVignette: 0.0, defringe: 0.0, perspectiveH: 0.0, perspectiveV: 0.0, rotation: 0.0, "
      "flipH: false, flipV: false, "
      "vignette: VignetteParams(amount: 0.0, midpoint: 50.0, roundness: 0.0), "
      "grain: GrainParams(amount: 0.0, size: 25.0), "
      "hsl: HslParams(red: " +
      zeroBand + ", orange: " + zeroBand + ", yellow: " + zeroBand + ", green: " + zeroBand +
      ", aqua: " + zeroBand + ", blue: " + zeroBand + ", purple: " + zeroBand +
      ", magenta: " + zeroBand + "), " + "splitToning: SplitToning(highlights: " + zone +
      ", shadows: " + zone + ", balance: 0.0), " + "toneCurve: CurvePoints(master: " + identity +
      ", red: " + identity + ", green: " + identity + ", blue: " + identity +
      "), crop: null, lensProfile: false, lensProfileLens: )";
  EXPECT_EQ(EditParams{}.toString(), expected);

  const std::string cropped =
      EditParams{}.copyWith({.crop = CropRect{0.1, 0.2, 0.75, 1}}).toString();
  // The commas on both sides tie the rectangle to its place between other fields. 0.1 must print
  // as "0.1" without extra digits, and the whole number 1 as "1.0".
  EXPECT_NE(cropped.find(", crop: CropRect(left: 0.1, top: 0.2, right: 0.75, bottom: 1.0), "),
            std::string::npos);
}

// Builds an engine result in which only the crop slots, 18 to 21, are filled; the other values
// stay zero.
std::array<float, 32> autoResult(float x, float y, float w, float h) {
  std::array<float, 32> values{};
  values[18] = x;
  values[19] = y;
  values[20] = w;
  values[21] = h;
  return values;
}

// The engine gives a corner and a size, while CropRect holds edges: x 0.1 with width 0.5 gives
// right 0.6, and y 0.2 with height 0.25 gives bottom 0.45. A NaN width must also mean no crop,
// which a "greater than zero" test gives, because every ordered comparison with NaN is false.
TEST(EditParams, FromAutoEnhanceCropNeedsPositiveWidthAndHeight) {
  struct Case {
    const char* name;
    std::array<float, 32> values;
    std::optional<CropRect> expected;
  } cases[] = {
      {"all zero", autoResult(0, 0, 0, 0), std::nullopt},
      {"zero width", autoResult(0.1f, 0.2f, 0, 0.25f), std::nullopt},
      {"negative height", autoResult(0.1f, 0.2f, 0.5f, -0.25f), std::nullopt},
      {"NaN width", autoResult(0.1f, 0.2f, std::numeric_limits<float>::quiet_NaN(), 0.25f),
       std::nullopt},
      {"x, y, width, height", autoResult(0.1f, 0.2f, 0.5f, 0.25f), CropRect{0.1, 0.2, 0.6, 0.45}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EditParams::fromAutoEnhance(c.values).crop, c.expected);
  }
}

TEST(EditParams, FromAutoEnhanceReadsIndicesZeroTo22AndDefaultsTheRest) {
  std::array<float, 32> values{};
  // Each slot gets its own value, index i holding i + 1.1, so two swapped indices cannot go
  // unnoticed.
  for (int i = 0; i < 32; ++i) values[i] = static_cast<float>(i + 1) + 0.1f;
  // With a positive width and height, slots 18 to 21 would produce a crop and the final comparison
  // with the defaults would fail.
  values[20] = values[21] = 0;  // no crop
  const EditParams p = EditParams::fromAutoEnhance(values);

  // Listed by engine index, which is not the order of the fields in the text form: clarity,
  // texture and dehaze, at 11 to 13, come before sharpening, and sharpeningThreshold has no index.
  const double read[] = {p.exposure,    p.brightness, p.contrast,         p.highlights,
                         p.shadows,     p.whites,     p.blacks,           p.temperature,
                         p.tint,        p.saturation, p.vibrance,         p.clarity,
                         p.texture,     p.dehaze,     p.sharpeningAmount, p.sharpeningRadius,
                         p.luminanceNR, p.colorNR};
  // The comparison is exact, and a float 1.1 merely widened to double is about 1.10000002, not
  // 1.1. The conversion has to yield the short decimal value, so index 7 reads as exactly 8.1.
  for (int i = 0; i < 18; ++i) EXPECT_EQ(read[i], i + 1.1) << "index " << i;
  EXPECT_EQ(p.rotation, 23.1);

  // Everything the engine does not suggest comes out at its default, whatever
  // the photo had before.
  const EditParams rest = p.copyWith({.exposure = 0.0,
                                      .brightness = 0.0,
                                      .contrast = 0.0,
                                      .highlights = 0.0,
                                      .shadows = 0.0,
                                      .whites = 0.0,
                                      .blacks = 0.0,
                                      .temperature = 6500.0,
                                      .tint = 0.0,
                                      .saturation = 0.0,
                                      .vibrance = 0.0,
                                      .sharpeningAmount = 0.0,
                                      .sharpeningRadius = 1.0,
                                      .luminanceNR = 0.0,
                                      .colorNR = 0.0,
                                      .clarity = 0.0,
                                      .texture = 0.0,
                                      .dehaze = 0.0,
                                      .rotation = 0.0});
  // The copy put the 19 fields read above back to their defaults. Slots 23 to 31 were filled too,
  // so a value taken from one of them into another field would show here.
  EXPECT_EQ(rest, EditParams::defaults());
}

TEST(AutoLiftCurve, IsTheFixedFivePointCurve) {
  const CurveChannel expected({{0.0, 0.0}, {0.25, 0.22}, {0.5, 0.53}, {0.75, 0.79}, {1.0, 1.0}});
  EXPECT_EQ(kAutoLiftCurve(), expected);
  // Both calls must return the same object, so the curve is built once and a reference to it
  // outlives the call.
  EXPECT_EQ(&kAutoLiftCurve(), &kAutoLiftCurve());
}

// Only the master channel decides: an edit to red does not prevent the lift. Counting points would
// not be enough to recognise the identity, since the curve from (0, 0.1) to (1, 0.9) also has two
// points but must be left alone.
TEST(AutoLiftCurve, LiftsOnlyAnIdentityMaster) {
  const CurveChannel threePoints = CurveChannel().withPoint({0.5, 0.6});
  const CurveChannel raisedEnds({{0.0, 0.1}, {1.0, 0.9}});
  struct Case {
    const char* name;
    CurvePoints curve;
    bool lifted;
  } cases[] = {
      {"untouched curve", CurvePoints{}, true},
      {"only red edited", CurvePoints{}.copyWith({.red = threePoints}), true},
      {"master with three points", CurvePoints{}.copyWith({.master = threePoints}), false},
      {"master with other end points", CurvePoints{}.copyWith({.master = raisedEnds}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const EditParams p = EditParams{}.copyWith({.exposure = 0.7, .toneCurve = c.curve});
    const EditParams result = withAutoLiftCurve(p);
    if (c.lifted) {
      // Just the master is replaced; an edited red channel and the exposure of 0.7 have to come
      // through unchanged.
      EXPECT_EQ(result, p.copyWith({.toneCurve = c.curve.copyWith({.master = kAutoLiftCurve()})}));
    } else {
      EXPECT_EQ(result, p);
    }
  }
}

}  // namespace
}  // namespace brumelin::app
