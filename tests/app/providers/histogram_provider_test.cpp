/*
 * Drives the histogram holder with a source that the test answers by hand, so the test decides
 * when and how each request ends. With a preview open, refresh marks the state as computing and
 * makes a request; without one, it goes to the empty counts and asks for nothing. The tests cover
 * the four channels, a failed request, the chosen visibility and an answer that comes too late.
 */
#include "providers/histogram_provider.h"

#include <QPromise>
#include <memory>
#include <stdexcept>

#include "qt_test_support.h"

namespace brumelin::app {
namespace {

using testing::waitUntil;

// Stands in for the worker: each request waits until the test answers it.
class HistogramSource {
 public:
  bool hasPreview = true;
  std::vector<std::shared_ptr<QPromise<Histogram>>> pending;

  HistogramNotifier::PreviewCheck previewCheck() {
    // Both lambdas hold this pointer, so the source must outlive the notifier. The tests declare
    // the source first, and it is therefore destroyed last.
    return [this] { return hasPreview; };
  }
  HistogramNotifier::HistogramRequest request() {
    return [this] {
      auto promise = std::make_shared<QPromise<Histogram>>();
      promise->start();
      // The promise has to stay alive after the request returns, because destroying an unfinished
      // QPromise cancels its future.
      pending.push_back(promise);
      return promise->future();
    };
  }
  // Each channel gets a different count, 1 to 4, so swapped channels would show up.
  void answer(std::size_t index, quint32 level) {
    Histogram histogram;
    histogram.r[level] = 1;
    histogram.g[level] = 2;
    histogram.b[level] = 3;
    histogram.lum[level] = 4;
    pending.at(index)->addResult(histogram);
    pending.at(index)->finish();
  }
  void fail(std::size_t index) {
    pending.at(index)->setException(std::make_exception_ptr(std::runtime_error("worker dead")));
    pending.at(index)->finish();
  }
};

bool computed(HistogramNotifier& notifier) {
  return waitUntil(&notifier, &StateHolder::changed, [&] { return !notifier.state().isComputing; });
}

TEST(HistogramNotifierTest, PublishesTheEngineCountsPerChannel) {
  HistogramSource source;
  HistogramNotifier notifier(source.previewCheck(), source.request());
  EXPECT_EQ(notifier.state(), HistogramState::empty);
  notifier.refresh();
  EXPECT_TRUE(notifier.state().isComputing);
  source.answer(0, 200);
  ASSERT_TRUE(computed(notifier));
  const HistogramState& state = notifier.state();
  EXPECT_EQ(state.red[200], 1u);
  EXPECT_EQ(state.green[200], 2u);
  EXPECT_EQ(state.blue[200], 3u);
  EXPECT_EQ(state.luminance[200], 4u);
  EXPECT_EQ(state.luminance[199], 0u);
}

TEST(HistogramNotifierTest, FailedRequestKeepsThePreviousCounts) {
  HistogramSource source;
  HistogramNotifier notifier(source.previewCheck(), source.request());
  notifier.refresh();
  source.answer(0, 17);
  ASSERT_TRUE(computed(notifier));
  notifier.refresh();
  // Index 1 is the second refresh. Its failure must end the computing state and leave the count at
  // level 17 alone.
  source.fail(1);
  ASSERT_TRUE(computed(notifier));
  EXPECT_EQ(notifier.state().red[17], 1u);
}

TEST(HistogramNotifierTest, NoPreviewEmptiesButKeepsTheChosenVisibility) {
  HistogramSource source;
  HistogramNotifier notifier(source.previewCheck(), source.request());
  EXPECT_FALSE(notifier.toggleVisibility());
  notifier.refresh();
  source.answer(0, 5);
  ASSERT_TRUE(computed(notifier));
  source.hasPreview = false;
  notifier.refresh();
  EXPECT_EQ(notifier.state(), HistogramState::empty.copyWith({.isVisible = false}));
  EXPECT_EQ(source.pending.size(), 1u);
}

TEST(HistogramNotifierTest, AnAnswerOvertakenByANewerRefreshIsDropped) {
  HistogramSource source;
  HistogramNotifier notifier(source.previewCheck(), source.request());
  notifier.refresh();
  source.hasPreview = false;  // the photo closed while the engine was counting
  notifier.refresh();
  source.answer(0, 9);
  // Waiting for the computing flag would prove nothing, since the second refresh has already
  // cleared it. Running the events gives the late answer its chance to arrive and be dropped.
  QCoreApplication::processEvents();
  EXPECT_EQ(notifier.state(), HistogramState::empty);
}

}  // namespace
}  // namespace brumelin::app
