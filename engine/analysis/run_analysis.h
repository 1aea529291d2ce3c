// The shared frame of the automatic-adjustment exports: the loaded photo in,
// the outputs filled.
#pragma once

#include <cstdint>

#include "context.h"
#include "firewall.h"

namespace brumelin {

// `fill` receives the loaded photo (16-bit RGBA) and writes the outputs.
template <class Fill>
int32_t run_analysis(EngineContext* ctx, bool outputs_given, Fill&& fill) {
  return guarded_with_image(ctx, outputs_given, [&]() -> int32_t {
    fill(ctx->loaded_pixels());
    return BRUMELIN_OK;
  });
}

}  // namespace brumelin
