// Finishing effects on the final (cropped) frame: the post-crop vignette and
// monochrome film grain.
#include <cmath>
#include <cstdint>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "pipeline/rows.h"
#include "pipeline/stages.h"

namespace brumelin {

namespace {

// Vignette strength (0 ... 1) along one row, shaped by the frame's aspect:
// each axis is normalised to its own half-size.
class VignetteShape {
 public:
  VignetteShape(cv::Size frame, float midpoint, float roundness)
      : cy_(frame.height * 0.5f), mid_(midpoint), roundness_(roundness), nx_(frame.width) {
    const float cx = frame.width * 0.5f;
    for (int x = 0; x < frame.width; ++x) nx_[x] = (x - cx) / cx;
  }

  void weights(int y, float* w) const {
    const float ny = (y - cy_) / cy_;
    const float span = 1.0f - mid_ + 0.000001f;
    for (std::size_t x = 0; x < nx_.size(); ++x) {
      const float nx = nx_[x];
      float d = std::sqrt(nx * nx + ny * ny);
      if (roundness_ < 0.5f) {
        const float m = std::fmax(std::fabs(nx), std::fabs(ny));
        d = m + (d - m) * 2.0f * roundness_;
      }
      const float t = clamp01((d - mid_) / span);
      w[x] = t * t * (3.0f - 2.0f * t);
    }
  }

 private:
  float cy_, mid_, roundness_;
  std::vector<float> nx_;
};

// Grain must not crawl between two renders of the same settings, nor differ
// between preview and export, so each row draws from its own generator with
// a fixed seed (also keeping the result independent of the thread split).
std::uint64_t grain_row_seed(int y) {
  std::uint64_t z = 0x9E3779B97F4A7C15ull * (static_cast<std::uint64_t>(y) + 1);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

cv::Mat gaussian_noise(cv::Size size, float sigma) {
  cv::Mat plane(size, CV_32FC1);
  cv::parallel_for_(cv::Range(0, size.height), [&](const cv::Range& rows) {
    for (int y = rows.start; y < rows.end; ++y) {
      cv::RNG rng(grain_row_seed(y));
      cv::Mat row = plane.row(y);
      rng.fill(row, cv::RNG::NORMAL, 0.0, sigma);
    }
  });
  return plane;
}

}  // namespace

bool vignette_active(const DevelopParams& p) { return p.vignette_amount != 0; }

void apply_vignette(cv::Mat& img, const DevelopParams& p) {
  if (!vignette_active(p)) return;
  const float a = p.vignette_amount / 100.0f;
  const VignetteShape shape(img.size(), p.vignette_midpoint / 100.0f,
                            (p.vignette_roundness + 100.0f) / 200.0f);
  const float strength = std::fabs(a);
  // A negative amount darkens the edges toward black, the vignette
  // photographers know; a positive one lightens them toward white.
  const bool lighten = a > 0;
  for_each_row(img, [&](float* px, int cols, int y) {
    thread_local std::vector<float> w;
    w.resize(cols);
    shape.weights(y, w.data());
    for (int x = 0; x < cols; ++x, px += 4) {
      const float wx = strength * w[x];
      for (int c = 0; c < 3; ++c)
        px[c] = clamp01(lighten ? px[c] + (1.0f - px[c]) * wx : px[c] - px[c] * wx);
    }
  });
}

bool grain_active(const DevelopParams& p) { return p.grain_amount > 0; }

void apply_grain(cv::Mat& img, const DevelopParams& p) {
  if (!grain_active(p)) return;
  const float sigma = p.grain_amount / 100.0f * 0.05f;
  const float size = p.grain_size / 100.0f;
  cv::Mat noise = gaussian_noise(img.size(), sigma);
  float gain = 1.0f;
  if (size > 0.01f) {
    // Coarser grain by blurring, renormalised so it keeps its strength.
    const double grain_sigma = (2.0f * size + 0.5f) * p.pixel_scale;
    cv::GaussianBlur(noise, noise, cv::Size(0, 0), grain_sigma);
    cv::Scalar mean, spread;
    cv::meanStdDev(noise, mean, spread);
    if (spread[0] > 0.000001) gain = static_cast<float>(sigma / spread[0]);
  }
  for_each_row(img, [&](float* px, int cols, int y) {
    const float* n = noise.ptr<float>(y);
    for (int x = 0; x < cols; ++x, px += 4) {
      const float g = n[x] * gain;
      for (int c = 0; c < 3; ++c) px[c] = clamp01(px[c] + g);
    }
  });
}

}  // namespace brumelin
