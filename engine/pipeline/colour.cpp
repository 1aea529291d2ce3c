// The colour stages: white balance from a colour temperature and tint, global
// saturation and vibrance, eight-band hue/saturation/lightness shifts, and
// split toning of highlights and shadows.
#include "pipeline/colour.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "pipeline/hsl_lanes.h"
#include "pipeline/kernels.h"
#include "pipeline/lanes.h"

namespace brumelin {

Chromaticity kelvin_to_xy(float kelvin) {
  const float t = std::max(std::min(kelvin, 25000.0f), 1667.0f);
  const float t2 = t * t;
  const float t3 = t2 * t;
  const float x = t <= 4000.0f ? -266123904.0f / t3 - 234358.9f / t2 + 877.6956f / t + 0.17991f
                               : -3025846784.0f / t3 + 2107038.0f / t2 + 222.6347f / t + 0.24039f;
  const float x2 = x * x;
  const float x3 = x2 * x;
  float y;
  if (t <= 2222.0f)
    y = -1.1063814f * x3 - 1.3481102f * x2 + 2.1855583f * x - 0.20219684f;
  else if (t <= 4000.0f)
    y = -0.9549476f * x3 - 1.3741859f * x2 + 2.09137f * x - 0.16748866f;
  else
    y = 3.081758f * x3 - 5.873387f * x2 + 3.7511299f * x - 0.37001482f;
  return {x, y};
}

namespace {

constexpr float kReferenceKelvin = 6504.0f;

// Red/green and blue/green of the linear-sRGB white that compensates a
// black body at `kelvin` against the reference white.
Rgb compensating_white(float kelvin) {
  const Chromaticity target = kelvin_to_xy(kelvin);
  const Chromaticity ref = kelvin_to_xy(kReferenceKelvin);
  const float a = (ref.x / ref.y) / (target.x / target.y);
  const float c = ((1.0f - ref.x - ref.y) / ref.y) / ((1.0f - target.x - target.y) / target.y);
  const float r = std::max(3.2406f * a - 1.5372f - 0.4986f * c, 0.01f);
  const float g = std::max(std::max(-0.9689f * a + 1.8758f + 0.0415f * c, 0.01f), 0.001f);
  const float b = std::max(0.0557f * a - 0.2040f + 1.0570f * c, 0.01f);
  return {r / g, 1.0f, b / g};
}

}  // namespace

// The sRGB matrix does not map the reference white to R = G = B (its four-
// decimal coefficients and the spline put it at R/G 1.27, B/G 0.96), so the
// raw ratios would tint every photo even at the neutral setting. Dividing by
// the ratios of the reference itself keeps the photo as shot at 6504 K and
// moves red and blue smoothly and in opposite directions around it, which is
// what a photographer expects from the temperature slider.
WhiteBalanceGains white_balance_gains(float temperature, float tint) {
  const Rgb at_target = compensating_white(temperature);
  const Rgb at_reference = compensating_white(kReferenceKelvin);
  return {at_target.r / at_reference.r, 1.0f - tint / 150.0f * 0.15f, at_target.b / at_reference.b};
}

// Within a kelvin and a tenth of tint of neutral the gains differ from 1 by
// less than a level.
bool white_balance_active(const DevelopParams& p) {
  return !(std::fabs(p.temperature - 6500.0f) < 1.0f && std::fabs(p.tint) < 0.1f);
}

RowKernel white_balance_kernel(const DevelopParams& p) {
  if (!white_balance_active(p)) return {};
  const WhiteBalanceGains gain = white_balance_gains(p.temperature, p.tint);
  return lanes::pixel_kernel([gain](auto& r, auto& g, auto& b) {
    using T = std::decay_t<decltype(r)>;
    r = lanes::clamp01(lanes::k<T>(gain.red) * r);
    g = lanes::clamp01(lanes::k<T>(gain.green) * g);
    b = lanes::clamp01(lanes::k<T>(gain.blue) * b);
  });
}

void apply_white_balance(cv::Mat& img, const DevelopParams& p) {
  run_kernel(img, white_balance_kernel(p));
}

namespace {

// Pulls the three channels away from (factor > 1) or toward their luminance.
template <class T>
inline void scale_from_luminance(T& r, T& g, T& b, const T& factor) {
  const T y = lanes::luma(r, g, b);
  r = lanes::clamp01((r - y) * factor + y);
  g = lanes::clamp01((g - y) * factor + y);
  b = lanes::clamp01((b - y) * factor + y);
}

}  // namespace

bool saturation_vibrance_active(const DevelopParams& p) {
  return p.saturation != 0 || p.vibrance != 0;
}

RowKernel saturation_vibrance_kernel(const DevelopParams& p) {
  if (!saturation_vibrance_active(p)) return {};
  const bool saturate = p.saturation != 0;
  const bool vibrate = p.vibrance != 0;
  const float factor = p.saturation / 100.0f + 1.0f;
  const float vibrance = p.vibrance / 100.0f;
  return lanes::pixel_kernel([=](auto& r, auto& g, auto& b) {
    using T = std::decay_t<decltype(r)>;
    using lanes::k;
    const T spread = lanes::max(r, lanes::max(g, b)) - lanes::min(r, lanes::min(g, b));
    if (saturate) scale_from_luminance(r, g, b, k<T>(factor));
    if (vibrate) {
      const T sat = lanes::clamp01(spread * k<T>(3.0f));
      scale_from_luminance(r, g, b, (k<T>(1.0f) - sat) * k<T>(vibrance) * k<T>(0.8f) + k<T>(1.0f));
    }
  });
}

void apply_saturation_vibrance(cv::Mat& img, const DevelopParams& p) {
  run_kernel(img, saturation_vibrance_kernel(p));
}

namespace {

using lanes::HslOf;
using lanes::to_hsl;
using lanes::to_rgb;
using lanes::wrap;

constexpr float kBandHalfWidth = 0.09f;
constexpr std::array<float, 8> kBandCentres{0.0f, 0.083333336f, 0.16666667f, 0.33333334f,
                                            0.5f, 0.6666667f,   0.7777778f,  0.8333333f};

// The spread (max - min) from which a pixel counts as fully coloured. Noise
// and compression leave near-greys (white and shaded cloud, asphalt) with
// spreads up to about 0.1 and a hue that wanders by several degrees from
// pixel to pixel; fields, foliage and skin reach 0.2 and more, a clear sky
// 0.4. Below it the JPEG's own chroma blocks differ by a few hundredths, so
// the shift there must stay small or those blocks show.
constexpr float kColourfulSpread = 0.2f;

// 0 for a grey, 1 from kColourfulSpread on, smooth in between: the square of
// a smoothstep, flat at both ends and low over the near-greys (shaded cloud
// at 0.09 takes a fifth of a shift: with a plain smoothstep it took two
// fifths and darkened in the JPEG's 8 x 8 blocks). The HSL saturation cannot
// serve: it is d / (1 - |2l - 1|) and so near 1 for a white with the faintest
// tint.
template <class T>
T colourfulness(const HslOf<T>& hsl) {
  using lanes::k;
  const T t = lanes::clamp01(hsl.spread * k<T>(1.0f / kColourfulSpread));
  const T smooth = t * t * (k<T>(3.0f) - k<T>(2.0f) * t);
  return smooth * smooth;
}

}  // namespace

bool hsl_active(const DevelopParams& p) {
  return std::any_of(p.hsl.begin(), p.hsl.end(), [](const HslBand& b) {
    return b.hue != 0 || b.saturation != 0 || b.luminance != 0;
  });
}

RowKernel hsl_kernel(const DevelopParams& p) {
  if (!hsl_active(p)) return {};
  return lanes::pixel_kernel([bands = p.hsl](auto& r, auto& g, auto& b) {
    using T = std::decay_t<decltype(r)>;
    using lanes::k;
    const HslOf<T> hsl = to_hsl(r, g, b);
    // Each band's weight falls off linearly to 0 at the half-width; the
    // weighted shifts add up where bands overlap, without normalising.
    T weight = k<T>(0.0f), hue = weight, sat = weight, lum = weight;
    for (size_t i = 0; i < kBandCentres.size(); ++i) {
      T dist = lanes::abs(hsl.h - k<T>(kBandCentres[i]));
      dist = lanes::select(dist > k<T>(0.5f), k<T>(1.0f) - dist, dist);
      T w = k<T>(1.0f) - dist / k<T>(kBandHalfWidth);
      w = lanes::select(lanes::both(dist < k<T>(kBandHalfWidth), w >= k<T>(0.0001f)), w,
                        k<T>(0.0f));
      weight = weight + w;
      hue = hue + w * k<T>(bands[i].hue);
      sat = sat + w * k<T>(bands[i].saturation);
      lum = lum + w * k<T>(bands[i].luminance);
    }
    // A near-grey's hue is mostly noise: it moves only as much as it is
    // coloured, so neighbours whose hues scatter in and out of a band stay
    // together. Fully coloured pixels take the sums as they are (times 1).
    const T amount = colourfulness(hsl);
    hue = hue * amount;
    sat = sat * amount;
    lum = lum * amount;
    // Greys and hues no band reaches keep their values.
    const auto keep = lanes::either(hsl.s < k<T>(0.0001f), weight < k<T>(0.0001f));
    const T h = wrap(hue / k<T>(360.0f) + hsl.h + k<T>(2.0f), 1.0f);
    const T s = lanes::clamp01((sat / k<T>(100.0f) + k<T>(1.0f)) * hsl.s);
    const T l = lanes::clamp01(hsl.l + lum / k<T>(200.0f));
    T nr, ng, nb;
    to_rgb(h, s, l, nr, ng, nb);
    r = lanes::select(keep, r, nr);
    g = lanes::select(keep, g, ng);
    b = lanes::select(keep, b, nb);
  });
}

void apply_hsl(cv::Mat& img, const DevelopParams& p) { run_kernel(img, hsl_kernel(p)); }

bool split_toning_active(const DevelopParams& p) {
  return p.split_toning.highlight_saturation != 0 || p.split_toning.shadow_saturation != 0;
}

RowKernel split_toning_kernel(const DevelopParams& p) {
  if (!split_toning_active(p)) return {};
  const SplitToning& st = p.split_toning;
  const float high_hue = st.highlight_hue / 360.0f;
  const float high_sat = st.highlight_saturation / 100.0f;
  const float shadow_hue = st.shadow_hue / 360.0f;
  const float shadow_sat = st.shadow_saturation / 100.0f;
  const float balance = st.balance / 100.0f * 0.3f;
  return lanes::pixel_kernel([=](auto& r, auto& g, auto& b) {
    using T = std::decay_t<decltype(r)>;
    using lanes::k;
    const T y = lanes::luma(r, g, b);
    const T w_high = lanes::clamp01(y + k<T>(balance));
    const T w_shadow = lanes::clamp01(k<T>(1.0f) - y - k<T>(balance));
    const HslOf<T> hsl = to_hsl(r, g, b);
    const T strength = w_shadow * k<T>(shadow_sat) + w_high * k<T>(high_sat);
    const T s = lanes::clamp01(strength * k<T>(0.3f) + hsl.s);
    const T target = w_shadow * k<T>(shadow_hue) + w_high * k<T>(high_hue);
    // A near-grey's own hue is noise (a pure grey's is red, 0): kept, it
    // would scatter the toning colour over neighbours that differ by a level.
    // So a pixel starts from its own hue only as far as it is coloured, and
    // from the toning hue as far as it is grey.
    const T own = hsl.h + (target - hsl.h) * (k<T>(1.0f) - colourfulness(hsl));
    // A straight blend in hue: it may travel the long way round the circle.
    const T h = own + (target - own) * (strength * k<T>(0.5f));
    to_rgb(h, s, hsl.l, r, g, b);
  });
}

void apply_split_toning(cv::Mat& img, const DevelopParams& p) {
  run_kernel(img, split_toning_kernel(p));
}

}  // namespace brumelin
