/*
 * Queues worker events to the receiver's thread, with one mutex guarding the receiver, the command
 * channel and the worker's ended flag.
 */
#include "ffi/worker_event_route.h"

namespace brumelin::app {

WorkerEventRoute::WorkerEventRoute(QObject* receiver, Handler handler)
    : receiver_(receiver), handler_(std::move(handler)) {}

bool WorkerEventRoute::post(WorkerEvent event) {
  std::lock_guard lock(mutex_);
  // Recorded before the receiver is tested, so waitForWorkerEnd still sees the exit after a
  // disconnect.
  if (std::holds_alternative<WorkerExit>(event)) {
    workerEnded_ = true;
    ended_.notify_all();
  }
  if (!receiver_) return false;
  // The captured shared pointer keeps the route alive until the queued call runs.
  QMetaObject::invokeMethod(
      receiver_,
      [self = shared_from_this(), event = std::move(event)]() mutable { self->deliver(event); },
      Qt::QueuedConnection);
  return true;
}

bool WorkerEventRoute::attach(std::shared_ptr<CommandChannel> channel) {
  std::lock_guard lock(mutex_);
  if (!receiver_) return false;
  channel_ = std::move(channel);
  return true;
}

void WorkerEventRoute::disconnect() {
  std::lock_guard lock(mutex_);
  receiver_ = nullptr;
  if (channel_) std::exchange(channel_, nullptr)->close();
}

bool WorkerEventRoute::waitForWorkerEnd(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  return ended_.wait_for(lock, limit, [this] { return workerEnded_; });
}

void WorkerEventRoute::deliver(WorkerEvent& event) {
  {
    std::lock_guard lock(mutex_);
    if (!receiver_) return;
  }
  // Runs unlocked, so the handler may call disconnect without deadlocking on mutex_.
  handler_(event);
}

}  // namespace brumelin::app
