// The tonal stages: exposure with a soft highlight knee, brightness as a
// power curve, luminance-driven highlights/shadows, white/black points, and an
// S-shaped contrast around mid-grey.
#include <algorithm>
#include <cmath>

#include "pipeline/kernels.h"
#include "pipeline/lanes.h"
#include "pipeline/stages.h"

namespace brumelin {

namespace {

// Raises red, green and blue of one row to p, leaving alpha alone. The
// library's power function works element by element, so gathering a row's
// colour values into one run gives what it gives on whole planes.
void power_rgb_row(float* px, int cols, float p) {
  cv::AutoBuffer<float> rgb(static_cast<size_t>(cols) * 3);
  for (int x = 0; x < cols; ++x)
    for (int c = 0; c < 3; ++c) rgb[3 * x + c] = px[4 * x + c];
  cv::Mat run(1, cols * 3, CV_32F, rgb.data());
  cv::pow(run, p, run);
  for (int x = 0; x < cols; ++x)
    for (int c = 0; c < 3; ++c) px[4 * x + c] = rgb[3 * x + c];
}

}  // namespace

RowKernel exposure_kernel(const DevelopParams& p) {
  const float gain = std::pow(2.0f, p.exposure);
  return lanes::pixel_kernel([gain](auto& red, auto& green, auto& blue) {
    using T = std::decay_t<decltype(red)>;
    using lanes::k;
    T r = lanes::max(k<T>(gain) * red, k<T>(0.0f));
    T g = lanes::max(k<T>(gain) * green, k<T>(0.0f));
    T b = lanes::max(k<T>(gain) * blue, k<T>(0.0f));
    const T m = lanes::max(r, lanes::max(g, b));
    // The compressed values are worked out everywhere and kept only above
    // the knee, so that four pixels can share one path.
    const T t = k<T>(1.0f) - k<T>(0.0625f) / (m - k<T>(0.5f));
    const T s = t / m;
    const T w = (m - k<T>(0.75f)) / ((m - k<T>(0.75f)) + k<T>(1.5f));
    const auto knee = m > k<T>(0.75f);
    const T rs = r * s, gs = g * s, bs = b * s;
    r = lanes::select(knee, rs + (t - rs) * w, r);
    g = lanes::select(knee, gs + (t - gs) * w, g);
    b = lanes::select(knee, bs + (t - bs) * w, b);
    red = lanes::min(r, k<T>(1.0f));
    green = lanes::min(g, k<T>(1.0f));
    blue = lanes::min(b, k<T>(1.0f));
  });
}

void apply_exposure(cv::Mat& img, const DevelopParams& p) { run_kernel(img, exposure_kernel(p)); }

RowKernel brightness_kernel(const DevelopParams& p) {
  float exponent = 1.0f / (1.0f + p.brightness / 100.0f * 0.5f);
  if (exponent > 10.0f) exponent = 10.0f;
  exponent = std::max(exponent, 0.1f);
  return [exponent](float* px, int cols) { power_rgb_row(px, cols, exponent); };
}

void apply_brightness(cv::Mat& img, const DevelopParams& p) {
  run_kernel(img, brightness_kernel(p));
}

namespace {

float shadow_exponent(float y, float s) {
  const float u = (0.55f - y) / 0.55f;
  const float d = u * u * s * 1.2f + 1.0f;
  float q = d <= 0.0f ? 3.0f : 1.0f / d;
  if (q >= 3.0f) q = 3.0f;
  return std::max(q, 0.3f);
}

float highlight_factor(float y, float h) {
  const float u = (y - 0.45f) / 0.55f;
  float f = u * u * h * 0.5f + 1.0f;
  if (f >= 2.0f) f = 2.0f;
  return std::max(f, 0.3f);
}

}  // namespace

RowKernel highlights_shadows_kernel(const DevelopParams& p) {
  const float s = p.shadows / 100.0f;
  const float h = p.highlights / 100.0f;
  return [s, h](float* px, int cols) {
    for (int x = 0; x < cols; ++x, px += 4) {
      const float y = luminance(px[0], px[1], px[2]);
      if (y < 1e-6f) continue;
      float target = y;
      if (s != 0.0f && y < 0.55f) target = std::pow(y, shadow_exponent(y, s));
      if (h != 0.0f && y > 0.45f) target = clamp01(highlight_factor(y, h) * target);
      if (target == y) continue;
      const float ratio = target / y;
      for (int c = 0; c < 3; ++c) px[c] = clamp01(px[c] * ratio);
    }
  };
}

void apply_highlights_shadows(cv::Mat& img, const DevelopParams& p) {
  run_kernel(img, highlights_shadows_kernel(p));
}

RowKernel whites_blacks_kernel(const DevelopParams& p) {
  const float white = 1.0f + p.whites / 100.0f * 0.2f;
  const float black = p.blacks / 100.0f * 0.1f;
  const float range = white - black;
  return lanes::pixel_kernel([black, range](auto& r, auto& g, auto& b) {
    using T = std::decay_t<decltype(r)>;
    const auto level = [&](const T& c) {
      return lanes::clamp01((c - lanes::k<T>(black)) / lanes::k<T>(range));
    };
    r = level(r), g = level(g), b = level(b);
  });
}

void apply_whites_blacks(cv::Mat& img, const DevelopParams& p) {
  run_kernel(img, whites_blacks_kernel(p));
}

RowKernel contrast_kernel(const DevelopParams& p) {
  const float k = std::max(p.contrast / 100.0f * 0.8f + 1.0f, 0.2f);
  return lanes::pixel_kernel([k](auto& r, auto& g, auto& b) {
    using T = std::decay_t<decltype(r)>;
    const auto s_curve = [&](const T& c) {
      const T u = (c - lanes::k<T>(0.5f)) * lanes::k<T>(k);
      return lanes::clamp01(u / (lanes::abs(u) * lanes::k<T>(0.4f) + lanes::k<T>(1.0f)) +
                            lanes::k<T>(0.5f));
    };
    r = s_curve(r), g = s_curve(g), b = s_curve(b);
  });
}

void apply_contrast(cv::Mat& img, const DevelopParams& p) { run_kernel(img, contrast_kernel(p)); }

}  // namespace brumelin
