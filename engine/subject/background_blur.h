// The background blur composite of the preview and the mask it follows.
#pragma once

#include <opencv2/core.hpp>

#include "context.h"

namespace brumelin {

// Kernel size of the background blur for a strength of 0..100.
int blur_kernel_size(float strength);

// Blends `rgba8` towards its blur where `mask` (8-bit, 255 = subject) is low.
void composite_background_blur(cv::Mat& rgba8, const cv::Mat& mask, float strength);

// The mask as it sits on the developed frame.
cv::Mat mask_for_developed(const EngineContext& ctx, cv::Size developed_size);

}  // namespace brumelin
