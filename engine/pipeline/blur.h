// Gaussian blur that uses every worker thread and still gives exactly the
// result of one whole-image call.
#pragma once

#include <opencv2/core.hpp>

namespace brumelin {

// cv::GaussianBlur with the default reflected border, run as horizontal
// strips in parallel. `ksize` and `sigma` mean what they mean to the library
// (a zero size is derived from sigma, a zero sigma from the size).
void gaussian_blur(const cv::Mat& src, cv::Mat& dst, cv::Size ksize, double sigma);

}  // namespace brumelin
