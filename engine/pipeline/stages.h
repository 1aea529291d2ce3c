// The eighteen develop stages. Each works in place on the float RGBA working
// image (nominally 0..1); geometry may replace it with one of another size.
#pragma once

#include <opencv2/core.hpp>

#include "develop_params.h"

namespace brumelin {

// tone.cpp
void apply_exposure(cv::Mat& img, const DevelopParams& p);
void apply_brightness(cv::Mat& img, const DevelopParams& p);
void apply_highlights_shadows(cv::Mat& img, const DevelopParams& p);
void apply_whites_blacks(cv::Mat& img, const DevelopParams& p);
void apply_contrast(cv::Mat& img, const DevelopParams& p);

// colour.cpp
void apply_white_balance(cv::Mat& img, const DevelopParams& p);
void apply_saturation_vibrance(cv::Mat& img, const DevelopParams& p);
void apply_hsl(cv::Mat& img, const DevelopParams& p);
void apply_split_toning(cv::Mat& img, const DevelopParams& p);

// curve.cpp
void apply_tone_curve(cv::Mat& img, const DevelopParams& p);

// detail.cpp
void apply_clarity_texture(cv::Mat& img, const DevelopParams& p);
void apply_dehaze(cv::Mat& img, const DevelopParams& p);
void apply_noise_reduction(cv::Mat& img, const DevelopParams& p);
void apply_sharpening(cv::Mat& img, const DevelopParams& p);

// lens.cpp
void apply_lens_corrections(cv::Mat& img, const DevelopParams& p);

// geometry.cpp
void apply_geometry(cv::Mat& img, const DevelopParams& p);

// effects.cpp
void apply_vignette(cv::Mat& img, const DevelopParams& p);
void apply_grain(cv::Mat& img, const DevelopParams& p);

// Luminance on working values, as every stage computes it.
inline float luminance(float r, float g, float b) {
  return 0.2126f * r + 0.7152f * g + 0.0722f * b;
}

inline float clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

}  // namespace brumelin
