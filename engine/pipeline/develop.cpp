// The pipeline driver: float working copy, the stages in their fixed order
// under their run conditions, and the conversion back to 16-bit.
#include "pipeline/develop.h"

#include <array>
#include <cmath>

#include "context.h"
#include "pipeline/geometry.h"
#include "pipeline/rows.h"
#include "pipeline/stages.h"

namespace brumelin {

bool curve_is_identity(const CurveList& list) {
  if (list.size() < 2) return true;
  return list.size() == 2 && list[0] == CurvePoint{0, 0} && list[1] == CurvePoint{1, 1};
}

namespace {

bool any_hsl(const DevelopParams& p) {
  for (const auto& b : p.hsl)
    if (b.hue != 0 || b.saturation != 0 || b.luminance != 0) return true;
  return false;
}

bool any_curve(const DevelopParams& p) {
  for (const auto& c : p.tone_curve)
    if (!curve_is_identity(c)) return true;
  return false;
}

const std::array<StageInfo, 18> kStages{{
    {"white_balance",
     [](const DevelopParams& p) {
       return !(std::fabs(p.temperature - 6500.0f) < 1.0f && std::fabs(p.tint) < 0.1f);
     },
     apply_white_balance},
    {"exposure", [](const DevelopParams& p) { return p.exposure != 0; }, apply_exposure},
    {"brightness", [](const DevelopParams& p) { return p.brightness != 0; }, apply_brightness},
    {"highlights_shadows",
     [](const DevelopParams& p) { return p.highlights != 0 || p.shadows != 0; },
     apply_highlights_shadows},
    {"whites_blacks", [](const DevelopParams& p) { return p.whites != 0 || p.blacks != 0; },
     apply_whites_blacks},
    {"contrast", [](const DevelopParams& p) { return p.contrast != 0; }, apply_contrast},
    {"tone_curve", any_curve, apply_tone_curve},
    {"clarity_texture", [](const DevelopParams& p) { return p.clarity != 0 || p.texture != 0; },
     apply_clarity_texture},
    {"dehaze", [](const DevelopParams& p) { return p.dehaze > 0; }, apply_dehaze},
    {"saturation_vibrance",
     [](const DevelopParams& p) { return p.saturation != 0 || p.vibrance != 0; },
     apply_saturation_vibrance},
    {"hsl", any_hsl, apply_hsl},
    {"split_toning",
     [](const DevelopParams& p) {
       return p.split_toning.highlight_saturation != 0 || p.split_toning.shadow_saturation != 0;
     },
     apply_split_toning},
    {"noise_reduction",
     [](const DevelopParams& p) { return p.nr_luminance != 0 || p.nr_color != 0; },
     apply_noise_reduction},
    {"sharpening", [](const DevelopParams& p) { return p.sharpening_amount > 0; },
     apply_sharpening},
    {"lens_corrections",
     [](const DevelopParams& p) {
       return p.distortion != 0 || p.ca_correction > 0 || p.lens_vignette > 0 || p.defringe > 0;
     },
     apply_lens_corrections},
    {"geometry", geometry_active, apply_geometry},
    {"vignette", [](const DevelopParams& p) { return p.vignette_amount != 0; }, apply_vignette},
    {"grain", [](const DevelopParams& p) { return p.grain_amount > 0; }, apply_grain},
}};

}  // namespace

std::span<const StageInfo> develop_stages() { return kStages; }

void develop_image(const cv::Mat& source, const DevelopParams& params, cv::Mat& developed,
                   StageObserver* observer) {
  if (source.empty()) return;
  cv::Mat work(source.size(), CV_MAKETYPE(CV_32F, source.channels()));
  convert_rows(source, work, 1.5259021896696422e-05);
  for (const auto& stage : kStages) {
    if (!stage.runs(params)) continue;
    if (observer) observer->before(stage.name);
    stage.apply(work, params);
    if (observer) observer->after(stage.name);
  }
  cv::Mat out(work.size(), CV_MAKETYPE(CV_16U, work.channels()));
  convert_rows(work, out, 65535.0);
  developed = out;  // already a 16-bit RGBA ImageBuffer
}

}  // namespace brumelin
