// The pipeline driver: float working copy, the stages in their fixed order
// under their run conditions, and the conversion back to 16-bit.
#include "pipeline/develop.h"

#include <array>
#include <cmath>
#include <vector>

#include "pipeline/buffers.h"
#include "pipeline/geometry.h"
#include "pipeline/rows.h"
#include "pipeline/stages.h"

namespace brumelin {

bool curve_is_identity(const CurveList& list) {
  if (list.size() < 2) return true;
  return list.size() == 2 && list[0] == CurvePoint{0, 0} && list[1] == CurvePoint{1, 1};
}

namespace {

const std::array<StageInfo, 18> kStages{{
    {"white_balance", white_balance_active, apply_white_balance, white_balance_kernel},
    {"exposure", exposure_active, apply_exposure, exposure_kernel},
    {"brightness", brightness_active, apply_brightness, brightness_kernel},
    {"highlights_shadows", highlights_shadows_active, apply_highlights_shadows,
     highlights_shadows_kernel},
    {"whites_blacks", whites_blacks_active, apply_whites_blacks, whites_blacks_kernel},
    {"contrast", contrast_active, apply_contrast, contrast_kernel},
    {"tone_curve", tone_curve_active, apply_tone_curve, tone_curve_kernel},
    {"clarity_texture", clarity_texture_active, apply_clarity_texture},
    {"dehaze", dehaze_active, apply_dehaze},
    {"saturation_vibrance", saturation_vibrance_active, apply_saturation_vibrance,
     saturation_vibrance_kernel},
    {"hsl", hsl_active, apply_hsl, hsl_kernel},
    {"split_toning", split_toning_active, apply_split_toning, split_toning_kernel},
    {"noise_reduction", noise_reduction_active, apply_noise_reduction},
    {"sharpening", sharpening_active, apply_sharpening},
    {"lens_corrections", lens_corrections_active, apply_lens_corrections},
    {"geometry", geometry_active, apply_geometry},
    {"vignette", vignette_active, apply_vignette},
    {"grain", grain_active, apply_grain},
}};

}  // namespace

std::span<const StageInfo> develop_stages() { return kStages; }

namespace {

constexpr double kToFloat = 1.5259021896696422e-05;  // 1/65535
constexpr double kToShort = 65535.0;

// One step of a run: a stage on its own, or consecutive per-pixel stages run
// together row by row.
struct Step {
  const StageInfo* stage = nullptr;
  std::vector<RowKernel> kernels;
};

std::vector<Step> plan_steps(const DevelopParams& params, bool fuse) {
  std::vector<Step> steps;
  for (const auto& stage : kStages) {
    if (!stage.runs(params)) continue;
    if (!fuse || !stage.kernel) {
      steps.push_back({&stage, {}});
      continue;
    }
    RowKernel kernel = stage.kernel(params);
    if (!kernel) continue;
    if (steps.empty() || steps.back().stage) steps.emplace_back();
    steps.back().kernels.push_back(std::move(kernel));
  }
  return steps;
}

// Runs the kernels over each row on its way from `in` to `out`: 16-bit rows
// are converted to float first or last, a float `in` is worked in place.
void stream_rows(cv::Mat in, cv::Mat& out, const std::vector<RowKernel>& kernels) {
  const bool float_in = in.depth() == CV_32F;
  const bool float_out = out.depth() == CV_32F;
  cv::parallel_for_(cv::Range(0, in.rows), [&](const cv::Range& range) {
    cv::Mat scratch;  // the float row when neither side is the float image
    if (!float_in && !float_out) scratch.create(1, in.cols, CV_32FC(in.channels()));
    for (int y = range.start; y < range.end; ++y) {
      cv::Mat row = float_in ? in.row(y) : (float_out ? out.row(y) : scratch);
      if (!float_in) in.row(y).convertTo(row, CV_32F, kToFloat);
      for (const RowKernel& kernel : kernels) kernel(row.ptr<float>(), row.cols);
      if (float_out) continue;
      cv::Mat dst = out.row(y);
      row.convertTo(dst, CV_16U, kToShort);
    }
  });
}

// The 16-bit result goes into the previous result's buffer when nobody else
// holds it: a preview refresh then touches no fresh pages at all.
cv::Mat short_image(cv::Mat& previous, cv::Size size, int channels) {
  const int type = CV_16UC(channels);
  if (previous.size() == size && previous.type() == type && previous.u && previous.u->refcount == 1)
    return previous;
  return cv::Mat(size, type);
}

// The working buffers of the last run on this thread. The engine develops on
// one worker per context, so each keeps the buffers of its own photo size.
BufferPool& run_buffers() {
  thread_local BufferPool pool;
  return pool;
}

void develop_steps(const cv::Mat& source, const DevelopParams& params, cv::Mat& developed,
                   StageObserver* observer) {
  const std::vector<Step> steps = plan_steps(params, observer == nullptr);
  const bool leading_kernels = !steps.empty() && !steps.front().stage;
  // The source itself is never written, even when the caller passes it as
  // the previous result.
  cv::Mat previous = developed.data == source.data ? cv::Mat() : developed;
  developed.release();
  // Nor is a picture too large to pool kept while the next is made.
  if (!pooled(source.size())) previous.release();
  cv::Mat out;
  if (steps.size() == (leading_kernels ? 1u : 0u)) {
    // Nothing needs the whole picture: no float image at all.
    out = short_image(previous, source.size(), source.channels());
    stream_rows(source, out, leading_kernels ? steps.front().kernels : std::vector<RowKernel>{});
    developed = out;
    return;
  }
  cv::Mat work = scratch(source.size(), CV_32FC(source.channels()));
  size_t next = 0;
  if (leading_kernels)
    stream_rows(source, work, steps[next++].kernels);
  else
    convert_rows(source, work, kToFloat);
  const bool trailing_kernels = !steps.back().stage;
  const size_t end = steps.size() - (trailing_kernels ? 1 : 0);
  for (; next < end; ++next) {
    const Step& step = steps[next];
    if (!step.stage) {
      stream_rows(work, work, step.kernels);
      continue;
    }
    if (observer) observer->before(step.stage->name);
    step.stage->apply(work, params);
    if (observer) observer->after(step.stage->name);
  }
  run_buffers().release_idle_unpooled();
  out = short_image(previous, work.size(), work.channels());
  if (trailing_kernels)
    stream_rows(work, out, steps.back().kernels);
  else
    convert_rows(work, out, kToShort);
  developed = out;  // already a 16-bit RGBA ImageBuffer
}

}  // namespace

void develop_image(const cv::Mat& source, const DevelopParams& params, cv::Mat& developed,
                   StageObserver* observer) {
  if (source.empty()) return;
  BufferPool& pool = run_buffers();
  const PoolScope scope(pool);
  develop_steps(source, params, developed, observer);
  pool.trim();
}

void release_develop_buffers() { run_buffers().clear(); }

}  // namespace brumelin
