// Automatic crop: the 3:2 window, on a coarse grid at five scales, that best
// covers the salient content (spectral residual plus edges), with a bonus for
// content on the rule-of-thirds points and for larger windows.
#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

#include "analysis/analysis.h"
#include "analysis/run_analysis.h"
#include "brumelin.h"

namespace brumelin {

namespace {

constexpr int kCropWidth = 512;
constexpr int kSpectrumSide = 64;

// Stretches a plane so that its smallest value becomes 0 and its largest 1. A constant plane has
// no range to stretch and becomes all 0.
cv::Mat normalised(const cv::Mat& plane) {
  cv::Mat out;
  cv::normalize(plane, out, 0.0, 1.0, cv::NORM_MINMAX);
  return out;
}

cv::Mat saliency_map(const cv::Mat& rgba) {
  const cv::Mat luma = luminance_plane(rgba);
  cv::Mat spectral;
  cv::resize(spectral_residual_saliency(luma), spectral, rgba.size(), 0, 0, cv::INTER_LINEAR);
  // Both maps already span 0..1, so 0.6 and 0.4 are their true shares. The blur spreads over 2 %
  // of the width (about 10 pixels at 512) and lowers the peaks, which is why the sum is normalised
  // again.
  cv::Mat s = 0.6 * spectral + 0.4 * gradient_magnitude_map(luma);
  cv::GaussianBlur(s, s, cv::Size(), rgba.cols * 0.02);
  return normalised(s);
}

// The window size at scale s for a frame W x H of aspect q.
cv::Size window_at_scale(cv::Size frame, float q, float aspect, float s) {
  float wf, hf;
  // The side that limits the window is scaled first and the other follows from the aspect. A 512 x
  // 288 frame with aspect 1.5 at scale 0.95 gives a height of 273 and a width of 409 (409.5
  // rounded down).
  if (q >= aspect) {
    hf = frame.height * s;
    wf = std::floor(hf) * aspect;
  } else {
    wf = frame.width * s;
    hf = std::floor(wf) / aspect;
  }
  return {std::min(static_cast<int>(std::floor(wf)), frame.width),
          std::min(static_cast<int>(std::floor(hf)), frame.height)};
}

}  // namespace

BoxSums::BoxSums(const cv::Mat& plane) : size_(plane.size()) {
  // The integral has one row and one column more than the plane. Its entry (y, x) is the sum of
  // all pixels above and to the left, so edges equal to the plane's width or height are valid
  // indices.
  cv::integral(plane, integral_, CV_64F);
}

// Adds and subtracts four corners of the integral. The rectangle is not checked here and must lie
// inside the plane.
double BoxSums::sum(cv::Rect r) const {
  const auto at = [&](int y, int x) { return integral_.at<double>(y, x); };
  return at(r.y + r.height, r.x + r.width) - at(r.y, r.x + r.width) - at(r.y + r.height, r.x) +
         at(r.y, r.x);
}

double thirds_score(const BoxSums& saliency, int x, int y, int w, int h) {
  // Half the side of the box around each point: 4 % of the window's shorter side, rounded. A 409 x
  // 273 window gives 11. Below 13 pixels it rounds to 0, the boxes are empty and the score is 0.
  const float r = std::floor(std::min(w, h) * 0.04f + 0.5f);
  const float xs[] = {x + w / 3.0f, x + 2.0f * w / 3.0f};
  const float ys[] = {y + h / 3.0f, y + 2.0f * h / 3.0f};
  double total = 0;
  for (const float py : ys) {
    for (const float px : xs) {
      // Boxes are cut at the frame's edges, so the lookup in BoxSums stays in range.
      const int x0 = std::max(static_cast<int>(std::floor(px - r)), 0);
      const int y0 = std::max(static_cast<int>(std::floor(py - r)), 0);
      const int x1 = std::min(static_cast<int>(std::floor(px + r)), saliency.size().width - 1);
      const int y1 = std::min(static_cast<int>(std::floor(py + r)), saliency.size().height - 1);
      if (x0 < x1 && y0 < y1) total += saliency.sum({x0, y0, x1 - x0, y1 - y0});
    }
  }
  return total;
}

// Finds what stands out by its frequencies: the logarithm of each amplitude minus its local
// average keeps only the unusual part, which goes back to an image with the original phase. The
// result is 64 x 64 whatever the input's size, so the caller has to scale it up.
cv::Mat spectral_residual_saliency(const cv::Mat& luma) {
  cv::Mat planes[2];
  cv::resize(luma, planes[0], cv::Size(kSpectrumSide, kSpectrumSide), 0, 0, cv::INTER_LINEAR);
  planes[1] = cv::Mat::zeros(planes[0].size(), CV_32F);
  cv::Mat spectrum;
  cv::merge(planes, 2, spectrum);
  cv::dft(spectrum, spectrum, cv::DFT_COMPLEX_OUTPUT);
  cv::split(spectrum, planes);

  cv::Mat amplitude, phase, log_amplitude, smoothed, residual;
  cv::magnitude(planes[0], planes[1], amplitude);
  cv::phase(planes[0], planes[1], phase);
  // The tiny offset keeps the logarithm finite where a frequency has no amplitude.
  cv::log(amplitude + 0.00000001, log_amplitude);
  cv::blur(log_amplitude, smoothed, cv::Size(3, 3));
  cv::exp(log_amplitude - smoothed, residual);
  cv::polarToCart(residual, phase, planes[0], planes[1]);
  cv::merge(planes, 2, spectrum);
  cv::idft(spectrum, spectrum, cv::DFT_SCALE | cv::DFT_COMPLEX_OUTPUT);
  cv::split(spectrum, planes);

  cv::Mat saliency = planes[0].mul(planes[0]);
  cv::GaussianBlur(saliency, saliency, cv::Size(), 8);
  return normalised(saliency);
}

cv::Mat gradient_magnitude_map(const cv::Mat& luma) {
  cv::Mat gx, gy, magnitude;
  // Float output keeps the negative slopes, which an unsigned type would cut to 0.
  cv::Sobel(luma, gx, CV_32F, 1, 0, 3);
  cv::Sobel(luma, gy, CV_32F, 0, 1, 3);
  cv::magnitude(gx, gy, magnitude);
  return normalised(magnitude);
}

CropFractions find_best_crop(const cv::Mat& rgba, float aspect, float margin) {
  // The defaults describe the whole frame, which is the answer for an empty image and also when no
  // window fits inside the margins.
  CropFractions best_crop;
  if (rgba.empty()) return best_crop;
  if (aspect <= 0.01f) aspect = 1.5f;
  const cv::Size frame = rgba.size();
  const BoxSums saliency(saliency_map(rgba));
  const float q = static_cast<float>(frame.width) / static_cast<float>(frame.height);
  const int mx = static_cast<int>(std::floor(frame.width * margin));
  const int my = static_cast<int>(std::floor(frame.height * margin));
  double best = -1e9;
  // Visits 1, 0.95, 0.9, 0.85 and 0.8. The next value falls just under 0.75 in float arithmetic,
  // so 0.75 itself is not tried.
  for (float s = 1.0f; s >= 0.75f; s -= 0.05f) {
    const auto [w, h] = window_at_scale(frame, q, aspect, s);
    // The window must leave the margin free on both sides. With a 0.02 margin a 512 x 288 frame
    // keeps 10 and 5 pixels, so full scale (288 high) is skipped and 0.95 (273 + 10) is the first
    // to fit.
    if (2 * my + h > frame.height || w + 2 * mx > frame.width) continue;
    // The grid is 5 % of the shorter side, 13 pixels for a height of 273. It must be at least 1,
    // or the loops below would not advance.
    const int step = std::max(static_cast<int>(std::floor(std::min(w, h) * 0.05f)), 1);
    const double area = static_cast<double>(w) * h;
    // Larger windows start ahead: 0.1805 at scale 0.95 against 0.128 at 0.8, so a smaller one has
    // to win by its content.
    const double size_bonus = static_cast<double>(s) * s * 0.2;
    for (int y = my; y + h + my <= frame.height; y += step) {
      for (int x = mx; x + w + mx <= frame.width; x += step) {
        const double mean = saliency.sum({x, y, w, h}) / area;
        const double score =
            thirds_score(saliency, x, y, w, h) / (1 + area * 0.001) * 0.05 + mean + size_bonus;
        // On a tie the earlier window stays, which is the larger scale and then the one nearer the
        // top left.
        if (score <= best) continue;
        best = score;
        // Fractions of the frame hold for the full-size photo as well as for this small copy.
        best_crop = {static_cast<float>(x) / frame.width, static_cast<float>(y) / frame.height,
                     static_cast<float>(w) / frame.width, static_cast<float>(h) / frame.height};
      }
    }
  }
  return best_crop;
}

CropFractions auto_crop(const cv::Mat& rgba16) {
  return find_best_crop(prepare_analysis_image(rgba16, analysis_size_for_width(rgba16, kCropWidth)),
                        1.5f, 0.02f);
}

}  // namespace brumelin

extern "C" int32_t brumelin_auto_crop(EngineContext* ctx, float* x, float* y, float* width,
                                      float* height) {
  return brumelin::run_analysis(ctx, x && y && width && height, [&](const cv::Mat& photo) {
    // The outputs are written only after the search has finished, so an exception in it leaves all
    // four untouched.
    const brumelin::CropFractions c = brumelin::auto_crop(photo);
    *x = c.x;
    *y = c.y;
    *width = c.width;
    *height = c.height;
  });
}
