// The worker with the real engine and a real photo.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine_test_support.h"
#include "ffi/isolate_processor.h"
#include "sample_photos.h"

namespace brumelin::app {
namespace {

using testing::failureOf;
using testing::waitFor;

// Runs an IsolateProcessor on the library named by BRUMELIN_LIBRARY and checks the replies, their
// order and the engine's error texts. The fixture starts a fresh processor for a test and waits
// for dispose() afterwards. An image must be loaded before a preview or histogram can be had, and
// the histogram describes the preview rendered before it.
const QString kRaw = testing::samplePhoto("raw/generated/gen_kitchen_rggb_jpegpreview_gps.dng");

class ProcessorOnEngine : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(failureOf(processor_.initialize()), "<no error>"); }
  void TearDown() override { EXPECT_TRUE(waitFor(processor_.dispose())); }

  IsolateProcessor processor_{BRUMELIN_LIBRARY};
};

TEST_F(ProcessorOnEngine, PreviewAndHistogramSentBackToBackAreBothAnsweredInOrder) {
  ASSERT_EQ(failureOf(processor_.loadImage(kRaw, 4)), "<no error>");
  QStringList answered;
  QFuture<PreviewImage> preview =
      processor_.getPreview(EditParams::defaults().copyWith({.exposure = 0.5}));
  QFuture<Histogram> histogram = processor_.getHistogram();
  preview.then(&processor_, [&answered](const PreviewImage&) { answered << "preview"; });
  histogram.then(&processor_, [&answered](const Histogram&) { answered << "histogram"; });
  // Only the second reply is waited for; the preview must have finished by then, which is half of
  // the ordering check.
  ASSERT_TRUE(waitFor(histogram));
  ASSERT_TRUE(preview.isFinished());
  // The continuations are bound to processor_, so they need a turn of its thread's event loop
  // before the list is compared.
  QCoreApplication::processEvents();
  EXPECT_EQ(answered, QStringList({"preview", "histogram"}));
  // The histogram describes the preview just rendered.
  quint64 total = 0;
  for (quint32 count : histogram.result().lum) total += count;
  EXPECT_EQ(total, quint64(preview.result().width) * preview.result().height);
}

TEST_F(ProcessorOnEngine, EngineFailuresLeaveTheWorkerServing) {
  EXPECT_EQ(failureOf(processor_.loadImage("/nonexistent/photo.jpg")),
            "brumelin_load_arw failed (rc=-1): OpenCV could not read: /nonexistent/photo.jpg");
  // The failed load left no image behind, yet the worker still answers with the engine's own
  // reason.
  EXPECT_EQ(failureOf(processor_.getPreview()),
            "brumelin_get_preview failed (rc=-1): no image loaded");
  ASSERT_EQ(failureOf(processor_.loadImage(kRaw, 4)), "<no error>");
  const PreviewImage preview = testing::resultOf(processor_.getPreview());
  EXPECT_GT(preview.width, 0);
  EXPECT_FALSE(processor_.deadMessage());
}

}  // namespace
}  // namespace brumelin::app
