// The develop settings of one context, in user units; the stage that reads a
// field gives it its meaning. The plain numbers and their defaults come from
// the settings list; the compound settings' defaults are written here only.
#pragma once

#include <array>
#include <vector>

#include "develop_settings.def"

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
#define BRUMELIN_PARAMS_FIELD(name, engine_default, ...) float name = engine_default;
  BRUMELIN_DEVELOP_SETTINGS(BRUMELIN_PARAMS_FIELD)
#undef BRUMELIN_PARAMS_FIELD
  std::array<CurveList, 4> tone_curve{identity_curve(), identity_curve(), identity_curve(),
                                      identity_curve()};
  std::array<HslBand, 8> hsl{};
  SplitToning split_toning{};
  CropRect crop{};
  int flip_h = 0;
  int flip_v = 0;
  // Not a setting: how many pixels of the picture being rendered stand for
  // one of the editing size. Stages that measure in pixels (blur radii,
  // kernel sizes) multiply by it, so every size has the editing size's look.
  float pixel_scale = 1.0f;
};

}  // namespace brumelin
