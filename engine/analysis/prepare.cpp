// The small float copies the analyses work on, their luminance and its histogram.
#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

#include "analysis/analysis.h"
#include "context.h"

namespace brumelin {

cv::Mat prepare_analysis_image(const cv::Mat& rgba16, cv::Size size) {
  cv::Mat small;
  cv::resize(rgba16, small, size, 0, 0, cv::INTER_LINEAR);
  if (small.type() != CV_16UC4) small = to_image_buffer(small);
  small.convertTo(small, CV_32F, 1.0 / 65535.0);
  return small;
}

cv::Size analysis_size_for_width(const cv::Mat& rgba16, int width) {
  // A panorama thin enough to round to no rows still gets one.
  return {width, std::max(rgba16.rows * width / rgba16.cols, 1)};
}

cv::Mat luminance_plane(const cv::Mat& rgba) {
  static const cv::Matx14f kWeights(0.2126f, 0.7152f, 0.0722f, 0.0f);
  cv::Mat luma;
  cv::transform(rgba, luma, kWeights);
  return luma;
}

LumaHistogram luminance_histogram(const cv::Mat& luma) {
  LumaHistogram hist{};
  for (int y = 0; y < luma.rows; ++y) {
    const float* v = luma.ptr<float>(y);
    for (int x = 0; x < luma.cols; ++x)
      ++hist[std::clamp(static_cast<int>(std::floor(v[x] * 255.0f + 0.5f)), 0, 255)];
  }
  return hist;
}

}  // namespace brumelin
