// Geometry: mirrors, rotates and keystone-corrects the picture inside its own
// frame, then crops it; the only stage that may change the image size.
#include "pipeline/geometry.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>
#include <optional>

#include "pipeline/buffers.h"
#include "pipeline/stages.h"

namespace brumelin {

namespace {

// Warps fill uncovered areas by reflection so that alpha, which is 1.0
// everywhere, never sees a constant border.
constexpr int kWarpBorder = cv::BORDER_REFLECT;
constexpr int kMinCropSide = 11;

using Matrix = cv::Matx33d;

Matrix translation(double dx, double dy) { return {1, 0, dx, 0, 1, dy, 0, 0, 1}; }

// Where a pixel of the mirrored frame comes from in the frame before it.
Matrix mirror(cv::Size frame, bool horizontal, bool vertical) {
  Matrix m = Matrix::eye();
  if (horizontal) m(0, 0) = -1, m(0, 2) = frame.width - 1;
  if (vertical) m(1, 1) = -1, m(1, 2) = frame.height - 1;
  return m;
}

// Where a pixel of the rotated frame comes from in the frame before it.
Matrix rotation_source(cv::Size frame, float degrees) {
  const cv::Point2f centre(frame.width * 0.5f, frame.height * 0.5f);
  cv::Mat inverse;
  cv::invertAffineTransform(cv::getRotationMatrix2D(centre, degrees, 1.0), inverse);
  Matrix m = Matrix::eye();
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) m(r, c) = inverse.at<double>(r, c);
  return m;
}

// Where a pixel of the keystone-corrected frame comes from in the frame
// before it.
Matrix perspective_source(cv::Size frame, float perspective_h, float perspective_v) {
  const float w = static_cast<float>(frame.width);
  const float h = static_cast<float>(frame.height);
  const float ph = perspective_h / 100.0f * 0.15f;
  const float pv = perspective_v / 100.0f * 0.15f;
  const cv::Point2f from[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  const cv::Point2f to[4] = {
      {w * ph, h * pv}, {w - w * ph, h * pv}, {w + w * ph, h - h * pv}, {-w * ph, h - h * pv}};
  const cv::Mat forward = cv::getPerspectiveTransform(from, to, cv::DECOMP_LU);
  return Matrix(forward.ptr<double>()).inv();
}

// A coordinate outside 0 ... n - 1 folded back the way the warps' border
// folds pixels (...cba|abc...), about the outer edges of the end pixels.
double fold(double v, int n) {
  if (v >= -0.5 && v < n - 0.5) return v;  // inside: most pixels, no division
  const double period = 2.0 * n;
  double t = std::fmod(v + 0.5, period);
  if (t < 0) t += period;
  if (t >= n) t = period - t;
  return t - 0.5;
}

// Keystone after a rotation: the keystone samples the rotated frame, whose
// uncovered parts are reflections of that frame, not of the photo. So the
// lookup folds at the rotated frame's edges between the two steps, and the
// sampling maps are worked out per pixel, band by band to stay in cache.
void warp_twice_sampled_once(const cv::Mat& img, cv::Mat& out, const Matrix& rotated_to_source,
                             const Matrix& kept_to_rotated) {
  const cv::Size frame = img.size();
  const Matrix& k = kept_to_rotated;
  const Matrix& r = rotated_to_source;
  remap_in_bands(img, out, [&](int y, float* mx, float* my) {
    const double v = y;
    for (int u = 0; u < out.cols; ++u) {
      const double w = k(2, 0) * u + k(2, 1) * v + k(2, 2);
      const double qx = fold((k(0, 0) * u + k(0, 1) * v + k(0, 2)) / w, frame.width);
      const double qy = fold((k(1, 0) * u + k(1, 1) * v + k(1, 2)) / w, frame.height);
      mx[u] = static_cast<float>(r(0, 0) * qx + r(0, 1) * qy + r(0, 2));
      my[u] = static_cast<float>(r(1, 0) * qx + r(1, 1) * qy + r(1, 2));
    }
  });
}

// Mirrors, rotation, keystone and crop as one sampling pass: each kept pixel
// of the final frame is looked up where the steps one after another would
// have taken it from, and interpolated once instead of once per warp. Only
// the kept rectangle is computed.
cv::Mat warp_once(const cv::Mat& img, const DevelopParams& p, const cv::Rect& kept) {
  const cv::Size frame = img.size();
  Matrix to_source = mirror(frame, p.flip_h != 0, p.flip_v != 0);
  if (p.rotation != 0) to_source = to_source * rotation_source(frame, p.rotation);
  const bool keystone = p.perspective_h != 0 || p.perspective_v != 0;
  Matrix kept_to_frame = translation(kept.x, kept.y);
  if (keystone)
    kept_to_frame = perspective_source(frame, p.perspective_h, p.perspective_v) * kept_to_frame;
  cv::Mat out = scratch(kept.size(), img.type());
  constexpr int kFlags = cv::INTER_LINEAR | cv::WARP_INVERSE_MAP;
  if (keystone && p.rotation != 0) {
    warp_twice_sampled_once(img, out, to_source, kept_to_frame);
  } else if (keystone) {
    cv::warpPerspective(img, out, cv::Mat(to_source * kept_to_frame), kept.size(), kFlags,
                        kWarpBorder);
  } else {
    const Matrix m = to_source * kept_to_frame;
    const cv::Matx23d affine(m(0, 0), m(0, 1), m(0, 2), m(1, 0), m(1, 1), m(1, 2));
    cv::warpAffine(img, out, cv::Mat(affine), kept.size(), kFlags, kWarpBorder);
  }
  return out;
}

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

void remap_in_bands(const cv::Mat& img, cv::Mat& out, const MapRows& fill) {
  constexpr int kBand = 32;
  cv::parallel_for_(cv::Range(0, (out.rows + kBand - 1) / kBand), [&](const cv::Range& bands) {
    cv::Mat map_x(kBand, out.cols, CV_32FC1);
    cv::Mat map_y(kBand, out.cols, CV_32FC1);
    for (int b = bands.start; b < bands.end; ++b) {
      const int y0 = b * kBand;
      const int rows = std::min(kBand, out.rows - y0);
      for (int i = 0; i < rows; ++i) fill(y0 + i, map_x.ptr<float>(i), map_y.ptr<float>(i));
      cv::Mat band = out.rowRange(y0, y0 + rows);
      cv::remap(img, band, map_x.rowRange(0, rows), map_y.rowRange(0, rows), cv::INTER_LINEAR,
                kWarpBorder);
    }
  });
}

bool distortion_active(const DevelopParams& p) { return p.distortion != 0; }

bool geometry_active(const DevelopParams& p) {
  return p.flip_h != 0 || p.flip_v != 0 || p.rotation != 0 || p.perspective_h != 0 ||
         p.perspective_v != 0 || p.crop.x != 0 || p.crop.y != 0 || p.crop.width > 0 ||
         p.crop.height > 0;
}

cv::Mat transform_geometry(const cv::Mat& img, const DevelopParams& p, bool may_overwrite_input) {
  const std::optional<cv::Rect> crop = crop_rect(p.crop, img.size());
  if (p.rotation != 0 || p.perspective_h != 0 || p.perspective_v != 0)
    return warp_once(img, p, crop.value_or(cv::Rect(cv::Point(), img.size())));
  cv::Mat out = img;
  if (p.flip_h != 0 || p.flip_v != 0) {
    // Both mirrors at once are one pass of the library's flip, which also
    // works in place (it swaps pixel pairs).
    const int code = p.flip_h != 0 && p.flip_v != 0 ? -1 : (p.flip_h != 0 ? 1 : 0);
    if (!may_overwrite_input) out = scratch(img.size(), img.type());
    cv::flip(img, out, code);
  }
  if (!crop) return out;
  // The later stages work on a window into our own buffer as well as on a
  // copy; the caller's buffer is never handed back as a window.
  return out.data != img.data || may_overwrite_input ? out(*crop) : out(*crop).clone();
}

void apply_geometry(cv::Mat& img, const DevelopParams& p) {
  if (!geometry_active(p)) return;
  img = transform_geometry(img, p, true);
}

cv::Mat move_like_develop(const cv::Mat& plane, const DevelopParams& p) {
  const bool profile = lens_profile_active(p);
  if (plane.empty() || !(profile || distortion_active(p) || geometry_active(p))) return plane;
  cv::Mat out = plane;
  if (profile) out = move_like_lens_profile(out, *p.lens_correction);
  if (distortion_active(p)) out = correct_distortion(out, p.distortion);
  // The distorted plane is our own, the caller's plane is not.
  if (geometry_active(p)) out = transform_geometry(out, p, out.data != plane.data);
  return out.isContinuous() ? out : out.clone();
}

}  // namespace brumelin
