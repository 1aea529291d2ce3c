// Tone-curve lookup tables: 65536 entries, entry i the curve's output for the
// input i/65535.
#pragma once

#include <vector>

#include "develop_params.h"

namespace brumelin {

constexpr int kCurveLutSize = 65536;

// Catmull-Rom spline through the points' y values, clamped to 0 ... 1; the
// exact identity for fewer than two points.
std::vector<float> build_curve_lut(const CurveList& points);

}  // namespace brumelin
