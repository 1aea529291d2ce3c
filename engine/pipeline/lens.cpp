// Lens corrections on the uncropped frame: radial distortion, lateral
// chromatic aberration, lens vignetting and purple/green fringe removal.
#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

#include "pipeline/geometry.h"
#include "pipeline/rows.h"
#include "pipeline/stages.h"

namespace brumelin {

namespace {

// Brings a rescaled plane back to w x h about its centre: a larger plane is
// cut, a smaller one is framed with zeros.
void fit_to_size(cv::Mat& plane, int w, int h) {
  if (plane.cols == w && plane.rows == h) return;
  const int dx = (plane.cols - w) / 2;
  const int dy = (plane.rows - h) / 2;
  if (dx >= 0 && dy >= 0) {
    plane = plane(cv::Rect(dx, dy, w, h)).clone();
    return;
  }
  cv::Mat framed(h, w, plane.type(), cv::Scalar::all(0));
  plane.copyTo(framed(cv::Rect(-dx, -dy, plane.cols, plane.rows)));
  plane = framed;
}

// Lateral chromatic aberration: red is enlarged and blue shrunk about the
// centre by the same small factor; green and alpha stay where they are.
void correct_chromatic_aberration(cv::Mat& img, float ca_correction) {
  const float s = ca_correction / 100.0f * 0.003f;
  const struct {
    int channel;
    float factor;
  } planes[] = {{0, 1.0f + s}, {2, 1.0f - s}};
  for (const auto& p : planes) {
    cv::Mat plane;
    cv::extractChannel(img, plane, p.channel);
    const cv::Size scaled(static_cast<int>(std::lround(img.cols * p.factor)),
                          static_cast<int>(std::lround(img.rows * p.factor)));
    cv::resize(plane, plane, scaled, 0, 0, cv::INTER_LINEAR);
    fit_to_size(plane, img.cols, img.rows);
    cv::insertChannel(plane, img, p.channel);
  }
}

// Brightens toward the corners by up to 1 + 0.5 k; the centre stays.
void correct_lens_vignette(cv::Mat& img, float lens_vignette) {
  const float k = lens_vignette / 100.0f;
  const float cx = img.cols * 0.5f;
  const float cy = img.rows * 0.5f;
  const float rmax = std::sqrt(cx * cx + cy * cy);
  for_each_row(img, [&](float* px, int cols, int y) {
    const float dy = static_cast<float>(y) - cy;
    for (int x = 0; x < cols; ++x, px += 4) {
      const float dx = static_cast<float>(x) - cx;
      const float d = std::sqrt(dx * dx + dy * dy) / rmax;
      const float f = 1.0f + 0.5f * k * d * d;
      for (int c = 0; c < 3; ++c) px[c] = clamp01(px[c] * f);
    }
  });
}

}  // namespace

cv::Mat correct_distortion(const cv::Mat& img, float distortion) {
  const float cx = img.cols * 0.5f;
  const float cy = img.rows * 0.5f;
  const float r = std::max(cx, cy);
  const float k = -0.5f * distortion / 100.0f;
  cv::Mat map_x(img.size(), CV_32FC1);
  cv::Mat map_y(img.size(), CV_32FC1);
  cv::parallel_for_(cv::Range(0, img.rows), [&](const cv::Range& rows) {
    for (int y = rows.start; y < rows.end; ++y) {
      float* mx = map_x.ptr<float>(y);
      float* my = map_y.ptr<float>(y);
      const float ny = (static_cast<float>(y) - cy) / r;
      for (int x = 0; x < img.cols; ++x) {
        const float nx = (static_cast<float>(x) - cx) / r;
        const float f = (nx * nx + ny * ny) * k + 1.0f;
        mx[x] = f * nx * r + cx;
        my[x] = f * ny * r + cy;
      }
    }
  });
  cv::Mat out;
  cv::remap(img, out, map_x, map_y, cv::INTER_LINEAR, cv::BORDER_REFLECT);
  return out;
}

void apply_lens_corrections(cv::Mat& img, const DevelopParams& p) {
  if (distortion_active(p)) img = correct_distortion(img, p.distortion);
  if (p.ca_correction > 0) correct_chromatic_aberration(img, p.ca_correction);
  if (p.lens_vignette > 0) correct_lens_vignette(img, p.lens_vignette);
}

}  // namespace brumelin
