// The automatic adjustments: suggestions computed from the photo as loaded,
// on small fixed-size copies so the cost does not grow with the photo.
#pragma once

#include <array>
#include <cstdint>
#include <opencv2/core.hpp>

namespace brumelin {

using LumaHistogram = std::array<uint32_t, 256>;
using AutoEnhanceResult = std::array<float, 32>;

// prepare.cpp
// The 16-bit RGBA photo resized (bilinear) to `size`, as float RGBA 0..1.
cv::Mat prepare_analysis_image(const cv::Mat& rgba16, cv::Size size);
// `width` wide, rows·width/cols high (at least one row).
cv::Size analysis_size_for_width(const cv::Mat& rgba16, int width);
// Y = 0.2126 R + 0.7152 G + 0.0722 B of a float RGBA image, one float plane.
cv::Mat luminance_plane(const cv::Mat& rgba);
// Y counted into bin floor(v·255 + 0.5), limited to 0..255.
LumaHistogram luminance_histogram(const cv::Mat& luma);

// exposure.cpp
// Stops that move the histogram's median toward 0.45 by 35 %, in -0.25..1.
float median_exposure(const LumaHistogram& hist);
struct Moments {
  double mean;
  double deviation;
};
Moments histogram_moments(const LumaHistogram& hist);
float auto_exposure(const cv::Mat& rgba16);

// enhance.cpp
AutoEnhanceResult analyze_image(const cv::Mat& rgba16);

// straighten.cpp
// Degrees to rotate by so the near-horizontal lines become level; 0 without lines.
float straighten_angle(const cv::Mat& rgba16);

// crop.cpp
struct CropFractions {
  float x = 0, y = 0, width = 1, height = 1;
};
CropFractions find_best_crop(const cv::Mat& rgba, float aspect, float margin);
cv::Mat spectral_residual_saliency(const cv::Mat& luma);
cv::Mat gradient_magnitude_map(const cv::Mat& luma);
// Sums of a float plane over rectangles in constant time.
class BoxSums {
 public:
  explicit BoxSums(const cv::Mat& plane);
  double sum(cv::Rect r) const;
  cv::Size size() const { return size_; }

 private:
  cv::Mat integral_;
  cv::Size size_;
};
// Saliency around the four rule-of-thirds points of the window (x, y, w, h).
double thirds_score(const BoxSums& saliency, int x, int y, int w, int h);
CropFractions auto_crop(const cv::Mat& rgba16);

}  // namespace brumelin
