// The tonal stages: exposure with a soft highlight knee, brightness as a
// power curve, luminance-driven highlights/shadows, white/black points, and an
// S-shaped contrast around mid-grey.
#include <algorithm>
#include <cmath>
#include <vector>

#include "pipeline/rows.h"
#include "pipeline/stages.h"

namespace brumelin {

namespace {

// Raises each colour plane to p, leaving alpha alone.
void power_rgb(cv::Mat& img, float p) {
  std::vector<cv::Mat> planes;
  cv::split(img, planes);
  for (int c = 0; c < 3; ++c) cv::pow(planes[c], p, planes[c]);
  cv::merge(planes, img);
}

}  // namespace

void apply_exposure(cv::Mat& img, const DevelopParams& p) {
  const float gain = std::pow(2.0f, p.exposure);
  for_each_row(img, [gain](float* px, int cols, int) {
    for (int x = 0; x < cols; ++x, px += 4) {
      float r = std::max(gain * px[0], 0.0f);
      float g = std::max(gain * px[1], 0.0f);
      float b = std::max(gain * px[2], 0.0f);
      const float m = std::max(r, std::max(g, b));
      if (m > 0.75f) {
        const float t = 1.0f - 0.0625f / (m - 0.5f);
        const float s = t / m;
        r *= s, g *= s, b *= s;
        const float w = (m - 0.75f) / ((m - 0.75f) + 1.5f);
        r += (t - r) * w;
        g += (t - g) * w;
        b += (t - b) * w;
      }
      px[0] = std::min(r, 1.0f);
      px[1] = std::min(g, 1.0f);
      px[2] = std::min(b, 1.0f);
    }
  });
}

void apply_brightness(cv::Mat& img, const DevelopParams& p) {
  float exponent = 1.0f / (1.0f + p.brightness / 100.0f * 0.5f);
  if (exponent > 10.0f) exponent = 10.0f;
  exponent = std::max(exponent, 0.1f);
  power_rgb(img, exponent);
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

void apply_highlights_shadows(cv::Mat& img, const DevelopParams& p) {
  const float s = p.shadows / 100.0f;
  const float h = p.highlights / 100.0f;
  for_each_row(img, [s, h](float* px, int cols, int) {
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
  });
}

void apply_whites_blacks(cv::Mat& img, const DevelopParams& p) {
  const float white = 1.0f + p.whites / 100.0f * 0.2f;
  const float black = p.blacks / 100.0f * 0.1f;
  const float range = white - black;
  for_each_row(img, [black, range](float* px, int cols, int) {
    for (int x = 0; x < cols; ++x, px += 4)
      for (int c = 0; c < 3; ++c) {
        const float v = (px[c] - black) / range;
        px[c] = v <= 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
      }
  });
}

void apply_contrast(cv::Mat& img, const DevelopParams& p) {
  const float k = std::max(p.contrast / 100.0f * 0.8f + 1.0f, 0.2f);
  for_each_row(img, [k](float* px, int cols, int) {
    for (int x = 0; x < cols; ++x, px += 4)
      for (int c = 0; c < 3; ++c) {
        const float u = (px[c] - 0.5f) * k;
        px[c] = clamp01(u / (std::fabs(u) * 0.4f + 1.0f) + 0.5f);
      }
  });
}

}  // namespace brumelin
