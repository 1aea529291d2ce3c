// The shared frame of the automatic-adjustment exports: argument checks, the
// "no image loaded" failure and the firewall.
#pragma once

#include <cstdint>

#include "context.h"
#include "firewall.h"

namespace brumelin {

// `fill` receives the loaded photo (16-bit RGBA) and writes the outputs.
template <class Fill>
int32_t run_analysis(EngineContext* ctx, bool outputs_given, Fill&& fill) {
  if (!ctx || !outputs_given) return -1;
  return guarded(ctx, [&]() -> int32_t {
    if (!ctx->has_image()) {
      ctx->fail("no image loaded");
      return -1;
    }
    fill(ctx->loaded_pixels());
    return 0;
  });
}

}  // namespace brumelin
