// The tone curve: a master curve on all three channels, then one curve per
// channel, each a spline through the user's control points read from a table.
#include "pipeline/curve.h"

#include <algorithm>
#include <array>
#include <memory>

#include "pipeline/develop.h"
#include "pipeline/kernels.h"
#include "pipeline/stages.h"

namespace brumelin {

namespace {

constexpr float kLutMax = static_cast<float>(kCurveLutSize - 1);

inline float identity_entry(int i) { return static_cast<float>(i) / kLutMax; }

inline int lut_index(float v) { return static_cast<int>(clamp01(v) * kLutMax + 0.5f); }

inline float catmull_rom(float p0, float p1, float p2, float p3, float t) {
  return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t * t +
                 (3.0f * p1 - p0 - 3.0f * p2 + p3) * t * t * t);
}

}  // namespace

std::vector<float> build_curve_lut(const CurveList& points) {
  std::vector<float> lut(kCurveLutSize);
  const int n = static_cast<int>(points.size());
  if (n < 2) {
    for (int i = 0; i < kCurveLutSize; ++i) lut[i] = identity_entry(i);
    return lut;
  }
  // The segment is the first j with x[j+1] >= x. As x grows that condition
  // only ever turns false, so the first such j never moves back: one forward
  // sweep finds every segment, whatever the order of the points.
  int j = 0;
  for (int i = 0; i < kCurveLutSize; ++i) {
    const float x = identity_entry(i);
    while (j < n - 1 && !(points[j + 1].x >= x)) ++j;
    const int seg = std::min(j, n - 2);
    const CurvePoint& a = points[seg];
    const CurvePoint& b = points[seg + 1];
    const float dx = b.x - a.x;
    const float t = dx > 0.000001f ? clamp01((x - a.x) / dx) : 0.0f;
    const float p0 = points[std::max(seg - 1, 0)].y;
    const float p3 = points[std::min(seg + 2, n - 1)].y;
    lut[i] = clamp01(catmull_rom(p0, a.y, b.y, p3, t));
  }
  return lut;
}

namespace {

// Master then channel, folded into one table per channel: looking up the
// master output in the channel table for every possible input gives the same
// values as the two reads per pixel. An identity channel quantises the master
// output exactly as its table would.
std::vector<float> compose(const std::vector<float>& master, const CurveList& channel) {
  std::vector<float> out(kCurveLutSize);
  if (curve_is_identity(channel)) {
    for (int i = 0; i < kCurveLutSize; ++i) out[i] = identity_entry(lut_index(master[i]));
    return out;
  }
  const std::vector<float> lut = build_curve_lut(channel);
  for (int i = 0; i < kCurveLutSize; ++i) out[i] = lut[lut_index(master[i])];
  return out;
}

}  // namespace

bool tone_curve_active(const DevelopParams& p) {
  return !std::all_of(p.tone_curve.begin(), p.tone_curve.end(), curve_is_identity);
}

RowKernel tone_curve_kernel(const DevelopParams& p) {
  if (!tone_curve_active(p)) return {};
  const auto& curves = p.tone_curve;
  const CurveList& master_points = curves[0];
  const std::vector<float> master =
      build_curve_lut(curve_is_identity(master_points) ? CurveList{} : master_points);
  auto tables = std::make_shared<std::array<std::vector<float>, 3>>();
  cv::parallel_for_(cv::Range(0, 3), [&](const cv::Range& r) {
    for (int c = r.start; c < r.end; ++c) (*tables)[c] = compose(master, curves[c + 1]);
  });
  return [tables](float* px, int cols) {
    const float* red = (*tables)[0].data();
    const float* green = (*tables)[1].data();
    const float* blue = (*tables)[2].data();
    for (int x = 0; x < cols; ++x, px += 4) {
      px[0] = red[lut_index(px[0])];
      px[1] = green[lut_index(px[1])];
      px[2] = blue[lut_index(px[2])];
    }
  };
}

void apply_tone_curve(cv::Mat& img, const DevelopParams& p) {
  run_kernel(img, tone_curve_kernel(p));
}

}  // namespace brumelin
