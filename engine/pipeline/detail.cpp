// Local-structure stages: clarity and texture add luminance detail at a coarse
// and a fine scale, dehaze lifts haze with a dark-channel prior, noise
// reduction smooths luminance and colour, and sharpening is a thresholded
// unsharp mask. Alpha is never touched.
//
// Each stage works on the interleaved image with fused row loops, a whole
// pixel per vector register, instead of splitting it into planes and merging
// them again: the values are the same, the extra passes are not.
#include "pipeline/detail.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <opencv2/core/hal/intrin.hpp>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "pipeline/blur.h"
#include "pipeline/buffers.h"
#include "pipeline/rows.h"
#include "pipeline/stages.h"

namespace brumelin {

namespace {

cv::Mat luminance_plane(cv::Mat& img) {
  cv::Mat y = scratch(img.size(), CV_32F);
  for_each_row(img, [&y](float* px, int cols, int row) {
    float* out = y.ptr<float>(row);
    for (int x = 0; x < cols; ++x, px += 4) out[x] = luminance(px[0], px[1], px[2]);
  });
  return y;
}

// One RGBA pixel in a vector register. The arithmetic is the same single
// precision, operation for operation, as the scalar formulas; alpha is
// computed along and then put back.
using Pixel = cv::v_float32x4;

inline Pixel all(float v) { return cv::v_setall_f32(v); }

// The two thresholds (to zero at 0, truncate at 1).
inline Pixel clamp_unit(const Pixel& v) { return cv::v_min(cv::v_max(v, all(0.0f)), all(1.0f)); }

const Pixel kAlphaLane = cv::v_reinterpret_as_f32(cv::v_uint32x4(0, 0, 0, ~0u));

// Stores red, green and blue of v over px and leaves its alpha.
inline void store_rgb(float* px, const Pixel& v) {
  cv::v_store(px, cv::v_select(kAlphaLane, cv::v_load(px), v));
}

}  // namespace

bool clarity_texture_active(const DevelopParams& p) { return p.clarity != 0 || p.texture != 0; }

void apply_clarity_texture(cv::Mat& img, const DevelopParams& p) {
  if (!clarity_texture_active(p) || img.empty()) return;
  // Both effects read the detail of the luminance as it was before either
  // ran, so texture does not sharpen what clarity just added.
  cv::Mat y = luminance_plane(img);
  cv::Mat coarse, fine;
  if (p.clarity != 0) coarse = scratch(y.size(), CV_32F);
  if (p.texture != 0) fine = scratch(y.size(), CV_32F);
  if (p.clarity != 0) scaled_gaussian_blur(y, coarse, cv::Size(), 20.0, p.pixel_scale);
  if (p.texture != 0) scaled_gaussian_blur(y, fine, cv::Size(), 3.0, p.pixel_scale);
  const float k_clarity = p.clarity / 100.0f * 0.3f;
  const float k_texture = p.texture / 100.0f * 0.2f;
  for_each_row(img, [&](float* px, int cols, int row) {
    const float* lum = y.ptr<float>(row);
    const float* c = coarse.empty() ? nullptr : coarse.ptr<float>(row);
    const float* f = fine.empty() ? nullptr : fine.ptr<float>(row);
    for (int x = 0; x < cols; ++x, px += 4) {
      Pixel v = cv::v_load(px);
      if (c) v = clamp_unit(v + all(k_clarity * (lum[x] - c[x])));
      if (f) v = clamp_unit(v + all(k_texture * (lum[x] - f[x])));
      store_rgb(px, v);
    }
  });
}

int dehaze_patch_size(int width) {
  const int patch = static_cast<int>(width * 0.02) | 1;
  return std::max(patch, 3);
}

cv::Mat dark_channel(cv::Mat& img, int patch) {
  cv::Mat minimum = scratch(img.size(), CV_32F);
  for_each_row(img, [&minimum](float* px, int cols, int row) {
    float* out = minimum.ptr<float>(row);
    for (int x = 0; x < cols; ++x, px += 4) out[x] = std::min(px[0], std::min(px[1], px[2]));
  });
  // The library runs a rectangle of ones as two separable passes; its default
  // border value for erosion is the largest float, so edges never win.
  cv::Mat dark = scratch(img.size(), CV_32F);
  cv::erode(minimum, dark, cv::Mat::ones(patch, patch, CV_8U), cv::Point(-1, -1), 1,
            cv::BORDER_CONSTANT, cv::morphologyDefaultBorderValue());
  return dark;
}

namespace {

// Unsigned key whose order is the order of the floats, negatives included.
inline uint32_t order_key(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
}

inline bool key_greater(float a, float b) { return order_key(a) > order_key(b); }

// The values of `plane` from the bucket (top 16 key bits) that holds the
// n-th largest value upward: a superset of the n largest, usually a tiny one.
// Their order depends on the thread split; the caller sorts them.
std::vector<float> largest_candidates(const cv::Mat& plane, size_t n) {
  const int parts = std::clamp(cv::getNumThreads(), 1, plane.rows);
  std::vector<std::vector<uint32_t>> counts(parts, std::vector<uint32_t>(1u << 16, 0));
  for_each_part(plane.rows, parts, [&](int part, int begin, int end) {
    for (int row = begin; row < end; ++row) {
      const float* v = plane.ptr<float>(row);
      for (int x = 0; x < plane.cols; ++x) ++counts[part][order_key(v[x]) >> 16];
    }
  });
  for (int part = 1; part < parts; ++part)
    for (size_t b = 0; b < counts[0].size(); ++b) counts[0][b] += counts[part][b];
  auto bucket = static_cast<uint32_t>(counts[0].size() - 1);
  size_t at_or_above = counts[0][bucket];
  while (at_or_above < n && bucket > 0) at_or_above += counts[0][--bucket];
  std::vector<std::vector<float>> found(parts);
  for_each_part(plane.rows, parts, [&](int part, int begin, int end) {
    for (int row = begin; row < end; ++row) {
      const float* v = plane.ptr<float>(row);
      for (int x = 0; x < plane.cols; ++x)
        if ((order_key(v[x]) >> 16) >= bucket) found[part].push_back(v[x]);
    }
  });
  std::vector<float> candidates;
  candidates.reserve(at_or_above);
  for (const auto& f : found) candidates.insert(candidates.end(), f.begin(), f.end());
  return candidates;
}

}  // namespace

float atmospheric_light(const cv::Mat& dark) {
  if (dark.empty()) return 0.01f;
  const size_t n = std::max<size_t>(static_cast<size_t>(dark.total() * 0.001), 1);
  // Same values, summed in the same order, as sorting the whole plane
  // descending and averaging its head; only the head is ever ordered.
  std::vector<float> top = largest_candidates(dark, n);
  std::nth_element(top.begin(), top.begin() + (n - 1), top.end(), key_greater);
  std::sort(top.begin(), top.begin() + n, key_greater);
  double sum = 0;
  for (size_t i = 0; i < n; ++i) sum += top[i];
  return std::max(static_cast<float>(sum / static_cast<double>(n)), 0.01f);
}

bool dehaze_active(const DevelopParams& p) { return p.dehaze > 0; }

void apply_dehaze(cv::Mat& img, const DevelopParams& p) {
  if (!dehaze_active(p) || img.empty()) return;
  cv::Mat transmission = dark_channel(img, dehaze_patch_size(img.cols));
  const float light = atmospheric_light(transmission);
  const float strength = p.dehaze / 100.0f * 0.95f;
  for_each_row(transmission, [strength, light](float* t, int cols, int) {
    for (int x = 0; x < cols; ++x) t[x] = 1.0f - strength * t[x] / light;
  });
  cv::Mat smooth = scratch(transmission.size(), CV_32F);
  scaled_gaussian_blur(transmission, smooth, cv::Size(), 5.0, p.pixel_scale);
  for_each_row(img, [&smooth, light](float* px, int cols, int row) {
    const float* t = smooth.ptr<float>(row);
    for (int x = 0; x < cols; ++x, px += 4) {
      const Pixel floor_t = all(std::max(t[x], 0.1f));
      store_rgb(px, clamp_unit((cv::v_load(px) - all(light)) / floor_t + all(light)));
    }
  });
}

// Settings above 100 keep the largest kernel: the application never sends
// them, and an unbounded kernel would only stall the render.
int nr_luminance_kernel(float nr_luminance) {
  return 3 + 2 * static_cast<int>(std::floor(std::min(nr_luminance, 100.0f) / 100.0f * 5.0f));
}

int nr_color_kernel(float nr_color) {
  return 3 + 2 * static_cast<int>(std::floor(std::min(nr_color, 100.0f) / 100.0f * 4.0f));
}

namespace {

// Blends each pixel's luminance toward its neighbourhood's, keeping the ratios
// of red, green and blue. Not clamped: a lifted pixel may pass 1 until the
// final 16-bit conversion saturates it.
void reduce_luminance_noise(cv::Mat& img, float nr_luminance, float pixel_scale) {
  cv::Mat y = luminance_plane(img);
  const int q = nr_luminance_kernel(nr_luminance);
  cv::Mat smooth = scratch(y.size(), CV_32F);
  scaled_gaussian_blur(y, smooth, cv::Size(q, q), 0.0, pixel_scale);
  const float a = nr_luminance / 100.0f * 0.6f;
  const float keep = 1.0f - a;
  for_each_row(img, [&](float* px, int cols, int row) {
    const float* lum = y.ptr<float>(row);
    const float* s = smooth.ptr<float>(row);
    for (int x = 0; x < cols; ++x, px += 4) {
      const Pixel v = cv::v_load(px);
      store_rgb(px, v * all(s[x] / (lum[x] + 0.000001f)) * all(a) + v * all(keep));
    }
  });
}

// Blurs red, green and blue whole, luminance detail included. The four
// channels are blurred together and alpha is left out of the copy back.
void reduce_color_noise(cv::Mat& img, float nr_color, float pixel_scale) {
  const int q = nr_color_kernel(nr_color);
  cv::Mat blurred = scratch(img.size(), img.type());
  scaled_gaussian_blur(img, blurred, cv::Size(q, q), 0.0, pixel_scale);
  for_each_row(img, [&blurred](float* px, int cols, int row) {
    const float* b = blurred.ptr<float>(row);
    for (int x = 0; x < cols; ++x, px += 4, b += 4) store_rgb(px, cv::v_load(b));
  });
}

}  // namespace

bool noise_reduction_active(const DevelopParams& p) {
  return p.nr_luminance != 0 || p.nr_color != 0;
}

void apply_noise_reduction(cv::Mat& img, const DevelopParams& p) {
  if (!noise_reduction_active(p) || img.empty()) return;
  if (p.nr_luminance > 0) reduce_luminance_noise(img, p.nr_luminance, p.pixel_scale);
  if (p.nr_color > 0) reduce_color_noise(img, p.nr_color, p.pixel_scale);
}

// A radius of zero is the limit where the blur is the image itself and
// nothing is sharpened; treating it (and anything below) that way keeps a
// stray setting from failing the whole render.
bool sharpening_active(const DevelopParams& p) {
  return p.sharpening_amount > 0 && p.sharpening_radius > 0;
}

void apply_sharpening(cv::Mat& img, const DevelopParams& p) {
  if (!sharpening_active(p) || img.empty()) return;
  const float a = p.sharpening_amount / 150.0f;
  const float threshold = p.sharpening_threshold / 65535.0f;
  cv::Mat blurred = scratch(img.size(), img.type());
  scaled_gaussian_blur(img, blurred, cv::Size(), p.sharpening_radius, p.pixel_scale);
  for_each_row(img, [&blurred, a, threshold](float* px, int cols, int row) {
    const float* b = blurred.ptr<float>(row);
    for (int x = 0; x < cols; ++x, px += 4, b += 4) {
      const Pixel v = cv::v_load(px);
      const Pixel d = v - cv::v_load(b);
      const Pixel above = cv::v_abs(d) > all(threshold);
      store_rgb(px, clamp_unit(cv::v_select(above, v + all(a) * d, v)));
    }
  });
}

}  // namespace brumelin
