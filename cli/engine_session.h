#pragma once
// The engine as one command uses it: the library bound, initialised, and one
// context, all released when the command ends. The tool calls the bridge
// directly, with no worker: a session is used by one thread at a time, and
// develop with several jobs gives each of its threads a session of its own.

#include "ffi/native_bridge.h"

namespace brumelin::cli {

class EngineSession {
 public:
  // Throws app::LibraryError or app::BrumelinException.
  EngineSession();
  ~EngineSession();
  EngineSession(const EngineSession&) = delete;
  EngineSession& operator=(const EngineSession&) = delete;

  app::NativeBridge& bridge() { return bridge_; }
  EngineContext* context() { return context_; }

 private:
  app::NativeBridge bridge_;
  EngineContext* context_ = nullptr;
};

}  // namespace brumelin::cli
