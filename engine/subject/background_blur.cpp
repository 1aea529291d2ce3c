// The preview's background blur: the photo blended towards its Gaussian blur
// wherever the subject mask, moved as the photo was developed, is low.
#include "subject/background_blur.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "pipeline/geometry.h"

namespace brumelin {

int blur_kernel_size(float strength) {
  const int k = static_cast<int>(strength / 100.0f * 61.0f) | 1;
  return std::clamp(k, 3, 61);
}

namespace {

cv::Mat resized_to(const cv::Mat& plane, cv::Size size) {
  if (plane.size() == size) return plane;
  cv::Mat out;
  cv::resize(plane, out, size, 0, 0, cv::INTER_LINEAR);
  return out;
}

}  // namespace

cv::Mat mask_for_developed(const EngineContext& ctx, cv::Size developed_size) {
  // The mask is drawn on the loaded frame. Stretching it over a cropped,
  // flipped or warped result would leave the sharp region beside the subject,
  // so it takes the same pixel-moving steps as the photo. Only a mask kept
  // from another photo of a different size is scaled, as a last resort.
  cv::Mat mask = ctx.source.empty() ? ctx.mask : resized_to(ctx.mask, ctx.source.size());
  return resized_to(move_like_develop(mask, ctx.params), developed_size);
}

void composite_background_blur(cv::Mat& rgba8, const cv::Mat& mask, float strength) {
  const int k = blur_kernel_size(strength);
  cv::Mat blurred;
  cv::GaussianBlur(rgba8, blurred, cv::Size(k, k), 0, 0);
  cv::Mat m, m4, p, b;
  mask.convertTo(m, CV_32F, 1.0 / 255.0);
  cv::merge(std::vector<cv::Mat>{m, m, m, m}, m4);
  rgba8.convertTo(p, CV_32F);
  blurred.convertTo(b, CV_32F);
  cv::Mat inverse = cv::Scalar::all(1.0) - m4;
  cv::Mat blended = p.mul(m4) + b.mul(inverse);
  blended.convertTo(rgba8, CV_8U);
}

}  // namespace brumelin
