// Exposure from the luminance histogram: the median level and the spread.
#include <algorithm>
#include <cmath>
#include <numeric>

#include "analysis/analysis.h"
#include "analysis/run_analysis.h"
#include "brumelin.h"

namespace brumelin {

namespace {

// The copy is square whatever the photo's shape. Stretching does no harm because only the
// distribution of tones is used.
constexpr int kExposureSide = 256;

double level(int bin) { return bin / 255.0; }

uint64_t total_count(const LumaHistogram& hist) {
  return std::accumulate(hist.begin(), hist.end(), uint64_t{0});
}

float median_level(const LumaHistogram& hist) {
  const uint64_t n = total_count(hist);
  if (n == 0) return 0.5f;
  // The median is the first bin at which the running count reaches half of the pixels, 32768 for a
  // 256 x 256 copy.
  const float target = std::floor(static_cast<float>(n) * 0.5f);
  uint64_t running = 0;
  for (int i = 0; i < 256; ++i) {
    running += hist[i];
    if (static_cast<float>(running) >= target) return static_cast<float>(i) / 255.0f;
  }
  return 1.0f;
}

}  // namespace

float median_exposure(const LumaHistogram& hist) {
  // The lower limit keeps the division and the logarithm finite for a black photo, which then ends
  // at the upper limit of 1.
  const float m = std::max(median_level(hist), 0.001f);
  // A median of 0.225 is one stop under the target and gives 0.35. One of 0.9 is a stop over and
  // gives -0.35, held at -0.25.
  const float e = std::log2(0.45f / m) * 0.35f;
  return std::max(std::min(e, 1.0f), -0.25f);
}

Moments histogram_moments(const LumaHistogram& hist) {
  const double n = static_cast<double>(total_count(hist));
  if (n < 1) return {0.5, 0.0};
  double sum = 0, sum_sq = 0;
  for (int i = 0; i < 256; ++i) {
    sum += hist[i] * level(i);
    sum_sq += hist[i] * level(i) * level(i);
  }
  const double mean = sum / n;
  // Variance as the mean of the squares minus the squared mean. Rounding can push it slightly
  // below 0 for a flat photo, and the square root would then be NaN.
  return {mean, std::sqrt(std::max(sum_sq / n - mean * mean, 0.0))};
}

float auto_exposure(const cv::Mat& rgba16) {
  const cv::Mat small = prepare_analysis_image(rgba16, {kExposureSide, kExposureSide});
  return median_exposure(luminance_histogram(luminance_plane(small)));
}

}  // namespace brumelin

extern "C" int32_t brumelin_auto_exposure(EngineContext* ctx, float* exposure) {
  return brumelin::run_analysis(ctx, exposure != nullptr, [&](const cv::Mat& photo) {
    *exposure = brumelin::auto_exposure(photo);
  });
}
