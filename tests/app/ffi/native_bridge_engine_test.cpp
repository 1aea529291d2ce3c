// The bridge against the real engine and real photos: settings reach the
// pipeline (seen in the renders), and what comes back is copied intact.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>

#include "engine_test_support.h"
#include "ffi/native_bridge.h"
#include "sample_photos.h"

namespace brumelin::app {
namespace {

// Calls NativeBridge directly, without a worker, on the library named by BRUMELIN_LIBRARY, and
// judges settings by the pixels they produce. The fixture initializes the bridge and creates a
// context for a test; most tests then load a raw file, and render() applies a full set of
// parameters before fetching the preview. Results depend on that order, since size and histogram
// describe the latest render. Thumbnails and hashes take a path instead of a context.
const QString kRaw = testing::samplePhoto("raw/generated/gen_kitchen_rggb_jpegpreview_gps.dng");

// Pixels are interleaved RGBA, so channel 0 to 3 is the starting offset and the step is 4. The
// cast to uint8_t matters where char is signed, as 255 would otherwise be added as -1. Two pixels
// with reds of 10 and 30 give 40 / 2 = 20.
double channelMean(const PreviewImage& preview, int channel) {
  double sum = 0;
  for (qsizetype i = channel; i < preview.pixels.size(); i += 4)
    sum += static_cast<uint8_t>(preview.pixels[i]);
  return sum / (static_cast<double>(preview.width) * preview.height);
}

TEST(EngineLibrary, BindsTheRealEngine) {
  EngineLibrary library(BRUMELIN_LIBRARY);
  // Compares the text, not the pointers; the expected string has to change together with the
  // engine's version.
  EXPECT_STREQ(library.exports().version(), "1.0.0");
}

class BridgeOnEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    bridge_.init();
    ctx_ = bridge_.createContext();
  }
  void TearDown() override { bridge_.destroyContext(ctx_); }

  // applyParams() replaces earlier settings, so rendering the defaults undoes whatever the
  // previous call set.
  PreviewImage render(const EditParams& params) {
    bridge_.applyParams(ctx_, params);
    return bridge_.getPreview(ctx_);
  }

  NativeBridge bridge_{BRUMELIN_LIBRARY};
  EngineContext* ctx_ = nullptr;
};

TEST_F(BridgeOnEngine, FailuresCarryTheEnginesText) {
  try {
    bridge_.getPreview(ctx_);
    FAIL();
  } catch (const BrumelinException& e) {
    // The text joins the export's name, its return code and the engine's last error; the worker
    // passes the same text on unchanged.
    EXPECT_EQ(e.message(), "brumelin_get_preview failed (rc=-1): no image loaded");
  }
  try {
    bridge_.loadArw(ctx_, "/nonexistent/photo.jpg", 4);
    FAIL();
  } catch (const BrumelinException& e) {
    EXPECT_EQ(e.message(),
              "brumelin_load_arw failed (rc=-1): OpenCV could not read: /nonexistent/photo.jpg");
  }
}

TEST_F(BridgeOnEngine, PreviewIsTheRenderedSizeInRgba) {
  bridge_.loadArw(ctx_, kRaw, 4);
  const PreviewImage preview = render(EditParams::defaults());
  EXPECT_EQ(preview.width, bridge_.getWidth(ctx_));
  EXPECT_EQ(preview.height, bridge_.getHeight(ctx_));
  // Rules out an empty picture, for which the size check would hold trivially and the mean would
  // be 0 / 0.
  ASSERT_GT(preview.width, 0);
  EXPECT_EQ(preview.pixels.size(), qsizetype{preview.width} * preview.height * 4);
  EXPECT_EQ(channelMean(preview, 3), 255.0);  // opaque
}

TEST_F(BridgeOnEngine, CropArrivesAsOriginAndSize) {
  bridge_.loadArw(ctx_, kRaw, 4);
  const PreviewImage full = render(EditParams::defaults());
  // The rectangle is given by its edges: 0.9 - 0.1 = 0.8 of the width and 0.8 - 0.2 = 0.6 of the
  // height. Passing the edges on as a size would give 0.9 and 0.8 instead. One pixel of tolerance
  // allows for rounding.
  const PreviewImage cropped =
      render(EditParams::defaults().copyWith({.crop = CropRect{0.1, 0.2, 0.9, 0.8}}));
  EXPECT_NEAR(cropped.width, full.width * 0.8, 1.0);
  EXPECT_NEAR(cropped.height, full.height * 0.6, 1.0);
  // The buffer for the next render was once sized from the cropped one.
  const PreviewImage uncropped = render(EditParams::defaults());
  EXPECT_EQ(uncropped.width, full.width);
  EXPECT_EQ(uncropped.height, full.height);
}

TEST_F(BridgeOnEngine, CurvesReachTheirChannelAndIdentityResetsThem) {
  bridge_.loadArw(ctx_, kRaw, 4);
  const PreviewImage plain = render(EditParams::defaults());
  CurvePoints curves;
  curves.red = CurveChannel({{0, 1}, {1, 1}});  // red forced to full
  const PreviewImage redFull = render(EditParams::defaults().copyWith({.toneCurve = curves}));
  EXPECT_EQ(channelMean(redFull, 0), 255.0);
  // Compared exactly, so a red curve that also touched green would show.
  EXPECT_EQ(channelMean(redFull, 1), channelMean(plain, 1));
  // Going back to the defaults must restore the very same bytes, or a curve has stayed behind in
  // the context.
  EXPECT_EQ(render(EditParams::defaults()).pixels, plain.pixels);
}

TEST_F(BridgeOnEngine, HistogramCountsEveryRenderedPixel) {
  bridge_.loadArw(ctx_, kRaw, 4);
  const PreviewImage preview = render(EditParams::defaults());
  const Histogram counts = bridge_.getHistogram(ctx_);
  // A pixel falls into one bin of each channel, so all four sums equal the pixel count; a lost or
  // shifted bin would break one of them.
  for (const auto* channel : {&counts.r, &counts.g, &counts.b, &counts.lum}) {
    quint64 total = 0;
    for (quint32 count : *channel) total += count;
    EXPECT_EQ(total, quint64(preview.width) * preview.height);
  }
}

TEST_F(BridgeOnEngine, ThumbnailsAreCopiedJpegOrNothing) {
  const std::optional<QByteArray> embedded = bridge_.extractThumbnail(kRaw);
  ASSERT_TRUE(embedded);
  // FF D8 is the marker that opens a JPEG stream.
  EXPECT_TRUE(embedded->startsWith("\xFF\xD8"));
  EXPECT_EQ(
      bridge_.extractThumbnail(testing::samplePhoto("raw/generated/gen_grbg_12bit_nopreview.dng")),
      std::nullopt);
  EXPECT_EQ(bridge_.extractThumbnail("/nonexistent/photo.jpg"), std::nullopt);
}

// A raw without a preview still gets a picture and a hash, from its pixels.
TEST_F(BridgeOnEngine, EveryRawThatDecodesGetsAPictureAndAHash) {
  const QString noPreview = testing::samplePhoto("raw/generated/gen_grbg_12bit_nopreview.dng");
  const std::optional<QByteArray> picture = bridge_.thumbnailOrDecode(noPreview, 256);
  ASSERT_TRUE(picture);
  // Without an embedded preview the picture is decoded and scaled so that its long edge is 256;
  // 256 x 192 keeps the 4:3 shape.
  EXPECT_EQ(QImage::fromData(*picture).size(), QSize(256, 192));
  EXPECT_TRUE(bridge_.computePHash(noPreview).has_value());
  // An embedded preview is returned byte for byte, so the 256 has no effect on it here.
  EXPECT_EQ(bridge_.thumbnailOrDecode(kRaw, 256), bridge_.extractThumbnail(kRaw));
  EXPECT_EQ(bridge_.thumbnailOrDecode("/nonexistent/photo.dng", 256), std::nullopt);
  EXPECT_EQ(bridge_.computePHash("/nonexistent/photo.dng"), std::nullopt);
}

}  // namespace
}  // namespace brumelin::app
