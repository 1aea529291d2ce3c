// The develop settings of one context, in user units; the stage that reads a
// field gives it its meaning. Defaults here are the only copy of them.
#pragma once

#include <array>
#include <vector>

namespace brumelin {

struct CurvePoint {
  float x = 0;
  float y = 0;
  bool operator==(const CurvePoint&) const = default;
};

using CurveList = std::vector<CurvePoint>;

inline CurveList identity_curve() { return {{0.0f, 0.0f}, {1.0f, 1.0f}}; }

struct HslBand {
  float hue = 0;
  float saturation = 0;
  float luminance = 0;
};

struct SplitToning {
  float highlight_hue = 0;
  float highlight_saturation = 0;
  float shadow_hue = 0;
  float shadow_saturation = 0;
  float balance = 0;
};

struct CropRect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
};

struct DevelopParams {
  float exposure = 0;
  float brightness = 0;
  float contrast = 0;
  float highlights = 0;
  float shadows = 0;
  float whites = 0;
  float blacks = 0;
  float temperature = 5500;
  float tint = 0;
  float saturation = 0;
  float vibrance = 0;
  float sharpening_amount = 0;
  float sharpening_radius = 1;
  float sharpening_threshold = 0;
  float nr_luminance = 0;
  float nr_color = 0;
  float clarity = 0;
  float texture = 0;
  float dehaze = 0;
  std::array<CurveList, 4> tone_curve{identity_curve(), identity_curve(), identity_curve(),
                                      identity_curve()};
  std::array<HslBand, 8> hsl{};
  SplitToning split_toning{};
  float distortion = 0;
  float ca_correction = 0;
  float lens_vignette = 0;
  float defringe = 0;
  CropRect crop{};
  float rotation = 0;
  float perspective_h = 0;
  float perspective_v = 0;
  int flip_h = 0;
  int flip_v = 0;
  float vignette_amount = 0;
  float vignette_midpoint = 50;
  float vignette_roundness = 0;
  float grain_amount = 0;
  float grain_size = 25;
};

}  // namespace brumelin
