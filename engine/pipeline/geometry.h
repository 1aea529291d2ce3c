// The pixel-moving steps of the develop pipeline (lens distortion, flips,
// rotation, perspective, crop), shared by the develop stages and by planes that
// must stay registered with the developed image, such as the subject mask.
#pragma once

#include <functional>
#include <opencv2/core.hpp>

#include "develop_params.h"

namespace brumelin {

// Moves `plane` (any depth and channel count) exactly as develop_image moves
// the working image. Returns `plane` itself when no moving step is active;
// otherwise a new continuous matrix, possibly smaller after a crop. Never
// writes `plane`.
cv::Mat move_like_develop(const cv::Mat& plane, const DevelopParams& p);

bool distortion_active(const DevelopParams& p);

// The lens profile's distortion and scale, as the working image's green
// channel is moved (lens_profile.cpp). Returns `plane` when the profile moves
// nothing.
cv::Mat move_like_lens_profile(const cv::Mat& plane, const LensCorrection& correction);

// Fills the sampling maps of output row y: where each of its pixels comes
// from in the input.
using MapRows = std::function<void(int y, float* map_x, float* map_y)>;

// Remaps `img` into the preallocated `out` (bilinear, reflected border), the
// maps made and used one band of rows at a time, so they stay in cache
// instead of costing two more full-size planes.
void remap_in_bands(const cv::Mat& img, cv::Mat& out, const MapRows& fill);
bool geometry_active(const DevelopParams& p);

// Returns a new matrix and leaves `img` alone.
cv::Mat correct_distortion(const cv::Mat& img, float distortion);  // lens.cpp

// Flips, rotation, perspective and crop. May return `img` itself when no step
// applies; writes into `img`'s buffer only when `may_overwrite_input`, and
// only then may return a crop as a window into a larger buffer.
cv::Mat transform_geometry(const cv::Mat& img, const DevelopParams& p, bool may_overwrite_input);

}  // namespace brumelin
