// The pool of context-free engine calls: jobs in queue order on threads of
// its own, one put first ahead of every waiting one, waiting ones cancelled
// when the pool goes, and a library that cannot be bound failing each job.
#include "ffi/engine_pool.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "engine_test_support.h"
#include "qt_test_support.h"

namespace brumelin::app {
namespace {

using testing::failureOf;
using testing::FaultControls;
using testing::faultLibrary;
using testing::waitFor;

class EnginePoolTest : public ::testing::Test {
 protected:
  // A job that notes its name when it runs on a pool thread.
  std::function<int(NativeBridge&)> noting(const char* name) {
    return [this, name](NativeBridge&) {
      std::lock_guard lock(mutex_);
      ran_.push_back(name);
      return 0;
    };
  }
  std::vector<std::string> ran() {
    std::lock_guard lock(mutex_);
    return ran_;
  }

  FaultControls controls_{faultLibrary("fault_engine")};
  std::mutex mutex_;
  std::vector<std::string> ran_;
};

TEST_F(EnginePoolTest, WaitingJobsAreCancelledWhenThePoolGoes) {
  controls_.hold();
  QFuture<int> waiting;
  QFuture<std::optional<QByteArray>> running;
  std::thread letGo;
  {
    EnginePool pool(faultLibrary("fault_engine"), 1);
    running = pool.run<std::optional<QByteArray>>(
        [](NativeBridge& engine) { return engine.extractThumbnail("hang"); });
    waiting = pool.run(noting("never"));
    // The running job is let go while the pool waits for its thread.
    letGo = std::thread([this] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      controls_.release();
    });
  }
  letGo.join();
  EXPECT_TRUE(running.isFinished());
  EXPECT_TRUE(waiting.isCanceled());
  EXPECT_TRUE(ran().empty());
}

TEST_F(EnginePoolTest, ALibraryThatCannotBeBoundFailsEveryJobSayingWhy) {
  EnginePool pool(faultLibrary("fault_missing_brumelin_phash"), 2);
  for (int i = 0; i < 3; ++i) {
    const QString failure = failureOf(pool.run(noting("never")));
    EXPECT_THAT(failure.toStdString(), ::testing::StartsWith("Image engine failed to start: "));
    EXPECT_THAT(failure.toStdString(), ::testing::HasSubstr("brumelin_phash"));
  }
  EXPECT_TRUE(ran().empty());
}

}  // namespace
}  // namespace brumelin::app
