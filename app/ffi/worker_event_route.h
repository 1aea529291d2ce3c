// Carries worker events to the receiving object's thread as queued calls.
// Once disconnected, events already on their way and any later ones are
// dropped, so a worker that outlives its processor can never reach it.
#pragma once

#include <QObject>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "ffi/worker_protocol.h"

namespace brumelin::app {

class WorkerEventRoute : public std::enable_shared_from_this<WorkerEventRoute> {
 public:
  using Handler = std::function<void(WorkerEvent&)>;

  // The handler runs on the receiver's thread.
  WorkerEventRoute(QObject* receiver, Handler handler);

  // Any thread. False once disconnected: nobody will ever see the event.
  bool post(WorkerEvent event);
  // Any thread. The channel is closed on disconnection, so that a worker
  // its processor has let go of ends. False when already disconnected.
  bool attach(std::shared_ptr<CommandChannel> channel);
  // The receiver's thread.
  void disconnect();
  // Any thread. Whether the worker has posted its exit notice (its last act
  // before its thread ends, listened to or not) within `limit`.
  bool waitForWorkerEnd(std::chrono::milliseconds limit);

 private:
  void deliver(WorkerEvent& event);

  std::mutex mutex_;
  std::condition_variable ended_;
  bool workerEnded_ = false;
  QObject* receiver_;
  Handler handler_;
  std::shared_ptr<CommandChannel> channel_;
};

}  // namespace brumelin::app
