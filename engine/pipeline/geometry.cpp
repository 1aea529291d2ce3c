// Geometry: mirrors, rotates and keystone-corrects the picture inside its own
// frame, then crops it; the only stage that may change the image size.
#include "pipeline/geometry.h"

#include <cmath>
#include <opencv2/imgproc.hpp>
#include <optional>

#include "pipeline/stages.h"

namespace brumelin {

namespace {

// Warps fill uncovered areas by reflection so that alpha, which is 1.0
// everywhere, never sees a constant border.
constexpr int kWarpBorder = cv::BORDER_REFLECT;
constexpr int kMinCropSide = 11;

void rotate(const cv::Mat& img, cv::Mat& out, float degrees) {
  const cv::Point2f centre(img.cols * 0.5f, img.rows * 0.5f);
  cv::warpAffine(img, out, cv::getRotationMatrix2D(centre, degrees, 1.0), img.size(),
                 cv::INTER_LINEAR, kWarpBorder);
}

void correct_perspective(const cv::Mat& img, cv::Mat& out, float perspective_h,
                         float perspective_v) {
  const float w = static_cast<float>(img.cols);
  const float h = static_cast<float>(img.rows);
  const float ph = perspective_h / 100.0f * 0.15f;
  const float pv = perspective_v / 100.0f * 0.15f;
  const cv::Point2f from[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  const cv::Point2f to[4] = {
      {w * ph, h * pv}, {w - w * ph, h * pv}, {w + w * ph, h - h * pv}, {-w * ph, h - h * pv}};
  cv::warpPerspective(img, out, cv::getPerspectiveTransform(from, to, cv::DECOMP_LU), img.size(),
                      cv::INTER_LINEAR, kWarpBorder);
}

// The warps cannot work in place, so they alternate between two buffers. A
// fresh full-size buffer costs more in page faults than a warp's arithmetic,
// so the input's own buffer is reused when the caller allows it.
class FrameBuffers {
 public:
  FrameBuffers(const cv::Mat& input, bool may_overwrite_input)
      : current_(input), owned_(may_overwrite_input) {}

  // Both mirrors at once are one pass of the library's flip, which also
  // works in place (it swaps pixel pairs).
  void flip(bool horizontal, bool vertical) {
    const int code = horizontal && vertical ? -1 : (horizontal ? 1 : 0);
    if (owned_)
      cv::flip(current_, current_, code);
    else
      step([&](const cv::Mat& in, cv::Mat& out) { cv::flip(in, out, code); });
  }

  template <class Step>
  void step(Step&& warp) {
    cv::Mat out = spare_;  // empty until a buffer of ours is free
    warp(current_, out);
    spare_ = owned_ ? current_ : cv::Mat();
    current_ = out;
    owned_ = true;
  }

  const cv::Mat& current() const { return current_; }
  bool owned() const { return owned_; }

 private:
  cv::Mat current_;
  cv::Mat spare_;
  bool owned_;
};

// Integer part of `v`, limited to 0..limit; NaN and out-of-range settings
// must not reach the float-to-int conversion.
int whole_pixels(float v, int limit) {
  if (!(v > 0)) return 0;
  return v >= limit ? limit : static_cast<int>(v);
}

std::optional<cv::Rect> crop_rect(const CropRect& c, cv::Size frame) {
  if (!(c.width > 0 && c.height > 0)) return std::nullopt;
  if (c.x == 0 && c.y == 0 && c.width >= 0.99f && c.height >= 0.99f) return std::nullopt;
  // Products in float, so that 0.11 of 100 pixels is 11, not 10.
  const int x0 = whole_pixels(frame.width * c.x, frame.width);
  const int y0 = whole_pixels(frame.height * c.y, frame.height);
  const int w = whole_pixels(frame.width * c.width, frame.width - x0);
  const int h = whole_pixels(frame.height * c.height, frame.height - y0);
  if (w < kMinCropSide || h < kMinCropSide) return std::nullopt;
  return cv::Rect(x0, y0, w, h);
}

}  // namespace

bool distortion_active(const DevelopParams& p) { return p.distortion != 0; }

bool geometry_active(const DevelopParams& p) {
  return p.flip_h != 0 || p.flip_v != 0 || p.rotation != 0 || p.perspective_h != 0 ||
         p.perspective_v != 0 || p.crop.x != 0 || p.crop.y != 0 || p.crop.width > 0 ||
         p.crop.height > 0;
}

cv::Mat transform_geometry(const cv::Mat& img, const DevelopParams& p, bool may_overwrite_input) {
  FrameBuffers frame(img, may_overwrite_input);
  if (p.flip_h != 0 || p.flip_v != 0) frame.flip(p.flip_h != 0, p.flip_v != 0);
  if (p.rotation != 0)
    frame.step([&](const cv::Mat& in, cv::Mat& out) { rotate(in, out, p.rotation); });
  if (p.perspective_h != 0 || p.perspective_v != 0)
    frame.step([&](const cv::Mat& in, cv::Mat& out) {
      correct_perspective(in, out, p.perspective_h, p.perspective_v);
    });
  const cv::Mat& out = frame.current();
  // The later stages work on a window into our own buffer as well as on a
  // copy; the caller's buffer is never handed back as a window.
  if (auto rect = crop_rect(p.crop, out.size()))
    return frame.owned() ? out(*rect) : out(*rect).clone();
  return out;
}

void apply_geometry(cv::Mat& img, const DevelopParams& p) {
  if (!geometry_active(p)) return;
  img = transform_geometry(img, p, true);
}

cv::Mat move_like_develop(const cv::Mat& plane, const DevelopParams& p) {
  if (plane.empty() || !(distortion_active(p) || geometry_active(p))) return plane;
  cv::Mat out = plane;
  if (distortion_active(p)) out = correct_distortion(out, p.distortion);
  // The distorted plane is our own, the caller's plane is not.
  if (geometry_active(p)) out = transform_geometry(out, p, out.data != plane.data);
  return out.isContinuous() ? out : out.clone();
}

}  // namespace brumelin
