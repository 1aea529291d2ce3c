// brumelin_process, brumelin_get_preview (with the background-blur composite)
// and brumelin_get_histogram.
#include "render.h"

#include <algorithm>
#include <cstring>
#include <opencv2/imgproc.hpp>

#include "brumelin.h"
#include "firewall.h"
#include "lens/lens_profile.h"
#include "pipeline/develop.h"
#include "subject/background_blur.h"

namespace brumelin {

void develop(EngineContext& ctx) {
  // Resolved before the next line reads render_params(), so the develop step gets settings taken
  // after the profile is in place.
  resolve_lens_profile(ctx);
  develop_image(ctx.source, ctx.render_params(), ctx.developed);
}

void render(EngineContext& ctx) {
  develop(ctx);
  // Set only once develop has returned: if it throws, the flag keeps its earlier value.
  ctx.processed = true;
}

cv::Mat to_8bit(const cv::Mat& img16) {
  cv::Mat out;
  // 65535 / 257 is exactly 255, so full scale maps to full scale; 32768 gives 127.502 and rounds
  // to 128.
  img16.convertTo(out, CV_8U, 1.0 / 257.0);
  return out;
}

}  // namespace brumelin

using brumelin::guarded;
using brumelin::guarded_with_image;

extern "C" {

int32_t brumelin_process(EngineContext* ctx) {
  return guarded_with_image(ctx, true, [&]() -> int32_t {
    brumelin::render(*ctx);
    return BRUMELIN_OK;
  });
}

int32_t brumelin_get_preview(EngineContext* ctx, uint8_t* buffer, int32_t size) {
  return guarded_with_image(ctx, buffer != nullptr, [&]() -> int32_t {
    brumelin::render(*ctx);
    cv::Mat rgba = brumelin::to_8bit(ctx->developed);
    if (rgba.empty()) {
      ctx->fail("pipeline produced empty result");
      return BRUMELIN_ERR;
    }
    // The blur goes into the 8-bit copy alone, so ctx->developed, which the histogram counts,
    // stays unblurred.
    if (ctx->mask_valid && ctx->bg_blur > 0 && !ctx->mask.empty())
      brumelin::composite_background_blur(rgba, brumelin::mask_for_developed(*ctx, rgba.size()),
                                          ctx->bg_blur);
    const size_t needed = rgba.total() * 4;
    // The sign is tested first because a negative size cast to size_t would turn huge and pass.
    if (size < 0 || static_cast<size_t>(size) < needed) {
      ctx->fail("output buffer too small");
      return BRUMELIN_ERR;
    }
    if (rgba.isContinuous()) {
      std::memcpy(buffer, rgba.data, needed);
    } else {
      // Rows with padding are copied one by one, so the caller still gets tightly packed pixels.
      for (int y = 0; y < rgba.rows; ++y)
        std::memcpy(buffer + static_cast<size_t>(y) * rgba.cols * 4, rgba.ptr(y), rgba.cols * 4);
    }
    return BRUMELIN_OK;
  });
}

int32_t brumelin_get_histogram(EngineContext* ctx, uint32_t* red, uint32_t* green, uint32_t* blue,
                               uint32_t* luminance) {
  if (!ctx || !red || !green || !blue || !luminance) return BRUMELIN_ERR;
  return guarded(ctx, [&]() -> int32_t {
    // An image already marked processed is counted as it stands, without another render.
    if (!ctx->processed) {
      if (!brumelin::require_image(*ctx)) return BRUMELIN_ERR;
      brumelin::render(*ctx);
    }
    uint32_t* bins[] = {red, green, blue, luminance};
    // Each array must hold 256 counters; they are cleared after the render, so a failed one leaves
    // them untouched.
    for (uint32_t* b : bins) std::fill(b, b + 256, 0u);
    // Adding 0.5 before truncation rounds to the nearest bin, and the clamp keeps the index within
    // the 256 counters.
    auto bin = [](float v) { return std::clamp(static_cast<int>(v * 255.0f + 0.5f), 0, 255); };
    constexpr float kScale = 1.0f / 65535.0f;
    const cv::Mat& dev = ctx->developed;
    for (int y = 0; y < dev.rows; ++y) {
      const uint16_t* px = dev.ptr<uint16_t>(y);
      for (int x = 0; x < dev.cols; ++x, px += 4) {
        const float r = px[0] * kScale, g = px[1] * kScale, b = px[2] * kScale;
        ++red[bin(r)];
        ++green[bin(g)];
        ++blue[bin(b)];
        // Rec. 709 weights: pure full green gives 0.7152 x 255 + 0.5 = 182.876, bin 182.
        ++luminance[bin(0.2126f * r + 0.7152f * g + 0.0722f * b)];
      }
    }
    return BRUMELIN_OK;
  });
}

}  // extern "C"
