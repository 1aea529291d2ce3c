// Lens corrections on the uncropped frame: radial distortion, lateral
// chromatic aberration, lens vignetting and purple/green fringe removal.
#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "pipeline/colour.h"
#include "pipeline/geometry.h"
#include "pipeline/rows.h"
#include "pipeline/stages.h"

namespace brumelin {

namespace {

// Brings a rescaled plane back to w x h about its centre (offsets truncate
// toward zero): a larger plane is cut (to a window, which the caller only
// reads), a smaller one is framed with zeros.
void fit_to_size(cv::Mat& plane, int w, int h) {
  if (plane.cols == w && plane.rows == h) return;
  const int dx = (plane.cols - w) / 2;
  const int dy = (plane.rows - h) / 2;
  if (dx >= 0 && dy >= 0) {
    plane = plane(cv::Rect(dx, dy, w, h));
    return;
  }
  cv::Mat framed = cv::Mat::zeros(h, w, plane.type());
  plane.copyTo(framed(cv::Rect(-dx, -dy, plane.cols, plane.rows)));
  plane = framed;
}

cv::Mat scaled_about_centre(const cv::Mat& plane, float factor) {
  const cv::Size size(static_cast<int>(std::lround(plane.cols * factor)),
                      static_cast<int>(std::lround(plane.rows * factor)));
  cv::Mat scaled;
  cv::resize(plane, scaled, size, 0, 0, cv::INTER_LINEAR);
  fit_to_size(scaled, plane.cols, plane.rows);
  return scaled;
}

// Lateral chromatic aberration: red is enlarged and blue shrunk about the
// centre by the same small factor; green and alpha stay where they are.
// Both planes travel out of and back into the image in one pass each.
void correct_chromatic_aberration(cv::Mat& img, float ca_correction) {
  const float s = ca_correction / 100.0f * 0.003f;
  cv::Mat red(img.size(), CV_32FC1);
  cv::Mat blue(img.size(), CV_32FC1);
  for_each_row(img, [&](float* px, int cols, int y) {
    float* r = red.ptr<float>(y);
    float* b = blue.ptr<float>(y);
    for (int x = 0; x < cols; ++x, px += 4) r[x] = px[0], b[x] = px[2];
  });
  red = scaled_about_centre(red, 1.0f + s);
  blue = scaled_about_centre(blue, 1.0f - s);
  for_each_row(img, [&](float* px, int cols, int y) {
    const float* r = red.ptr<float>(y);
    const float* b = blue.ptr<float>(y);
    for (int x = 0; x < cols; ++x, px += 4) px[0] = r[x], px[2] = b[x];
  });
}

// Brightens toward the corners by up to 1 + 0.5 k; the centre stays.
void correct_lens_vignette(cv::Mat& img, float lens_vignette) {
  const float k = lens_vignette / 100.0f;
  const float cx = img.cols * 0.5f;
  const float cy = img.rows * 0.5f;
  const float inv_rmax2 = 1.0f / (cx * cx + cy * cy);
  std::vector<float> dx2(img.cols);
  for (int x = 0; x < img.cols; ++x) dx2[x] = (x - cx) * (x - cx);
  for_each_row(img, [&](float* px, int cols, int y) {
    const float dy2 = (y - cy) * (y - cy);
    for (int x = 0; x < cols; ++x, px += 4) {
      const float f = 1.0f + 0.5f * k * ((dx2[x] + dy2) * inv_rmax2);
      for (int c = 0; c < 3; ++c) px[c] = clamp01(px[c] * f);
    }
  });
}

// Fringes are purple-to-magenta or green edges; only their saturation drops.
bool fringe_hue(float h) { return (h > 0.65f && h < 0.85f) || (h > 0.25f && h < 0.4f); }

void defringe(cv::Mat& img, float amount) {
  const float g = amount / 100.0f;
  const float threshold = (1.0f - g) * 0.5f;
  const float keep = 1.0f - g * 0.5f;
  for_each_row(img, [&](float* px, int cols, int) {
    for (int x = 0; x < cols; ++x, px += 4) {
      const Hsl hsl = rgb_to_hsl(px[0], px[1], px[2]);
      if (!fringe_hue(hsl.h) || !(hsl.s > threshold)) continue;
      const Rgb rgb = hsl_to_rgb(hsl.h, hsl.s * keep, hsl.l);
      px[0] = rgb.r;
      px[1] = rgb.g;
      px[2] = rgb.b;
    }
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
  cv::Mat out(img.size(), img.type());
  // The sampling maps are built and used one band of rows at a time, so they
  // stay in cache instead of costing two more full-size planes.
  constexpr int kBand = 32;
  cv::parallel_for_(cv::Range(0, (img.rows + kBand - 1) / kBand), [&](const cv::Range& bands) {
    cv::Mat map_x(kBand, img.cols, CV_32FC1);
    cv::Mat map_y(kBand, img.cols, CV_32FC1);
    for (int b = bands.start; b < bands.end; ++b) {
      const int y0 = b * kBand;
      const int rows = std::min(kBand, img.rows - y0);
      for (int i = 0; i < rows; ++i) {
        float* mx = map_x.ptr<float>(i);
        float* my = map_y.ptr<float>(i);
        const float ny = (static_cast<float>(y0 + i) - cy) / r;
        for (int x = 0; x < img.cols; ++x) {
          const float f = (nx[x] * nx[x] + ny * ny) * k + 1.0f;
          mx[x] = f * nx[x] * r + cx;
          my[x] = f * ny * r + cy;
        }
      }
      cv::Mat band = out.rowRange(y0, y0 + rows);
      cv::remap(img, band, map_x.rowRange(0, rows), map_y.rowRange(0, rows), cv::INTER_LINEAR,
                cv::BORDER_REFLECT);
    }
  });
  return out;
}

void apply_lens_corrections(cv::Mat& img, const DevelopParams& p) {
  if (distortion_active(p)) img = correct_distortion(img, p.distortion);
  if (p.ca_correction > 0) correct_chromatic_aberration(img, p.ca_correction);
  if (p.lens_vignette > 0) correct_lens_vignette(img, p.lens_vignette);
  if (p.defringe > 0) defringe(img, p.defringe);
}

}  // namespace brumelin
