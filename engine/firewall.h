// Every export runs its body through guarded(): whatever a library throws
// becomes a result code and, when a context is at hand, its last error.
#pragma once

#include <cstdint>
#include <exception>
#include <new>
#include <opencv2/core.hpp>

#include "brumelin.h"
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
int32_t guarded(EngineContext* ctx, Body&& body, int32_t failure = BRUMELIN_ERR) noexcept {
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

// The one "is a photo loaded?" check of the exports that need one: false,
// with "no image loaded" as the context's last error, when none is.
inline bool require_image(EngineContext& ctx) {
  if (ctx.has_image()) return true;
  ctx.fail("no image loaded");
  return false;
}

// The frame of the exports that work on the loaded photo: a null context or a
// missing argument fails without a message, nothing loaded with one, and
// `body` runs inside the firewall.
template <class Body>
int32_t guarded_with_image(EngineContext* ctx, bool arguments_given, Body&& body) noexcept {
  if (!ctx || !arguments_given) return BRUMELIN_ERR;
  return guarded(ctx, [&]() -> int32_t {
    if (!require_image(*ctx)) return BRUMELIN_ERR;
    return body();
  });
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
