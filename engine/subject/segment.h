// Subject segmentation: a feathered 8-bit mask (255 = subject) of the loaded
// photo, found by GrabCut from a rectangle around a hint point.
#pragma once

#include <opencv2/core.hpp>
#include <optional>

namespace brumelin {

// GrabCut never sees more than this many pixels on the long edge.
constexpr int kSegmentLongEdge = 512;

// The initial rectangle on a working image of `size` around the hint (x, y),
// fractions of the frame; a negative value means the centre on that axis.
// May come out with no area (or a negative extent) for hints far outside.
cv::Rect grabcut_rect(cv::Size size, float x, float y);

// The feathered mask of a 16-bit RGBA photo, at the photo's size; nothing
// when GrabCut rejects the rectangle or the image.
std::optional<cv::Mat> segment_mask(const cv::Mat& rgba16, float x, float y);

// The developed 8-bit RGBA image as blue-green-red-alpha with `mask` as its
// alpha; `mask` must have the image's size.
cv::Mat subject_bgra(const cv::Mat& rgba8, const cv::Mat& mask);

}  // namespace brumelin
