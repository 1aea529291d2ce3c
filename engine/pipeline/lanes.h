// Per-pixel formulas written once and run on four pixels at a time: the body
// is a generic lambda over the red, green and blue values, called with SIMD
// vectors (one lane per pixel) for the bulk of each row and with plain floats
// for the last few pixels. The vector operations are the IEEE single-precision
// operations of the scalar code in the same order, so a pixel gets the same
// value wherever it lies in the row. Alpha is never handed to the body.
#pragma once

#include <cmath>
#include <opencv2/core/hal/intrin.hpp>
#include <type_traits>

namespace brumelin::lanes {

#if CV_SIMD128
using Vec = cv::v_float32x4;
#endif

// A constant in the body's number type.
template <class T>
inline T k(float v) {
  if constexpr (std::is_same_v<T, float>)
    return v;
  else
    return cv::v_setall_f32(v);
}

// The scalar forms behave exactly like the vector instructions, signed zeros
// and NaN included (maxps returns its second operand unless the first is
// greater), so the tail of a row cannot differ from its bulk.
inline float max(float a, float b) { return a > b ? a : b; }
inline float min(float a, float b) { return a < b ? a : b; }
inline float abs(float v) { return std::fabs(v); }
inline float clamp01(float v) { return min(max(v, 0.0f), 1.0f); }
// `when` is a comparison result: true picks `a`.
inline float select(bool when, float a, float b) { return when ? a : b; }

#if CV_SIMD128
inline Vec max(const Vec& a, const Vec& b) { return cv::v_max(a, b); }
inline Vec min(const Vec& a, const Vec& b) { return cv::v_min(a, b); }
inline Vec abs(const Vec& v) { return cv::v_abs(v); }
inline Vec clamp01(const Vec& v) { return cv::v_min(cv::v_max(v, k<Vec>(0.0f)), k<Vec>(1.0f)); }
inline Vec select(const Vec& when, const Vec& a, const Vec& b) { return cv::v_select(when, a, b); }

// Both and either of two conditions: logical for one pixel, lane by lane for
// a vector's masks.
inline bool both(bool a, bool b) { return a && b; }
inline bool either(bool a, bool b) { return a || b; }
inline Vec both(const Vec& a, const Vec& b) { return a & b; }
inline Vec either(const Vec& a, const Vec& b) { return a | b; }
#endif

template <class T>
inline T luma(const T& r, const T& g, const T& b) {
  return k<T>(0.2126f) * r + k<T>(0.7152f) * g + k<T>(0.0722f) * b;
}

// A row kernel that calls body(r, g, b) on every pixel of the row.
template <class Body>
auto pixel_kernel(Body body) {
  return [body](float* px, int cols) {
    int x = 0;
#if CV_SIMD128
    for (; x + 4 <= cols; x += 4, px += 16) {
      Vec r, g, b, a;
      cv::v_load_deinterleave(px, r, g, b, a);
      body(r, g, b);
      cv::v_store_interleave(px, r, g, b, a);
    }
#endif
    for (; x < cols; ++x, px += 4) body(px[0], px[1], px[2]);
  };
}

}  // namespace brumelin::lanes
