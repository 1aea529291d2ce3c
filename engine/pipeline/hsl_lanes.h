// rgb_to_hsl and hsl_to_rgb in the form the row kernels of lanes.h call,
// shared by the colour stages and the defringe step.
#pragma once

#include <cmath>
#include <type_traits>

#include "pipeline/colour.h"
#include "pipeline/lanes.h"

namespace brumelin::lanes {

// rgb_to_hsl and hsl_to_rgb once more, in the four-pixel form: every branch
// becomes a choice between values worked out for all lanes. They give what
// the plain forms give for every finite input.
template <class T>
struct HslOf {
  T h, s, l;
  T spread;  // max - min of red, green, blue: how far from grey, unlike s
};

template <class T>
HslOf<T> to_hsl(const T& r, const T& g, const T& b) {
  using lanes::k;
  using lanes::select;
  const T mx = lanes::max(r, lanes::max(g, b));
  const T mn = lanes::min(r, lanes::min(g, b));
  const T l = (mx + mn) * k<T>(0.5f);
  const T d = mx - mn;
  const auto grey = d < k<T>(0.000001f);
  const T s = d / (k<T>(1.0f) - lanes::abs(k<T>(2.0f) * l - k<T>(1.0f)));
  const auto red_max = mx == r;
  const auto green_max = mx == g;
  // As in rgb_to_hsl, the red-sector quotient needs no reduction modulo 6.
  const T h_red = (g - b) / d;
  const T h_green = (b - r) / d + k<T>(2.0f);
  const T h_blue = (r - g) / d + k<T>(4.0f);
  T h = select(red_max, h_red, select(green_max, h_green, h_blue)) / k<T>(6.0f);
  h = select(h < k<T>(0.0f), h + k<T>(1.0f), h);
  return {select(grey, k<T>(0.0f), h), select(grey, k<T>(0.0f), s), l, d};
}

// fmod_pow2 for four lanes: exact while |x / m| < 2^31.
template <class T>
T wrap(const T& x, float m) {
  if constexpr (std::is_same_v<T, float>) {
    return fmod_pow2(x, m);
  } else {
    return x - lanes::k<T>(m) * cv::v_cvt_f32(cv::v_trunc(x / lanes::k<T>(m)));
  }
}

template <class T>
T whole_part(const T& x) {
  if constexpr (std::is_same_v<T, float>)
    return std::fabs(x) < 2147483648.0f ? static_cast<float>(static_cast<int>(x)) : x;
  else
    return cv::v_cvt_f32(cv::v_trunc(x));
}

template <class T>
void to_rgb(const T& h, const T& s, const T& l, T& r, T& g, T& b) {
  using lanes::k;
  using lanes::select;
  const T c = (k<T>(1.0f) - lanes::abs(k<T>(2.0f) * l - k<T>(1.0f))) * s;
  const T h6 = k<T>(6.0f) * h;
  const T x = c * (k<T>(1.0f) - lanes::abs(wrap(h6, 2.0f) - k<T>(1.0f)));
  const T m = l - c / k<T>(2.0f);
  // The sector 0 ... 5 as a float: the whole part of 6h, modulo 6.
  T sector = whole_part(h6);
  sector = sector - k<T>(6.0f) * whole_part(sector / k<T>(6.0f));
  sector = select(sector < k<T>(0.0f), sector + k<T>(6.0f), sector);
  const auto in = [&](float a, float b2) {
    return lanes::either(sector == k<T>(a), sector == k<T>(b2));
  };
  const T zero = k<T>(0.0f);
  const T rp = select(in(0, 5), c, select(in(1, 4), x, zero));
  const T gp = select(in(1, 2), c, select(in(0, 3), x, zero));
  const T bp = select(in(3, 4), c, select(in(2, 5), x, zero));
  r = lanes::clamp01(m + rp);
  g = lanes::clamp01(m + gp);
  b = lanes::clamp01(m + bp);
}

}  // namespace brumelin::lanes
