#pragma once
// Engine calls that need no context (thumbnails, perceptual hashes) on a
// small pool of threads of their own, one per processor up to a bound, so
// that a folder's thumbnails use the whole machine and never wait behind the
// editor's work on the worker. Each thread calls the engine through one
// binding of the library, made on first use; the raw decoder program the
// engine starts for a thread is that thread's own. Jobs run in queue order;
// one put first goes ahead of every job still waiting.

#include <QFuture>
#include <QPromise>
#include <QString>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "ffi/native_bridge.h"

namespace brumelin::app {

class EnginePool {
 public:
  static constexpr int kMaxThreads = 8;
  // The processors this process may run on, at most kMaxThreads.
  static int defaultThreadCount();

  explicit EnginePool(std::optional<QString> libraryPath = std::nullopt,
                      int threads = defaultThreadCount());
  // Jobs still waiting are cancelled; those running finish first.
  ~EnginePool();
  EnginePool(const EnginePool&) = delete;
  EnginePool& operator=(const EnginePool&) = delete;

  int threadCount() const { return threadCount_; }

  // Runs `job` on a pool thread. The future fails with the binding's error
  // when the library cannot be bound, and with whatever the job throws.
  template <class T>
  QFuture<T> run(std::function<T(NativeBridge&)> job);

 private:
  using Task = std::function<void(NativeBridge*, std::exception_ptr)>;
  void post(Task task);
  void serve();
  // The binding, made once by whichever thread gets there first.
  NativeBridge* bridge(std::exception_ptr& failure);

  const std::optional<QString> libraryPath_;
  const int threadCount_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Task> queue_;
  std::vector<std::thread> threads_;  // started as jobs arrive
  int idle_ = 0;
  bool stopping_ = false;
  std::once_flag bound_;
  std::unique_ptr<NativeBridge> bridge_;
  std::exception_ptr bindFailure_;
};

template <class T>
QFuture<T> EnginePool::run(std::function<T(NativeBridge&)> job) {
  auto promise = std::make_shared<QPromise<T>>();
  promise->start();
  QFuture<T> future = promise->future();
  post([promise, job = std::move(job)](NativeBridge* bridge, std::exception_ptr failure) {
    try {
      if (!bridge) std::rethrow_exception(failure);
      if constexpr (std::is_void_v<T>)
        job(*bridge);
      else
        promise->addResult(job(*bridge));
    } catch (...) {
      promise->setException(std::current_exception());
    }
    promise->finish();
  });
  return future;
}

}  // namespace brumelin::app
