// The lens profile's corrections: vignetting lifted from the profile's gain,
// then distortion and lateral chromatic aberration undone in one sampling
// pass, each colour fetched where the lens moved it, scaled to fill the frame.
#include <lensfun/lensfun.h>

#include <cmath>
#include <memory>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "pipeline/buffers.h"
#include "pipeline/geometry.h"
#include "pipeline/rows.h"
#include "pipeline/stages.h"

namespace brumelin {

namespace {

// lensfun models the gain on linear light; the working values carry the
// display gamma, so the gain is taken to that power.
constexpr float kWorkingGamma = 1.0f / 2.2f;

// Scale 0 lets lensfun choose the enlargement that leaves no empty border.
constexpr float kAutomaticScale = 0.0f;

std::unique_ptr<lfModifier> modifier_for(const LensCorrection& c, cv::Size frame, int wanted,
                                         int& in_effect) {
  auto modifier = std::make_unique<lfModifier>(c.lens, c.crop_factor, frame.width, frame.height);
  if (c.aperture <= 0) wanted &= ~LF_MODIFY_VIGNETTING;
  in_effect = modifier->Initialize(c.lens, LF_PF_F32, c.focal_length, c.aperture, c.distance,
                                   kAutomaticScale, c.lens->Type, wanted, false);
  return modifier;
}

constexpr int kGeometry = LF_MODIFY_DISTORTION | LF_MODIFY_TCA | LF_MODIFY_SCALE;

// BORDER_REFLECT, as the pipeline's other warps: fedcba|abcdefgh|hgfedcb.
inline int reflected(int i, int n) {
  while (i < 0 || i >= n) i = i < 0 ? -i - 1 : 2 * n - i - 1;
  return i;
}

// Bilinear sample of one channel of an interleaved float RGBA image.
inline float sample(const cv::Mat& img, int channel, float x, float y) {
  // Far outside means a broken model; the frame's own size bounds the folding.
  if (!(std::abs(x) < 2.0f * img.cols && std::abs(y) < 2.0f * img.rows)) x = y = 0;
  const float fx = std::floor(x);
  const float fy = std::floor(y);
  const float ax = x - fx;
  const float ay = y - fy;
  const int x0 = reflected(static_cast<int>(fx), img.cols);
  const int x1 = reflected(static_cast<int>(fx) + 1, img.cols);
  const float* top = img.ptr<float>(reflected(static_cast<int>(fy), img.rows));
  const float* bottom = img.ptr<float>(reflected(static_cast<int>(fy) + 1, img.rows));
  const float upper = top[4 * x0 + channel] * (1 - ax) + top[4 * x1 + channel] * ax;
  const float lower = bottom[4 * x0 + channel] * (1 - ax) + bottom[4 * x1 + channel] * ax;
  return upper * (1 - ay) + lower * ay;
}

void lift_vignetting(cv::Mat& img, const lfModifier& modifier) {
  for_each_row(img, [&](float* px, int cols, int y) {
    std::vector<float> gain(cols, 1.0f);
    modifier.ApplyColorModification(gain.data(), 0.0f, static_cast<float>(y), cols, 1,
                                    LF_CR_1(INTENSITY), cols * static_cast<int>(sizeof(float)));
    for (int x = 0; x < cols; ++x, px += 4) {
      const float g = std::pow(gain[x], kWorkingGamma);
      for (int c = 0; c < 3; ++c) px[c] = clamp01(px[c] * g);
    }
  });
}

// Red, green and blue each from their own place; alpha rides with green.
cv::Mat undistorted(const cv::Mat& img, const lfModifier& modifier) {
  cv::Mat out = scratch(img.size(), img.type());
  cv::parallel_for_(cv::Range(0, img.rows), [&](const cv::Range& rows) {
    std::vector<float> at(static_cast<size_t>(img.cols) * 6);
    for (int y = rows.start; y < rows.end; ++y) {
      modifier.ApplySubpixelGeometryDistortion(0.0f, static_cast<float>(y), img.cols, 1, at.data());
      float* px = out.ptr<float>(y);
      for (int x = 0; x < img.cols; ++x, px += 4) {
        const float* xy = &at[6 * static_cast<size_t>(x)];
        px[0] = sample(img, 0, xy[0], xy[1]);
        px[1] = sample(img, 1, xy[2], xy[3]);
        px[2] = sample(img, 2, xy[4], xy[5]);
        px[3] = sample(img, 3, xy[2], xy[3]);
      }
    }
  });
  return out;
}

}  // namespace

bool lens_profile_active(const DevelopParams& p) {
  return p.lens_profile != 0 && p.lens_correction && p.lens_correction->lens;
}

void apply_lens_profile(cv::Mat& img, const LensCorrection& correction) {
  int in_effect = 0;
  const auto modifier =
      modifier_for(correction, img.size(), LF_MODIFY_ALL & ~LF_MODIFY_GEOMETRY, in_effect);
  if (in_effect & LF_MODIFY_VIGNETTING) lift_vignetting(img, *modifier);
  if (in_effect & kGeometry) img = undistorted(img, *modifier);
}

cv::Mat move_like_lens_profile(const cv::Mat& plane, const LensCorrection& correction) {
  int in_effect = 0;
  const auto modifier = modifier_for(correction, plane.size(), kGeometry, in_effect);
  if (!(in_effect & kGeometry)) return plane;
  cv::Mat out(plane.size(), plane.type());
  remap_in_bands(plane, out, [&](int y, float* map_x, float* map_y) {
    thread_local std::vector<float> xy;
    xy.resize(static_cast<size_t>(plane.cols) * 6);
    modifier->ApplySubpixelGeometryDistortion(0.0f, static_cast<float>(y), plane.cols, 1,
                                              xy.data());
    for (int x = 0; x < plane.cols; ++x) {
      map_x[x] = xy[6 * static_cast<size_t>(x) + 2];
      map_y[x] = xy[6 * static_cast<size_t>(x) + 3];
    }
  });
  return out;
}

}  // namespace brumelin
