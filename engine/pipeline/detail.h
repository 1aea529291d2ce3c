// Pieces of the detail stages that are worth checking on their own.
#pragma once

#include <opencv2/core.hpp>

namespace brumelin {

// Side of the square dark-channel patch for an image of this width.
int dehaze_patch_size(int width);

// Per-pixel minimum of red, green and blue, then a patch x patch minimum
// filter whose border never wins.
cv::Mat dark_channel(cv::Mat& img, int patch);

// Mean of the largest 0.1 % (at least one) of the dark-channel values, at
// least 0.01.
float atmospheric_light(const cv::Mat& dark);

// Square Gaussian kernel sides of the two noise-reduction halves.
int nr_luminance_kernel(float nr_luminance);
int nr_color_kernel(float nr_color);

}  // namespace brumelin
