// Context lifecycle, the ImageBuffer conversion and the settings setters.
#include "context.h"

#include <cmath>
#include <stdexcept>

#include "allocator_tuning.h"
#include "brumelin.h"
#include "firewall.h"

namespace brumelin {

// The result has its own pixels in every case, so later writes to it do not reach the input. An
// empty input gives an empty result before the type is looked at, so it does not throw.
cv::Mat to_image_buffer(const cv::Mat& input) {
  cv::Mat out;
  if (input.empty()) return out;
  switch (input.type()) {
    case CV_16UC4:
      return input.clone();
    case CV_16UC3: {
      cv::Mat alpha(input.size(), CV_16UC1, cv::Scalar(65535));
      const cv::Mat planes[] = {input, alpha};
      out.create(input.size(), CV_16UC4);
      // Pairs of source and target channel. Sources are numbered on across both planes, so 0 to 2
      // are the input's colours and 3 is the opaque alpha. mixChannels does not allocate its
      // target, hence the create above.
      const int from_to[] = {0, 0, 1, 1, 2, 2, 3, 3};
      cv::mixChannels(planes, 2, &out, 1, from_to, 4);
      return out;
    }
    case CV_8UC3: {
      cv::Mat wide;
      // 257 is 65535 / 255, so 255 becomes exactly 65535 and 128 becomes 32896. The widened
      // picture then takes the three-channel case above for its alpha.
      input.convertTo(wide, CV_16U, 257.0);
      return to_image_buffer(wide);
    }
    case CV_8UC4:
      input.convertTo(out, CV_16U, 257.0);
      return out;
    default:
      throw std::invalid_argument("ImageBuffer: unsupported cv::Mat type");
  }
}

}  // namespace brumelin

using brumelin::guarded_void;

extern "C" {

int32_t brumelin_init(void) {
  brumelin::keep_freed_buffers_for_reuse();
  brumelin::put_large_images_on_huge_pages();
  return BRUMELIN_OK;
}
void brumelin_shutdown(void) {}
const char* brumelin_version(void) { return "1.0.0"; }

EngineContext* brumelin_create_context(void) {
  try {
    return new EngineContext();
  } catch (...) {
    return nullptr;
  }
}

void brumelin_destroy_context(EngineContext* ctx) { delete ctx; }

const char* brumelin_last_error(EngineContext* ctx) {
  return ctx ? ctx->last_error.c_str() : "null context";
}

// The developed size counts only while processed is set, because a crop or rotation may have
// changed it; a reset clears the flag but keeps the old picture, and the loaded size is reported
// again. With nothing loaded both sides are 0.
static cv::Size reported_size(const EngineContext* ctx) {
  if (ctx->processed && !ctx->developed.empty()) return ctx->developed.size();
  if (ctx->image.pixels.empty()) return ctx->source.size();
  return ctx->image.pixels.size();
}

int32_t brumelin_get_width(EngineContext* ctx) { return ctx ? reported_size(ctx).width : 0; }
int32_t brumelin_get_height(EngineContext* ctx) { return ctx ? reported_size(ctx).height : 0; }

// Drops the photo and its render; the develop settings and the output choices stay in the context.
void brumelin_unload(EngineContext* ctx) {
  if (!ctx) return;
  guarded_void([&] { ctx->image = brumelin::LoadedImage{}; });
  ctx->source.release();
  ctx->developed.release();
  ctx->processed = false;
  ctx->file_path.clear();
}

void brumelin_reset_adjustments(EngineContext* ctx) {
  if (!ctx) return;
  // Building the defaults allocates the four identity curves and may throw. That happens before
  // the assignment, so a failure there leaves the old settings whole.
  guarded_void([&] { ctx->params = brumelin::DevelopParams{}; });
  ctx->processed = false;
}

// The plain settings of develop_settings.def store their value as it comes.
#define BRUMELIN_FLOAT_SETTER(name, ...)                      \
  void brumelin_set_##name(EngineContext* ctx, float value) { \
    if (ctx) ctx->params.name = value;                        \
  }
// Makes one exported setter per entry of the list. Like the setters below, they leave processed
// alone, so the last render still counts as current for the reported size.
BRUMELIN_DEVELOP_SETTINGS(BRUMELIN_FLOAT_SETTER)
#undef BRUMELIN_FLOAT_SETTER

void brumelin_set_crop(EngineContext* ctx, float x, float y, float width, float height) {
  if (ctx) ctx->params.crop = {x, y, width, height};
}

void brumelin_set_flip_h(EngineContext* ctx, int32_t on) {
  if (ctx) ctx->params.flip_h = on;
}

void brumelin_set_flip_v(EngineContext* ctx, int32_t on) {
  if (ctx) ctx->params.flip_v = on;
}

void brumelin_set_hsl(EngineContext* ctx, int32_t band, float hue, float saturation,
                      float luminance) {
  // The cast turns a negative band into a huge number (-1 becomes 4294967295), so one comparison
  // refuses both ends.
  if (!ctx || static_cast<uint32_t>(band) > 7) return;
  ctx->params.hsl[band] = {hue, saturation, luminance};
}

void brumelin_set_split_toning(EngineContext* ctx, int32_t zone, float hue, float saturation,
                               float balance) {
  if (!ctx) return;
  auto& s = ctx->params.split_toning;
  if (zone == 0) {
    s.highlight_hue = hue;
    s.highlight_saturation = saturation;
    s.balance = balance;
  } else {
    s.shadow_hue = hue;
    s.shadow_saturation = saturation;
  }
}

void brumelin_set_output_long_edge(EngineContext* ctx, int32_t pixels) {
  if (ctx) ctx->output_long_edge = pixels > 0 ? pixels : 0;
}

void brumelin_set_bg_blur(EngineContext* ctx, float value) {
  if (!ctx) return;
  // NaN fails every comparison, so it takes the upper limit here.
  float v = (value <= 100.0f) ? value : 100.0f;
  // Here v is a number of at most 100: 150 has become 100, and -5 becomes 0.
  ctx->bg_blur = (v >= 0.0f) ? v : 0.0f;
}

void brumelin_set_tone_curve(EngineContext* ctx, int32_t channel, const float* points,
                             int32_t count) {
  // A curve needs two points; a shorter list or an unknown channel leaves the present curve as it
  // is.
  if (!ctx || !points || count < 2 || static_cast<uint32_t>(channel) > 3) return;
  guarded_void([&] {
    brumelin::CurveList list;
    list.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) list.push_back({points[2 * i], points[2 * i + 1]});
    // The list is complete before it replaces the curve, so running out of memory while copying
    // keeps the old one.
    ctx->params.tone_curve[channel] = std::move(list);
  });
}

void brumelin_reset_tone_curve(EngineContext* ctx, int32_t channel) {
  if (!ctx || static_cast<uint32_t>(channel) >= 4) return;
  guarded_void([&] { ctx->params.tone_curve[channel] = brumelin::identity_curve(); });
}

}  // extern "C"
