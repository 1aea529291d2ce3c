/*
 * Runs queued jobs on a bounded set of threads that are started as work arrives. post() and
 * serve() share the queue, the idle count and the stop flag under one mutex, while the jobs
 * themselves run outside it. The library is bound on the first job, and each job receives either
 * that one binding or the stored failure.
 */
#include "ffi/engine_pool.h"

#include <algorithm>

#include "ffi/isolate_processor.h"

#ifdef __linux__
#include <sched.h>
#endif

namespace brumelin::app {

int EnginePool::defaultThreadCount() {
  int processors = int(std::thread::hardware_concurrency());
#ifdef __linux__
  // A process limited to some processors (taskset, a container) gets as many.
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) processors = CPU_COUNT(&allowed);
#endif
  return std::clamp(processors, 1, kMaxThreads);
}

EnginePool::EnginePool(std::optional<QString> libraryPath, int threads)
    : libraryPath_(std::move(libraryPath)), threadCount_(std::clamp(threads, 1, kMaxThreads)) {}

EnginePool::~EnginePool() {
  std::deque<Task> waiting;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    waiting.swap(queue_);
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
  // Their futures end cancelled: the promises go without a result.
  waiting.clear();
}

void EnginePool::post(Task task) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    queue_.push_back(std::move(task));
    // A thread is added only when none is idle. With a limit of 4 and four busy threads, a fifth
    // job just waits in the queue.
    if (idle_ == 0 && int(threads_.size()) < threadCount_)
      threads_.emplace_back(&EnginePool::serve, this);
  }
  wake_.notify_one();
}

void EnginePool::serve() {
  for (;;) {
    Task task;
    {
      std::unique_lock lock(mutex_);
      ++idle_;
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      --idle_;
      if (stopping_) return;
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    std::exception_ptr failure;
    NativeBridge* bound = bridge(failure);
    task(bound, failure);
  }
}

NativeBridge* EnginePool::bridge(std::exception_ptr& failure) {
  // The failure is caught inside the call: an exception leaving call_once would keep the flag
  // unset, and the next job would try to bind again.
  std::call_once(bound_, [this] {
    try {
      bridge_ = libraryPath_ ? std::make_unique<NativeBridge>(*libraryPath_)
                             : std::make_unique<NativeBridge>();
    } catch (const std::exception& e) {
      bindFailure_ = std::make_exception_ptr(
          BrumelinException(engineStartFailure(QString::fromUtf8(e.what()))));
    }
  });
  failure = bindFailure_;
  return bridge_.get();
}

}  // namespace brumelin::app
