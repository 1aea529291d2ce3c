// Lens corrections on the uncropped frame: radial distortion, lateral
// chromatic aberration, lens vignetting and purple/green fringe removal.
#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>
#include <optional>
#include <vector>

#include "pipeline/buffers.h"
#include "pipeline/colour.h"
#include "pipeline/geometry.h"
#include "pipeline/hsl_lanes.h"
#include "pipeline/kernels.h"
#include "pipeline/rows.h"
#include "pipeline/stages.h"

namespace brumelin {

namespace {

// Brings a rescaled plane back to w x h about its centre (offsets truncate
// toward zero): a larger axis is cut (to a window, which the caller only
// reads), a smaller one is framed with zeros. The axes are placed one by one:
// a plane one pixel short on an axis gets offset 0 there and must be framed,
// not cut, or the window would reach past its end.
void fit_to_size(cv::Mat& plane, int w, int h) {
  if (plane.cols == w && plane.rows == h) return;
  if (plane.cols >= w && plane.rows >= h) {
    plane = plane(cv::Rect((plane.cols - w) / 2, (plane.rows - h) / 2, w, h));
    return;
  }
  const int src_x = plane.cols > w ? (plane.cols - w) / 2 : 0;
  const int src_y = plane.rows > h ? (plane.rows - h) / 2 : 0;
  const int dst_x = plane.cols < w ? (w - plane.cols) / 2 : 0;
  const int dst_y = plane.rows < h ? (h - plane.rows) / 2 : 0;
  const cv::Size overlap(std::min(plane.cols, w), std::min(plane.rows, h));
  cv::Mat framed = scratch(cv::Size(w, h), plane.type());
  framed.setTo(0);
  plane(cv::Rect(cv::Point(src_x, src_y), overlap))
      .copyTo(framed(cv::Rect(cv::Point(dst_x, dst_y), overlap)));
  plane = framed;
}

cv::Mat scaled_about_centre(const cv::Mat& plane, float factor) {
  const cv::Size size(static_cast<int>(std::lround(plane.cols * factor)),
                      static_cast<int>(std::lround(plane.rows * factor)));
  cv::Mat scaled = scratch(size, plane.type());
  cv::resize(plane, scaled, size, 0, 0, cv::INTER_LINEAR);
  fit_to_size(scaled, plane.cols, plane.rows);
  return scaled;
}

// Lateral chromatic aberration: red is enlarged and blue shrunk about the
// centre by the same small factor; green and alpha stay where they are.
class ChromaticAberration {
 public:
  ChromaticAberration(const cv::Mat& img, float ca_correction)
      : red_(scratch(img.size(), CV_32FC1)), blue_(scratch(img.size(), CV_32FC1)) {
    const float s = ca_correction / 100.0f * 0.003f;
    // One pass out of the interleaved image (the library's channel mixing
    // is scalar and strided); the way back is part of the caller's row pass.
    cv::parallel_for_(cv::Range(0, img.rows), [&](const cv::Range& rows) {
      for (int y = rows.start; y < rows.end; ++y) {
        const float* px = img.ptr<float>(y);
        float* r = red_.ptr<float>(y);
        float* b = blue_.ptr<float>(y);
        for (int x = 0; x < img.cols; ++x, px += 4) r[x] = px[0], b[x] = px[2];
      }
    });
    red_ = scaled_about_centre(red_, 1.0f + s);
    blue_ = scaled_about_centre(blue_, 1.0f - s);
  }

  void row(float* px, int cols, int y) const {
    const float* r = red_.ptr<float>(y);
    const float* b = blue_.ptr<float>(y);
    for (int x = 0; x < cols; ++x, px += 4) px[0] = r[x], px[2] = b[x];
  }

 private:
  cv::Mat red_, blue_;
};

// Brightens toward the corners by up to 1 + 0.5 k; the centre stays.
class LensVignette {
 public:
  LensVignette(cv::Size frame, float lens_vignette)
      : k_(lens_vignette / 100.0f), cy_(frame.height * 0.5f), dx2_(frame.width) {
    const float cx = frame.width * 0.5f;
    inv_rmax2_ = 1.0f / (cx * cx + cy_ * cy_);
    for (int x = 0; x < frame.width; ++x) dx2_[x] = (x - cx) * (x - cx);
  }

  void row(float* px, int cols, int y) const {
    const float dy2 = (y - cy_) * (y - cy_);
    for (int x = 0; x < cols; ++x, px += 4) {
      const float f = 1.0f + 0.5f * k_ * ((dx2_[x] + dy2) * inv_rmax2_);
      for (int c = 0; c < 3; ++c) px[c] = clamp01(px[c] * f);
    }
  }

 private:
  float k_, cy_, inv_rmax2_;
  std::vector<float> dx2_;
};

// Fringes are purple-to-magenta or green edges; only their saturation drops.
RowKernel defringe_kernel(float amount) {
  const float threshold = (1.0f - amount / 100.0f) * 0.5f;
  const float keep = 1.0f - amount / 100.0f * 0.5f;
  return lanes::pixel_kernel([threshold, keep](auto& r, auto& g, auto& b) {
    using T = std::decay_t<decltype(r)>;
    using lanes::k;
    const lanes::HslOf<T> hsl = lanes::to_hsl(r, g, b);
    const auto purple = lanes::both(hsl.h > k<T>(0.65f), hsl.h < k<T>(0.85f));
    const auto green = lanes::both(hsl.h > k<T>(0.25f), hsl.h < k<T>(0.4f));
    const auto fringe = lanes::both(lanes::either(purple, green), hsl.s > k<T>(threshold));
    T nr, ng, nb;
    lanes::to_rgb(hsl.h, hsl.s * k<T>(keep), hsl.l, nr, ng, nb);
    r = lanes::select(fringe, nr, r);
    g = lanes::select(fringe, ng, g);
    b = lanes::select(fringe, nb, b);
  });
}

}  // namespace

cv::Mat correct_distortion(const cv::Mat& img, float distortion) {
  const float cx = img.cols * 0.5f;
  const float cy = img.rows * 0.5f;
  const float r = std::max(cx, cy);
  const float k = -0.5f * distortion / 100.0f;
  std::vector<float> nx(img.cols);
  for (int x = 0; x < img.cols; ++x) nx[x] = (x - cx) / r;
  cv::Mat out = scratch(img.size(), img.type());
  remap_in_bands(img, out, [&](int y, float* mx, float* my) {
    const float ny = (static_cast<float>(y) - cy) / r;
    for (int x = 0; x < img.cols; ++x) {
      const float f = (nx[x] * nx[x] + ny * ny) * k + 1.0f;
      mx[x] = f * nx[x] * r + cx;
      my[x] = f * ny * r + cy;
    }
  });
  return out;
}

bool lens_corrections_active(const DevelopParams& p) {
  return lens_profile_active(p) || distortion_active(p) || p.ca_correction > 0 ||
         p.lens_vignette > 0 || p.defringe > 0;
}

void apply_lens_corrections(cv::Mat& img, const DevelopParams& p) {
  if (!lens_corrections_active(p)) return;
  if (lens_profile_active(p)) apply_lens_profile(img, *p.lens_correction);
  if (distortion_active(p)) img = correct_distortion(img, p.distortion);
  std::optional<ChromaticAberration> aberration;
  std::optional<LensVignette> vignette;
  RowKernel fringes;
  if (p.ca_correction > 0) aberration.emplace(img, p.ca_correction);
  if (p.lens_vignette > 0) vignette.emplace(img.size(), p.lens_vignette);
  if (p.defringe > 0) fringes = defringe_kernel(p.defringe);
  if (!aberration && !vignette && !fringes) return;
  // The per-pixel steps share one pass, each pixel still going through them
  // in their order.
  for_each_row(img, [&](float* px, int cols, int y) {
    if (aberration) aberration->row(px, cols, y);
    if (vignette) vignette->row(px, cols, y);
    if (fringes) fringes(px, cols);
  });
}

}  // namespace brumelin
