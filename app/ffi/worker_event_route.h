// Carries worker events to the receiving object's thread as queued calls.
// Once disconnected, events already on their way and any later ones are
// dropped, so a worker that outlives its processor can never reach it.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <mutex>

#include "ffi/worker_protocol.h"

namespace brumelin::app {

class WorkerEventRoute : public std::enable_shared_from_this<WorkerEventRoute> {
 public:
  using Handler = std::function<void(WorkerEvent)>;

  // The handler runs on the receiver's thread.
  WorkerEventRoute(QObject* receiver, Handler handler);

  // Any thread. False once disconnected: nobody will ever see the event.
  bool post(WorkerEvent event);
  // The receiver's thread.
  void disconnect();

 private:
  void deliver(WorkerEvent event);

  std::mutex mutex_;
  QObject* receiver_;
  Handler handler_;
};

}  // namespace brumelin::app
