// The tonal stages: exposure with a soft highlight knee, brightness as a
// power curve, luminance-driven highlights/shadows, white/black points, and an
// S-shaped contrast around mid-grey.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "pipeline/kernels.h"
#include "pipeline/lanes.h"
#include "pipeline/stages.h"

namespace brumelin {

namespace {

// Raises red, green and blue of one row to p, leaving alpha alone. The
// library's power function works element by element, so gathering a row's
// colour values into one run gives what it gives on whole planes.
void power_rgb_row(float* px, int cols, float p) {
  cv::AutoBuffer<float> rgb(static_cast<size_t>(cols) * 3);
  for (int x = 0; x < cols; ++x)
    for (int c = 0; c < 3; ++c) rgb[3 * x + c] = px[4 * x + c];
  cv::Mat run(1, cols * 3, CV_32F, rgb.data());
  cv::pow(run, p, run);
  for (int x = 0; x < cols; ++x)
    for (int c = 0; c < 3; ++c) px[4 * x + c] = rgb[3 * x + c];
}

}  // namespace

bool exposure_active(const DevelopParams& p) { return p.exposure != 0; }

RowKernel exposure_kernel(const DevelopParams& p) {
  if (!exposure_active(p)) return {};
  const float gain = std::pow(2.0f, p.exposure);
  return lanes::pixel_kernel([gain](auto& red, auto& green, auto& blue) {
    using T = std::decay_t<decltype(red)>;
    using lanes::k;
    T r = lanes::max(k<T>(gain) * red, k<T>(0.0f));
    T g = lanes::max(k<T>(gain) * green, k<T>(0.0f));
    T b = lanes::max(k<T>(gain) * blue, k<T>(0.0f));
    const T m = lanes::max(r, lanes::max(g, b));
    // The compressed values are worked out everywhere and kept only above
    // the knee, so that four pixels can share one path.
    const T t = k<T>(1.0f) - k<T>(0.0625f) / (m - k<T>(0.5f));
    const T s = t / m;
    const T w = (m - k<T>(0.75f)) / ((m - k<T>(0.75f)) + k<T>(1.5f));
    const auto knee = m > k<T>(0.75f);
    const T rs = r * s, gs = g * s, bs = b * s;
    r = lanes::select(knee, rs + (t - rs) * w, r);
    g = lanes::select(knee, gs + (t - gs) * w, g);
    b = lanes::select(knee, bs + (t - bs) * w, b);
    red = lanes::min(r, k<T>(1.0f));
    green = lanes::min(g, k<T>(1.0f));
    blue = lanes::min(b, k<T>(1.0f));
  });
}

void apply_exposure(cv::Mat& img, const DevelopParams& p) { run_kernel(img, exposure_kernel(p)); }

bool brightness_active(const DevelopParams& p) { return p.brightness != 0; }

RowKernel brightness_kernel(const DevelopParams& p) {
  if (!brightness_active(p)) return {};
  float exponent = 1.0f / (1.0f + p.brightness / 100.0f * 0.5f);
  if (exponent > 10.0f) exponent = 10.0f;
  exponent = std::max(exponent, 0.1f);
  return [exponent](float* px, int cols) { power_rgb_row(px, cols, exponent); };
}

void apply_brightness(cv::Mat& img, const DevelopParams& p) {
  run_kernel(img, brightness_kernel(p));
}

namespace {

// y^q for 0 < y < 1 as 2^(q log2 y), with the same operations on a float and
// on four lanes, so that a pixel's value does not depend on where it lies in
// its row. Within a few units in the last place of the library's pow.
float bits_as_float(std::int32_t v) {
  float f;
  std::memcpy(&f, &v, sizeof f);
  return f;
}
std::int32_t float_bits(float f) {
  std::int32_t v;
  std::memcpy(&v, &f, sizeof v);
  return v;
}

// Splits a positive normal y into m * 2^e with m in [sqrt(1/2), sqrt(2)).
void split_exponent(float y, float& m, float& e) {
  const std::int32_t bits = float_bits(y);
  m = bits_as_float((bits & 0x007FFFFF) | 0x3F800000);
  e = static_cast<float>((bits >> 23) - 127);
  const bool high = m > 1.41421356f;
  m = high ? m * 0.5f : m;
  e = high ? e + 1.0f : e;
}

// f * 2^n for a whole n in -126 ... 127.
float scale_pow2(float f, float n) {
  return f * bits_as_float((static_cast<std::int32_t>(n) + 127) << 23);
}

#if CV_SIMD128
void split_exponent(const lanes::Vec& y, lanes::Vec& m, lanes::Vec& e) {
  const cv::v_int32x4 bits = cv::v_reinterpret_as_s32(y);
  m = cv::v_reinterpret_as_f32((bits & cv::v_setall_s32(0x007FFFFF)) |
                               cv::v_setall_s32(0x3F800000));
  e = cv::v_cvt_f32(cv::v_shr<23>(bits) - cv::v_setall_s32(127));
  const lanes::Vec high = m > lanes::k<lanes::Vec>(1.41421356f);
  m = lanes::select(high, m * lanes::k<lanes::Vec>(0.5f), m);
  e = lanes::select(high, e + lanes::k<lanes::Vec>(1.0f), e);
}

lanes::Vec scale_pow2(const lanes::Vec& f, const lanes::Vec& n) {
  const cv::v_int32x4 exponent = cv::v_trunc(n) + cv::v_setall_s32(127);
  return f * cv::v_reinterpret_as_f32(cv::v_shl<23>(exponent));
}
#endif

template <class T>
T power(const T& y, const T& q) {
  using lanes::k;
  T m, e;
  split_exponent(y, m, e);
  // ln(1 + x) on [sqrt(1/2) - 1, sqrt(2) - 1], the polynomial of the Cephes
  // library's logf.
  const T x = m - k<T>(1.0f);
  const T x2 = x * x;
  T poly = k<T>(7.0376836292e-2f);
  for (float c : {-1.1514610310e-1f, 1.1676998740e-1f, -1.2420140846e-1f, 1.4249322787e-1f,
                  -1.6668057665e-1f, 2.0000714765e-1f, -2.4999993993e-1f, 3.3333331174e-1f})
    poly = poly * x + k<T>(c);
  const T ln = x + (poly * x * x2 - k<T>(0.5f) * x2);
  const T z = q * (ln * k<T>(1.44269504088896341f) + e);
  // 2^z = 2^n 2^f with n the nearest whole number (ties to even, as the
  // vector conversion rounds) and f in [-1/2, 1/2]; n is held to the
  // exponents a float can scale by (pixels that use the result never leave
  // them).
  T n;
  if constexpr (std::is_same_v<T, float>)
    n = std::nearbyint(z);
  else
    n = cv::v_cvt_f32(cv::v_round(z));
  n = lanes::min(lanes::max(n, k<T>(-126.0f)), k<T>(127.0f));
  const T f = (z - n) * k<T>(0.69314718055994531f);  // e^f = 2^(z - n)
  T expf = k<T>(1.9875691500e-4f);
  for (float c :
       {1.3981999507e-3f, 8.3334519073e-3f, 4.1665795894e-2f, 1.6666665459e-1f, 5.0000001201e-1f})
    expf = expf * f + k<T>(c);
  expf = expf * f * f + f + k<T>(1.0f);
  return lanes::select(q == k<T>(1.0f), y, scale_pow2(expf, n));
}

}  // namespace

bool highlights_shadows_active(const DevelopParams& p) {
  return p.highlights != 0 || p.shadows != 0;
}

RowKernel highlights_shadows_kernel(const DevelopParams& p) {
  if (!highlights_shadows_active(p)) return {};
  const float s = p.shadows / 100.0f;
  const float h = p.highlights / 100.0f;
  return lanes::pixel_kernel([s, h](auto& r, auto& g, auto& b) {
    using T = std::decay_t<decltype(r)>;
    using lanes::k;
    using lanes::select;
    const T y = lanes::luma(r, g, b);
    T target = y;
    if (s != 0.0f) {
      const T u = (k<T>(0.55f) - y) / k<T>(0.55f);
      const T d = u * u * k<T>(s) * k<T>(1.2f) + k<T>(1.0f);
      T q = select(d <= k<T>(0.0f), k<T>(3.0f), k<T>(1.0f) / d);
      q = select(q >= k<T>(3.0f), k<T>(3.0f), q);
      q = lanes::max(q, k<T>(0.3f));
      // Dark pixels are left alone below; keep them out of the logarithm.
      const T lifted = power(lanes::max(y, k<T>(1e-6f)), q);
      target = select(y < k<T>(0.55f), lifted, target);
    }
    if (h != 0.0f) {
      const T u = (y - k<T>(0.45f)) / k<T>(0.55f);
      T f = u * u * k<T>(h) * k<T>(0.5f) + k<T>(1.0f);
      f = select(f >= k<T>(2.0f), k<T>(2.0f), f);
      f = lanes::max(f, k<T>(0.3f));
      target = select(y > k<T>(0.45f), lanes::clamp01(f * target), target);
    }
    const auto keep = lanes::either(y < k<T>(1e-6f), target == y);
    const T ratio = target / y;
    r = select(keep, r, lanes::clamp01(r * ratio));
    g = select(keep, g, lanes::clamp01(g * ratio));
    b = select(keep, b, lanes::clamp01(b * ratio));
  });
}

void apply_highlights_shadows(cv::Mat& img, const DevelopParams& p) {
  run_kernel(img, highlights_shadows_kernel(p));
}

bool whites_blacks_active(const DevelopParams& p) { return p.whites != 0 || p.blacks != 0; }

RowKernel whites_blacks_kernel(const DevelopParams& p) {
  if (!whites_blacks_active(p)) return {};
  const float white = 1.0f + p.whites / 100.0f * 0.2f;
  const float black = p.blacks / 100.0f * 0.1f;
  const float range = white - black;
  return lanes::pixel_kernel([black, range](auto& r, auto& g, auto& b) {
    using T = std::decay_t<decltype(r)>;
    const auto level = [&](const T& c) {
      return lanes::clamp01((c - lanes::k<T>(black)) / lanes::k<T>(range));
    };
    r = level(r), g = level(g), b = level(b);
  });
}

void apply_whites_blacks(cv::Mat& img, const DevelopParams& p) {
  run_kernel(img, whites_blacks_kernel(p));
}

bool contrast_active(const DevelopParams& p) { return p.contrast != 0; }

RowKernel contrast_kernel(const DevelopParams& p) {
  if (!contrast_active(p)) return {};
  const float k = std::max(p.contrast / 100.0f * 0.8f + 1.0f, 0.2f);
  return lanes::pixel_kernel([k](auto& r, auto& g, auto& b) {
    using T = std::decay_t<decltype(r)>;
    const auto s_curve = [&](const T& c) {
      const T u = (c - lanes::k<T>(0.5f)) * lanes::k<T>(k);
      return lanes::clamp01(u / (lanes::abs(u) * lanes::k<T>(0.4f) + lanes::k<T>(1.0f)) +
                            lanes::k<T>(0.5f));
    };
    r = s_curve(r), g = s_curve(g), b = s_curve(b);
  });
}

void apply_contrast(cv::Mat& img, const DevelopParams& p) { run_kernel(img, contrast_kernel(p)); }

}  // namespace brumelin
