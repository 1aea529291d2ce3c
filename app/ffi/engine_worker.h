// The engine worker: one thread that owns a NativeBridge and the single
// engine context, and executes commands strictly one at a time in arrival
// order. It talks to the UI thread only through its event route.
#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "ffi/worker_event_route.h"

namespace brumelin::app {

struct WorkerSetup {
  std::optional<QString> libraryPath;  // absent: the usual library search
  std::shared_ptr<WorkerEventRoute> route;
};

// Thread entry. Answers with one handshake, serves commands until shutdown
// or until its channel is closed, and posts WorkerExit however it ends.
void workerEntryPoint(WorkerSetup setup);

}  // namespace brumelin::app
