// Gaussian blur that uses every worker thread and still gives exactly the
// result of one whole-image call.
#pragma once

#include <opencv2/core.hpp>

namespace brumelin {

// cv::GaussianBlur with the default reflected border, run as horizontal
// strips in parallel. `ksize` and `sigma` mean what they mean to the library
// (a zero size is derived from sigma, a zero sigma from the size).
void gaussian_blur(const cv::Mat& src, cv::Mat& dst, cv::Size ksize, double sigma);

// A blur measured at the editing size, on a picture `scale` times as large.
// At scale 1 exactly gaussian_blur(src, dst, ksize, sigma). Otherwise a blur
// of the same reach: sigma times `scale` (a size-only kernel by the
// library's own sigma for that size), and a sigma that would need a kernel of
// hundreds of taps is blurred on an area-shrunk copy and enlarged again,
// which a blur that wide cannot tell apart.
void scaled_gaussian_blur(const cv::Mat& src, cv::Mat& dst, cv::Size ksize, double sigma,
                          double scale);

}  // namespace brumelin
