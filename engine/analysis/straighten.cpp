// Straightening: the length-weighted tilt of the photo's near-horizontal
// straight edges, found by Canny and the probabilistic Hough transform.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <opencv2/imgproc.hpp>

#include "analysis/analysis.h"
#include "analysis/run_analysis.h"
#include "brumelin.h"

namespace brumelin {

namespace {

constexpr int kStraightenWidth = 800;
constexpr double kMaxTilt = 30.0;

cv::Mat edge_map(const cv::Mat& rgba16) {
  const cv::Mat small =
      prepare_analysis_image(rgba16, analysis_size_for_width(rgba16, kStraightenWidth));
  cv::Mat grey, edges;
  // Canny works on 8-bit input. The blur after this comes before edge detection so that noise does
  // not turn into short false edges.
  luminance_plane(small).convertTo(grey, CV_8U, 255.0);
  cv::GaussianBlur(grey, grey, cv::Size(5, 5), 0);
  cv::Canny(grey, edges, 50, 150, 3, false);
  return edges;
}

// Degrees in -90..90; positive descends to the right (y points down).
double segment_angle(const cv::Vec4i& s) {
  // A segment's end points may come in either order, so the angle is folded by half turns: one
  // running from (100, 10) to (0, 0) measures about -174.3 degrees and becomes 5.7.
  double angle = std::atan2(s[3] - s[1], s[2] - s[0]) * 180.0 / std::numbers::pi;
  while (angle > 90.0) angle -= 180.0;
  while (angle < -90.0) angle += 180.0;
  return angle;
}

}  // namespace

float straighten_angle(const cv::Mat& rgba16) {
  std::vector<cv::Vec4i> segments;
  // Steps of one pixel and one degree, at least 50 votes, segments of 50 pixels or more, and gaps
  // of up to 10 pixels bridged.
  cv::HoughLinesP(edge_map(rgba16), segments, 1, CV_PI / 180, 50, 50, 10);
  double weighted = 0, total_length = 0;
  for (const cv::Vec4i& s : segments) {
    const double angle = segment_angle(s);
    // Steeper lines, such as walls and trunks, say nothing about the horizon.
    if (std::abs(angle) > kMaxTilt) continue;
    const double length = std::hypot(s[2] - s[0], s[3] - s[1]);
    weighted += angle * length;
    total_length += length;
  }
  if (total_length <= 0) return 0.0f;
  // The sign turns against the tilt: 300 pixels at 2 degrees and 100 pixels at -1 average 1.25, so
  // the answer is -1.25.
  return static_cast<float>(std::clamp(-weighted / total_length, -45.0, 45.0));
}

}  // namespace brumelin

extern "C" int32_t brumelin_auto_straighten(EngineContext* ctx, float* degrees) {
  return brumelin::run_analysis(ctx, degrees != nullptr, [&](const cv::Mat& photo) {
    *degrees = brumelin::straighten_angle(photo);
  });
}
