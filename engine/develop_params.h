// The develop settings of one context, in user units; the stage that reads a
// field gives it its meaning. The plain numbers and their defaults come from
// the settings list; the compound settings' defaults are written here only.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "develop_settings.def"

struct lfLens;  // lensfun's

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

// A lens profile resolved for one photo: the database's lens (which lives as
// long as the process) and the shot's own numbers.
struct LensCorrection {
  const lfLens* lens = nullptr;
  float crop_factor = 0;   // the camera's; the lens's own when the camera is unknown
  float focal_length = 0;  // millimetres
  float aperture = 0;      // f-number, 0 when unknown
  float distance = 1000;   // metres; EXIF rarely says, lensfun's own fallback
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
  int lens_profile = 0;
  std::string lens_profile_lens;  // the chosen lens; empty: the one EXIF names
  // Filled by the context for its photo before each run (not a setting).
  std::optional<LensCorrection> lens_correction;
  // Not a setting: how many pixels of the picture being rendered stand for
  // one of the editing size. Stages that measure in pixels (blur radii,
  // kernel sizes) multiply by it, so every size has the editing size's look.
  float pixel_scale = 1.0f;
};

}  // namespace brumelin
