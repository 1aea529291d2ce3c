// The eighteen develop stages. Each works in place on the float RGBA working
// image (nominally 0..1); geometry may replace it with one of another size.
#pragma once

#include <opencv2/core.hpp>

#include "develop_params.h"

namespace brumelin {

// Each stage's *_active says whether it changes anything under `p`: the one
// rule that both the stage table and the stage itself ask.

// tone.cpp
bool exposure_active(const DevelopParams& p);
bool brightness_active(const DevelopParams& p);
bool highlights_shadows_active(const DevelopParams& p);
bool whites_blacks_active(const DevelopParams& p);
bool contrast_active(const DevelopParams& p);
void apply_exposure(cv::Mat& img, const DevelopParams& p);
void apply_brightness(cv::Mat& img, const DevelopParams& p);
void apply_highlights_shadows(cv::Mat& img, const DevelopParams& p);
void apply_whites_blacks(cv::Mat& img, const DevelopParams& p);
void apply_contrast(cv::Mat& img, const DevelopParams& p);

// colour.cpp
bool white_balance_active(const DevelopParams& p);
bool saturation_vibrance_active(const DevelopParams& p);
bool hsl_active(const DevelopParams& p);
bool split_toning_active(const DevelopParams& p);
void apply_white_balance(cv::Mat& img, const DevelopParams& p);
void apply_saturation_vibrance(cv::Mat& img, const DevelopParams& p);
void apply_hsl(cv::Mat& img, const DevelopParams& p);
void apply_split_toning(cv::Mat& img, const DevelopParams& p);

// curve.cpp
bool tone_curve_active(const DevelopParams& p);
void apply_tone_curve(cv::Mat& img, const DevelopParams& p);

// detail.cpp
bool clarity_texture_active(const DevelopParams& p);
bool dehaze_active(const DevelopParams& p);
bool noise_reduction_active(const DevelopParams& p);
bool sharpening_active(const DevelopParams& p);
void apply_clarity_texture(cv::Mat& img, const DevelopParams& p);
void apply_dehaze(cv::Mat& img, const DevelopParams& p);
void apply_noise_reduction(cv::Mat& img, const DevelopParams& p);
void apply_sharpening(cv::Mat& img, const DevelopParams& p);

// lens.cpp
bool lens_corrections_active(const DevelopParams& p);
void apply_lens_corrections(cv::Mat& img, const DevelopParams& p);

// lens_profile.cpp: the profile's part of the lens corrections, ahead of the
// manual settings.
bool lens_profile_active(const DevelopParams& p);
void apply_lens_profile(cv::Mat& img, const LensCorrection& correction);

// geometry.cpp (geometry_active in geometry.h)
void apply_geometry(cv::Mat& img, const DevelopParams& p);

// effects.cpp
bool vignette_active(const DevelopParams& p);
bool grain_active(const DevelopParams& p);
void apply_vignette(cv::Mat& img, const DevelopParams& p);
void apply_grain(cv::Mat& img, const DevelopParams& p);

// Luminance on working values, as every stage computes it.
inline float luminance(float r, float g, float b) {
  return 0.2126f * r + 0.7152f * g + 0.0722f * b;
}

inline float clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

}  // namespace brumelin
