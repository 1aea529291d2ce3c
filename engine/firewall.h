// Every export runs its body through guarded(): whatever a library throws
// becomes a result code and, when a context is at hand, its last error.
#pragma once

#include <cstdint>
#include <exception>
#include <new>
#include <opencv2/core.hpp>

#include "context.h"

namespace brumelin {

// Storing a message may itself allocate; a failure there must not escape.
inline void note_error(EngineContext* ctx, const char* message) noexcept {
  if (!ctx) return;
  try {
    ctx->last_error = message;
  } catch (...) {
  }
}

template <class Body>
int32_t guarded(EngineContext* ctx, Body&& body, int32_t failure = -1) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    note_error(ctx, "out of memory");
  } catch (const cv::Exception& e) {
    note_error(ctx, e.what());
  } catch (const std::exception& e) {
    note_error(ctx, e.what());
  } catch (...) {
    note_error(ctx, "unexpected internal error");
  }
  return failure;
}

// For exports that return nothing (setters, unload): swallow everything.
template <class Body>
void guarded_void(Body&& body) noexcept {
  try {
    body();
  } catch (...) {
  }
}

}  // namespace brumelin
