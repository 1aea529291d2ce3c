// The bridge's marshalling and error texts, observed on the stand-in engine
// that records every call it receives.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine_test_support.h"
#include "ffi/native_bridge.h"

namespace brumelin::app {
namespace {

using ::testing::ElementsAre;
using testing::FaultControls;
using testing::faultLibrary;

class BridgeOnStandIn : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx_ = bridge_.createContext();
    controls_.takeCalls();
  }
  void TearDown() override { bridge_.destroyContext(ctx_); }

  QString failureOf(const std::function<void()>& operation) {
    try {
      operation();
    } catch (const BrumelinException& e) {
      return e.message();
    }
    return "<no error>";
  }

  NativeBridge bridge_{faultLibrary("fault_engine")};
  FaultControls controls_{faultLibrary("fault_engine")};
  EngineContext* ctx_ = nullptr;
};

TEST_F(BridgeOnStandIn, FailedCallsCarryTheExportNameCodeAndLastError) {
  // The path "fail" makes the load return -7, and the message is built from the export name, that
  // code and the engine's last error.
  EXPECT_EQ(failureOf([&] { bridge_.loadArw(ctx_, "fail", 4); }),
            "brumelin_load_arw failed (rc=-7): cannot read fail");
  EXPECT_EQ(failureOf([&] { bridge_.loadFullResolution(ctx_, "fail"); }),
            "brumelin_load_full_resolution failed (rc=-7): cannot read fail");
  EXPECT_EQ(failureOf([&] { bridge_.getHistogram(ctx_); }),
            "brumelin_get_histogram failed (rc=-1): no image loaded");
  EXPECT_EQ(failureOf([&] { bridge_.exportSubjectPng(ctx_, "fail"); }),
            "brumelin_export_subject_png failed (rc=-2): failed to write PNG");
}

TEST_F(BridgeOnStandIn, PathsTravelAsUtf8) {
  // The accented letter takes two bytes in UTF-8 and one in Latin-1, so a wrong encoding would
  // change the recorded path.
  bridge_.loadArw(ctx_, QStringLiteral("/tmp/caf\u00e9.arw"), 4);
  EXPECT_THAT(controls_.takeCalls(),
              ElementsAre(QStringLiteral("brumelin_load_arw /tmp/caf\u00e9.arw 4")));
}

TEST_F(BridgeOnStandIn, PreviewOfAnEmptyContextReportsTheEnginesReason) {
  EXPECT_EQ(failureOf([&] { bridge_.getPreview(ctx_); }),
            "brumelin_get_preview failed (rc=-1): no image loaded");
}

TEST_F(BridgeOnStandIn, PreviewUsesASquareBufferAndCopiesTheRenderedSize) {
  bridge_.loadArw(ctx_, "photo", 2);
  controls_.takeCalls();
  const PreviewImage preview = bridge_.getPreview(ctx_);
  // The picture is 4 x 3, but the buffer is sized for a square on the longer edge: 4 x 4 x 4 bytes
  // = 64.
  EXPECT_THAT(controls_.takeCalls(), ElementsAre("brumelin_get_preview 64"));
  EXPECT_EQ(preview.width, 4);
  EXPECT_EQ(preview.height, 3);
  // Only the rendered part is kept: 4 x 3 x 4 = 48 bytes, which count up from 0, so a shifted or
  // reordered copy would show at once.
  ASSERT_EQ(preview.pixels.size(), 48);
  for (int i = 0; i < 48; ++i) EXPECT_EQ(static_cast<uint8_t>(preview.pixels[i]), i);
}

TEST_F(BridgeOnStandIn, HistogramKeepsTheChannelOrder) {
  bridge_.loadArw(ctx_, "photo", 2);
  const Histogram counts = bridge_.getHistogram(ctx_);
  // Channels hold the bin number times 1, 2, 3 and 4, so swapped channels can't pass: bin 10 gives
  // 10, 20 and 30, and bin 255 of lum gives 1020.
  EXPECT_EQ(counts.r[10], 10u);
  EXPECT_EQ(counts.g[10], 20u);
  EXPECT_EQ(counts.b[10], 30u);
  EXPECT_EQ(counts.lum[255], 1020u);
}

TEST_F(BridgeOnStandIn, AutomaticResultsComeFromTheirOutParameters) {
  bridge_.loadArw(ctx_, "photo", 2);
  const WhiteBalance balance = bridge_.autoWhiteBalance(ctx_);
  // The values differ from one another, so exchanged out-parameters would be noticed.
  EXPECT_EQ(balance.kelvin, 5100);
  EXPECT_EQ(balance.tint, -3);
  EXPECT_FLOAT_EQ(bridge_.autoExposure(ctx_), 0.5);
  EXPECT_FLOAT_EQ(bridge_.autoStraighten(ctx_), -1.5);
  const AutoCropBox crop = bridge_.autoCrop(ctx_);
  // Compared as floats, since 0.1 as a float is not equal to the double 0.1.
  EXPECT_FLOAT_EQ(crop.x, 0.1);
  EXPECT_FLOAT_EQ(crop.y, 0.2);
  EXPECT_FLOAT_EQ(crop.w, 0.3);
  EXPECT_FLOAT_EQ(crop.h, 0.4);
}

TEST_F(BridgeOnStandIn, SegmentationHasNoSeedPoint) {
  bridge_.loadArw(ctx_, "photo", 2);
  controls_.takeCalls();
  bridge_.segmentSubject(ctx_);
  bridge_.setBgBlur(ctx_, 42.0);
  // The seed is passed as -1 -1, because the bridge's call takes no point from the user.
  EXPECT_THAT(controls_.takeCalls(),
              ElementsAre("brumelin_segment_subject -1 -1", "brumelin_set_bg_blur 42"));
}

// Path → the thumbnail the bridge returns, and whether the engine's block
// was handed back.
struct ThumbnailCase {
  const char* path;
  std::optional<QByteArray> expected;
  // Separates cases with the same visible result: "none" and "empty" both give no thumbnail, but
  // "empty" came with a block that has to be freed.
  bool released;
};

// WithParamInterface adds the parameter alone; TestWithParam would bring in a second Test base
// beside the fixture's.
class ThumbnailOwnership : public BridgeOnStandIn,
                           public ::testing::WithParamInterface<ThumbnailCase> {};

TEST_P(ThumbnailOwnership, CopiesTheBlockAndReturnsItToTheEngine) {
  const ThumbnailCase& c = GetParam();
  EXPECT_EQ(bridge_.extractThumbnail(c.path), c.expected);
  // Read after the extraction, so it shows whether the bridge freed the block in that call. A
  // missing free would be a leak, and a free in the "none" case would concern a block that was
  // never given.
  EXPECT_EQ(controls_.takeCalls().contains("brumelin_free_thumb"), c.released);
}

INSTANTIATE_TEST_SUITE_P(
    Results, ThumbnailOwnership,
    ::testing::Values(ThumbnailCase{"thumb-bytes", QByteArray("thumb-bytes"), true},
                      ThumbnailCase{"none", std::nullopt, false},  // 0 with no block
                      ThumbnailCase{"empty", std::nullopt,
                                    true},  // 0 with an empty block: not leaked
                      ThumbnailCase{"fail", std::nullopt, false}));

// Values the record can't vouch for become empty optionals, except the orientation, which falls
// back to normal.
TEST_F(BridgeOnStandIn, ExifRecordIsDecodedByOffset) {
  bridge_.loadArw(ctx_, "photo", 2);
  const ImageMetadata m = bridge_.getExif(ctx_);
  EXPECT_EQ(m.cameraMake, QStringLiteral("Fault\u00e9"));  // bytes are Latin-1
  EXPECT_EQ(m.cameraModel, QString(64, 'M'));              // a full field without NUL
  EXPECT_EQ(m.lens, std::nullopt);
  EXPECT_FLOAT_EQ(*m.focalLength, 12.5);
  EXPECT_FLOAT_EQ(*m.aperture, 2.8);
  EXPECT_EQ(m.shutterSpeed, std::nullopt);  // not positive
  EXPECT_EQ(m.iso, std::nullopt);           // 0
  EXPECT_EQ(m.dateTime, QStringLiteral("2024:01:02 03:04:05"));
  EXPECT_EQ(m.imageWidth, 4);
  EXPECT_EQ(m.imageHeight, 3);
  EXPECT_EQ(m.orientation, ExifOrientation::normal);  // 9 is no orientation
  EXPECT_EQ(m.gps, std::nullopt);                     // longitude NaN
}

// Format → the colour space and the long edge, then the export call and its arguments;
// "Export" names failures.
TEST_F(BridgeOnStandIn, ExportPicksTheEncoderAndTheMetadataFlag) {
  ExportConfig jpeg;
  jpeg.quality = 85;
  // Sets the colour space and strips the metadata, which turns the calls for b.tif into colour
  // space 1 and a last argument of 0.
  ExportConfig tiff = jpeg.copyWith({.format = ExportFormat::tiff,
                                     .colorSpace = ExportColorSpace::adobeRGB,
                                     .exifHandling = ExifHandling::strip});
  ExportConfig png =
      jpeg.copyWith({.format = ExportFormat::png, .size = ExportSize::longEdge, .longEdge = 1600});
  // The long edge is filled in but the size is full, so it must be ignored: d.jpg is expected with
  // a long edge of 0.
  ExportConfig full = jpeg.copyWith({.size = ExportSize::full, .longEdge = 1600});
  bridge_.exportImage(ctx_, "a.jpg", jpeg);
  bridge_.exportImage(ctx_, "b.tif", tiff);
  bridge_.exportImage(ctx_, "c.png", png);
  bridge_.exportImage(ctx_, "d.jpg", full);
  // Colour space and long edge are set again before each export because the context keeps them:
  // without that, the 1600 set for c.png would still apply to d.jpg.
  EXPECT_THAT(
      controls_.takeCalls(),
      ElementsAre("brumelin_set_output_colour_space 0", "brumelin_set_output_long_edge 0",
                  "brumelin_export_jpeg a.jpg 85 1 1", "brumelin_set_output_colour_space 1",
                  "brumelin_set_output_long_edge 0", "brumelin_export_tiff b.tif 1 0",
                  "brumelin_set_output_colour_space 0", "brumelin_set_output_long_edge 1600",
                  "brumelin_export_png c.png 16 1", "brumelin_set_output_colour_space 0",
                  "brumelin_set_output_long_edge 0", "brumelin_export_jpeg d.jpg 85 1 1"));
  // Export failures start with "Export" instead of the name of the engine function, unlike the
  // other calls.
  EXPECT_EQ(failureOf([&] { bridge_.exportImage(ctx_, "fail", png); }),
            "Export failed (rc=-3): PNG write failed");
}

TEST_F(BridgeOnStandIn, PerceptualHashIsNothingOnFailure) {
  EXPECT_EQ(bridge_.computePHash("photo"), 0xFEDCBA9876543210ull);
  // A failed hash is an empty optional, not an exception, so a caller has to test for it.
  EXPECT_EQ(bridge_.computePHash("fail"), std::nullopt);
  EXPECT_EQ(bridge_.computeHashAndSharpness("photo"),
            (HashAndSharpness{0xFEDCBA9876543210ull, 42.5}));
  EXPECT_EQ(bridge_.computeHashAndSharpness("fail"), std::nullopt);
}

TEST(BridgeStartUp, InitAndContextFailuresHaveTheirOwnTexts) {
  NativeBridge failingInit(faultLibrary("fault_init_fails"));
  try {
    failingInit.init();
    FAIL();
  } catch (const BrumelinException& e) {
    // No last error follows the code here, and message() lacks the class name that what() puts in
    // front.
    EXPECT_EQ(e.message(), "brumelin_init failed (rc=-3)");
    EXPECT_STREQ(e.what(), "BrumelinException: brumelin_init failed (rc=-3)");
  }
  NativeBridge noContext(faultLibrary("fault_no_context"));
  // The inner handler checks the text and rethrows, so EXPECT_THROW still sees the exception and
  // fails if none was thrown.
  EXPECT_THROW(
      {
        try {
          noContext.createContext();
        } catch (const BrumelinException& e) {
          EXPECT_EQ(e.toString(), "BrumelinException: brumelin_create_context returned null");
          throw;
        }
      },
      BrumelinException);
}

}  // namespace
}  // namespace brumelin::app
