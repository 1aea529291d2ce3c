// applyParams pushes a whole EditParams through every setter in the engine's
// fixed order, narrowing to float; observed on the recording stand-in.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine_test_support.h"
#include "ffi/native_bridge.h"

namespace brumelin::app {
namespace {

using ::testing::ElementsAreArray;
using testing::FaultControls;
using testing::faultLibrary;

class ApplyParams : public ::testing::Test {
 protected:
  // The members are built before SetUp runs, so the log already holds the creation of ctx_, and
  // possibly calls left by an earlier test.
  void SetUp() override { controls_.takeCalls(); }
  // Must happen here, while bridge_ still exists; the members are destroyed after TearDown.
  void TearDown() override { bridge_.destroyContext(ctx_); }

  // The first take discards whatever was logged before, so the returned list holds the calls of
  // this one applyParams and nothing else.
  QStringList callsFor(const EditParams& params) {
    controls_.takeCalls();
    bridge_.applyParams(ctx_, params);
    return controls_.takeCalls();
  }

  NativeBridge bridge_{faultLibrary("fault_engine")};
  FaultControls controls_{faultLibrary("fault_engine")};
  // Declared after bridge_ because members are initialised in declaration order and this one calls
  // it.
  EngineContext* ctx_ = bridge_.createContext();
};

// The plain sliders from exposure to rotation all get different values, so a setter fed from the
// wrong field changes the expected text.
EditParams everyFieldSet() {
  EditParams p;
  p.exposure = 1, p.brightness = 2, p.contrast = 3, p.highlights = 4, p.shadows = 5, p.whites = 6;
  p.blacks = 7, p.temperature = 5000, p.tint = 9, p.saturation = 10, p.vibrance = 11;
  p.sharpeningAmount = 12, p.sharpeningRadius = 1.5, p.sharpeningThreshold = 14, p.luminanceNR = 15;
  p.colorNR = 16, p.clarity = 17, p.texture = 18, p.dehaze = 19, p.distortion = 20,
  p.caCorrection = 21;
  p.lensVignette = 22, p.defringe = 23, p.perspectiveH = 24, p.perspectiveV = 25, p.rotation = 26;
  // Opposite values, so that swapping the two flips would show.
  p.flipH = true, p.flipV = false;
  p.vignette = {-30, 40, 10};
  p.grain = {5, 30};
  // Only the red curve is edited. The other three channels keep their defaults and are therefore
  // expected as resets, not as point lists.
  p.toneCurve.red = CurveChannel({{0, 0}, {0.5, 0.6}, {1, 1}});
  // Each band gets its own triple, from 1, -1, 2 for band 0 to 8, -8, 16 for band 7, so neither a
  // mixed-up band nor a mixed-up component goes unnoticed. withColor returns the changed set,
  // hence the assignment.
  for (int band = 0; band < 8; ++band)
    p.hsl = p.hsl.withColor(kHslColors[band], {band + 1.0, -(band + 1.0), 2.0 * (band + 1)});
  // The last number, -20, is expected with zone 0 only; zone 1 is sent 0 in its place.
  p.splitToning = {{200, 30}, {40, 50}, -20};
  // These are the left, top, right and bottom edges, while the engine is given position and size:
  // 0.9 - 0.1 and 0.8 - 0.2 become the 0.8 and 0.6 expected below.
  p.crop = CropRect{0.1, 0.2, 0.9, 0.8};
  // The spaces in the name do no harm, as the log is split at line ends only.
  p.lensProfile = true, p.lensProfileLens = "Olympus M.Zuiko Digital 17mm f/1.8";
  return p;
}

TEST_F(ApplyParams, CallsEverySetterInTheFixedOrder) {
  QStringList expected = {"brumelin_set_exposure 1",
                          "brumelin_set_brightness 2",
                          "brumelin_set_contrast 3",
                          "brumelin_set_highlights 4",
                          "brumelin_set_shadows 5",
                          "brumelin_set_whites 6",
                          "brumelin_set_blacks 7",
                          "brumelin_set_temperature 5000",
                          "brumelin_set_tint 9",
                          "brumelin_set_saturation 10",
                          "brumelin_set_vibrance 11",
                          "brumelin_set_sharpening_amount 12",
                          "brumelin_set_sharpening_radius 1.5",
                          "brumelin_set_sharpening_threshold 14",
                          "brumelin_set_nr_luminance 15",
                          "brumelin_set_nr_color 16",
                          "brumelin_set_clarity 17",
                          "brumelin_set_texture 18",
                          "brumelin_set_dehaze 19",
                          "brumelin_set_distortion 20",
                          "brumelin_set_ca_correction 21",
                          "brumelin_set_lens_vignette 22",
                          "brumelin_set_defringe 23",
                          "brumelin_set_rotation 26",
                          "brumelin_set_perspective_h 24",
                          "brumelin_set_perspective_v 25",
                          "brumelin_set_flip_h 1",
                          "brumelin_set_flip_v 0",
                          "brumelin_set_crop 0.1 0.2 0.8 0.6",
                          "brumelin_set_vignette_amount -30",
                          "brumelin_set_vignette_midpoint 40",
                          "brumelin_set_vignette_roundness 10",
                          "brumelin_set_grain_amount 5",
                          "brumelin_set_grain_size 30",
                          "brumelin_reset_tone_curve 0",
                          "brumelin_set_tone_curve 1 3 0 0 0.5 0.6 1 1",
                          "brumelin_reset_tone_curve 2",
                          "brumelin_reset_tone_curve 3",
                          "brumelin_set_hsl 0 1 -1 2",
                          "brumelin_set_hsl 1 2 -2 4",
                          "brumelin_set_hsl 2 3 -3 6",
                          "brumelin_set_hsl 3 4 -4 8",
                          "brumelin_set_hsl 4 5 -5 10",
                          "brumelin_set_hsl 5 6 -6 12",
                          "brumelin_set_hsl 6 7 -7 14",
                          "brumelin_set_hsl 7 8 -8 16",
                          "brumelin_set_split_toning 0 200 30 -20",
                          "brumelin_set_split_toning 1 40 50 0",
                          "brumelin_set_lens_profile 1 Olympus M.Zuiko Digital 17mm f/1.8"};
  // Compares order and length as well as content, so a call that is moved, missing or extra fails
  // the test.
  EXPECT_THAT(callsFor(everyFieldSet()), ElementsAreArray(expected));
}

TEST_F(ApplyParams, DefaultsSendNoCropAndResetEveryCurve) {
  const QStringList calls = callsFor(EditParams::defaults());
  // As many calls as in the full list above: 29 up to the crop, 3 for the vignette, 2 for grain, 4
  // curves, 8 colour bands, 2 split-toning zones and the lens profile. Default values are sent,
  // not skipped.
  EXPECT_EQ(calls.size(), 49);
  // The absence of a crop is still sent, as four zeros.
  EXPECT_TRUE(calls.contains("brumelin_set_crop 0 0 0 0"));
  EXPECT_TRUE(calls.contains("brumelin_set_lens_profile 0 ")) << "off, the photo's own lens";
  EXPECT_TRUE(calls.contains("brumelin_set_temperature 6500"));
  // The order is left to the test above; here it is enough that each of the four channels is
  // reset.
  for (const char* reset : {"brumelin_reset_tone_curve 0", "brumelin_reset_tone_curve 1",
                            "brumelin_reset_tone_curve 2", "brumelin_reset_tone_curve 3"})
    EXPECT_TRUE(calls.contains(reset)) << reset;
}

TEST_F(ApplyParams, AutoEnhanceBecomesSettings) {
  bridge_.loadArw(ctx_, "photo", 2);
  const EditParams suggested = bridge_.autoEnhance(ctx_);  // the stand-in fills i / 4
  // The value divided by 0.25 is the index in the result array: brightness is 1, temperature 7 and
  // rotation 22. Quarters are exact in float and double, so no tolerance is needed.
  EXPECT_EQ(suggested.brightness, 0.25);
  EXPECT_EQ(suggested.temperature, 1.75);
  EXPECT_EQ(suggested.rotation, 5.5);
  // Asserted, because the next line dereferences the optional.
  ASSERT_TRUE(suggested.crop);
  // Indices 18 to 21 hold x, y, width and height, not edges, so the rectangle is built with
  // fromXYWH.
  EXPECT_EQ(*suggested.crop, CropRect::fromXYWH(4.5, 4.75, 5.0, 5.25));
}

}  // namespace
}  // namespace brumelin::app
