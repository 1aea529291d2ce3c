/*
 * Starts the bridge, then creates the context, and releases them in reverse order.
 */
#include "engine_session.h"

namespace brumelin::cli {

EngineSession::EngineSession() {
  bridge_.init();
  try {
    context_ = bridge_.createContext();
  } catch (...) {
    // A constructor that throws gets no destructor call, so init is undone here.
    bridge_.shutdown();
    throw;
  }
}

EngineSession::~EngineSession() {
  bridge_.destroyContext(context_);
  bridge_.shutdown();
}

}  // namespace brumelin::cli
