// Rendering the developed image and its 8-bit form.
#pragma once

#include <opencv2/core.hpp>

#include "context.h"

namespace brumelin {

// Runs the pipeline on the context's source into `developed` (with the lens
// profile resolved for its photo); `processed` is the caller's business.
void develop(EngineContext& ctx);

// develop, and marks the context processed.
void render(EngineContext& ctx);

// 16-bit developed image -> 8-bit, round(s / 257).
cv::Mat to_8bit(const cv::Mat& img16);

}  // namespace brumelin
