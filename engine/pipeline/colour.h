// Colour models shared by the colour stages and the defringe step: black-body
// chromaticity, white-balance gains, and RGB <-> hue/saturation/lightness.
// The conversions are inline because they run once or twice per pixel.
#pragma once

#include <cmath>

#include "pipeline/stages.h"

namespace brumelin {

struct Chromaticity {
  float x = 0;
  float y = 0;
};

// CIE 1931 chromaticity of a black body (Kim et al. cubic spline), with the
// temperature limited to 1667 ... 25000 K.
Chromaticity kelvin_to_xy(float kelvin);

struct WhiteBalanceGains {
  float red = 1;
  float green = 1;
  float blue = 1;
};

// Per-channel multipliers for a temperature/tint setting; exactly (1, 1, 1)
// at the 6504 K reference with no tint.
WhiteBalanceGains white_balance_gains(float temperature, float tint);

struct Hsl {
  float h = 0;  // fraction of the hue circle: 0 red, 1/3 green, 2/3 blue
  float s = 0;
  float l = 0;
};

struct Rgb {
  float r = 0;
  float g = 0;
  float b = 0;
};

// fmod for the moduli 1 and 2 without the library call: x / m and its whole
// part are exact, and so is x minus that multiple of m, the two lying within
// m of each other; so the result is fmod's own.
inline float fmod_pow2(float x, float m) {
  if (!(std::fabs(x) < 8388608.0f)) return std::fmod(x, m);
  return x - m * static_cast<float>(static_cast<int>(x / m));
}

inline Hsl rgb_to_hsl(float r, float g, float b) {
  float mx = r, mn = r;
  if (g > mx) mx = g;
  if (b > mx) mx = b;
  if (g < mn) mn = g;
  if (b < mn) mn = b;
  Hsl out;
  out.l = (mx + mn) * 0.5f;
  const float d = mx - mn;
  if (d < 0.000001f) return out;
  out.s = d / (1.0f - std::fabs(2.0f * out.l - 1.0f));
  float h;
  // |g - b| <= d, so the red-sector quotient already lies in -1 ... 1 and
  // reducing it modulo 6 would leave it unchanged.
  if (mx == r)
    h = (g - b) / d;
  else if (mx == g)
    h = (b - r) / d + 2.0f;
  else
    h = (r - g) / d + 4.0f;
  h /= 6.0f;
  if (h < 0.0f) h += 1.0f;
  out.h = h;
  return out;
}

inline Rgb hsl_to_rgb(float h, float s, float l) {
  const float c = (1.0f - std::fabs(2.0f * l - 1.0f)) * s;
  const float h6 = 6.0f * h;
  const float x = c * (1.0f - std::fabs(fmod_pow2(h6, 2.0f) - 1.0f));
  const float m = l - c / 2.0f;
  int sector = static_cast<int>(h6) % 6;
  if (sector < 0) sector += 6;  // hues below 0 wrap like the rest of the circle
  float r, g, b;
  switch (sector) {
    case 0:
      r = c, g = x, b = 0;
      break;
    case 1:
      r = x, g = c, b = 0;
      break;
    case 2:
      r = 0, g = c, b = x;
      break;
    case 3:
      r = 0, g = x, b = c;
      break;
    case 4:
      r = x, g = 0, b = c;
      break;
    default:
      r = c, g = 0, b = x;
      break;
  }
  return {clamp01(m + r), clamp01(m + g), clamp01(m + b)};
}

}  // namespace brumelin
