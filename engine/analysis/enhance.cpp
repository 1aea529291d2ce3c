// A whole suggested set of develop settings from the luminance distribution
// and the photo's fine detail; white balance reads the same analysis.
#include <algorithm>
#include <opencv2/imgproc.hpp>

#include "analysis/analysis.h"
#include "analysis/run_analysis.h"
#include "brumelin.h"

namespace brumelin {

namespace {

constexpr int kEnhanceWidth = 512;

// Positions in the 32-value result, which callers read by index, so a number cannot change on this
// side alone. Positions without a name here stay 0.
enum Slot {
  kExposure = 0,
  kContrast = 2,
  kHighlights = 3,
  kShadows = 4,
  kBlacks = 6,
  kTemperature = 7,
  kTint = 8,
  kSaturation = 9,
  kVibrance = 10,
  kClarity = 11,
  kSharpeningAmount = 14,
  kSharpeningRadius = 15,
};

// A flat photo (small deviation) gets more contrast, a contrasty one less.
float contrast_for(double deviation) {
  // A deviation of 0.15 leaves the contrast alone, 0 gives 22, and 0.3 would give -22 but is held
  // at -15.
  const float c = static_cast<float>((0.15 - deviation) / 0.15 * 22.0);
  return std::max(std::max(std::min(c, 28.0f), -20.0f), -15.0f);
}

float highlights_for(double clipped_share) {
  // Up to 1 % of pixels in the brightest bin is ignored. Above that the pull grows with the share:
  // 2 % gives -10, and from 8 % on it stays at -40.
  if (clipped_share <= 0.01) return 0.0f;
  return std::max(-std::min(static_cast<float>(clipped_share * 500.0), 50.0f), -40.0f);
}

float shadows_for(double crushed_share) {
  const float s =
      crushed_share > 0.01 ? std::min(static_cast<float>(crushed_share * 400.0), 30.0f) : 0.0f;
  // The lower limit applies to every photo, so shadows are lifted by 15 even when nothing is
  // crushed. A share of 5 % gives 20, and 6.25 % or more gives 25.
  return std::min(std::max(s, 15.0f), 25.0f);
}

// Soft photos (little Laplacian energy) get more sharpening.
float sharpening_for(const cv::Mat& luma) {
  cv::Mat laplacian;
  cv::Laplacian(luma, laplacian, CV_32F, 1);
  cv::Scalar mean, deviation;
  cv::meanStdDev(laplacian, mean, deviation);
  // The spread of the Laplacian measures fine detail: 0.1 gives 20, 0.125 or more gives 0, and
  // anything below about 0.081 reaches the limit of 35.
  const float a = static_cast<float>((0.1 - deviation[0]) / 0.1 * 80.0 + 20.0);
  return std::min(std::max(std::min(a, 100.0f), 0.0f), 35.0f);
}

}  // namespace

AutoEnhanceResult analyze_image(const cv::Mat& rgba16) {
  const cv::Mat small =
      prepare_analysis_image(rgba16, analysis_size_for_width(rgba16, kEnhanceWidth));
  const cv::Mat luma = luminance_plane(small);
  const LumaHistogram hist = luminance_histogram(luma);
  const double n = static_cast<double>(luma.total());
  // Only the two end bins count as clipped or crushed. The test on n avoids dividing by zero.
  const double high = n < 1 ? 0.0 : hist[255] / n;
  const double low = n < 1 ? 0.0 : hist[0] / n;

  AutoEnhanceResult r{};
  r[kExposure] = std::clamp(median_exposure(hist), -2.0f, 2.0f);
  r[kContrast] = contrast_for(histogram_moments(hist).deviation);
  r[kHighlights] = highlights_for(high);
  r[kShadows] = shadows_for(low);
  r[kBlacks] = 5;
  r[kTemperature] = 6500;
  r[kTint] = 0;
  r[kSaturation] = 5;
  r[kVibrance] = 16;
  r[kClarity] = 6;
  r[kSharpeningAmount] = sharpening_for(luma);
  r[kSharpeningRadius] = 1;
  return r;
}

}  // namespace brumelin

extern "C" {

int32_t brumelin_auto_enhance(EngineContext* ctx, float* result) {
  return brumelin::run_analysis(ctx, result != nullptr, [&](const cv::Mat& photo) {
    const brumelin::AutoEnhanceResult r = brumelin::analyze_image(photo);
    // The whole array is copied, so the caller's buffer must hold 32 floats.
    std::copy(r.begin(), r.end(), result);
  });
}

// Runs the same analysis as the full enhancement and passes on two of its values, so a change to
// those slots shows in both exports.
int32_t brumelin_auto_white_balance(EngineContext* ctx, float* kelvin, float* tint) {
  return brumelin::run_analysis(ctx, kelvin && tint, [&](const cv::Mat& photo) {
    const brumelin::AutoEnhanceResult r = brumelin::analyze_image(photo);
    *kelvin = r[brumelin::kTemperature];
    *tint = r[brumelin::kTint];
  });
}

}  // extern "C"
