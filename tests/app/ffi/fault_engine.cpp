// A stand-in for the engine with every export, for the bridge's and the
// worker's failure paths. It records each call with its arguments, answers
// with small fixed data, and reacts to magic paths: "hang" blocks while the
// test holds it, "exit" ends the calling thread abruptly, "fail" fails.
// FAULT_START picks a start-up fault: 1 init fails, 2 no context, 3 init hangs.
#include <pthread.h>
#include <stdint.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#ifndef FAULT_START
#define FAULT_START 0
#endif

#define FAULT_API extern "C" __attribute__((visibility("default")))

struct EngineContext {
  int width = 0;
  int height = 0;
  std::string lastError;
};

namespace {

// Never destroyed: a worker its processor let go of may still call in while
// the process exits and runs the destructors of globals.
struct FaultState {
  std::mutex mutex;
  std::condition_variable released;
  bool holding = false;
  std::string calls;
  std::string taken;
  // Contexts stay listed until destroyed: a worker that the tests end on
  // purpose never destroys its own, and that is not a leak of the bridge.
  std::vector<std::unique_ptr<EngineContext>> contexts;
};
FaultState& gState = *new FaultState;

void record(const std::string& line) {
  std::lock_guard lock(gState.mutex);
  gState.calls += line;
  gState.calls += '\n';
}

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

template <class... Values>
void recordCall(const char* name, Values... values) {
  std::string line = name;
  ((line += ' ', line += number(values)), ...);
  record(line);
}

void blockWhileHeld() {
  std::unique_lock lock(gState.mutex);
  gState.released.wait(lock, [] { return !gState.holding; });
}

bool is(const char* path, const char* word) { return path && std::strcmp(path, word) == 0; }

// Returns true when the path asked for a fault that ends the call here.
bool actOnMagicPath(const char* path) {
  if (is(path, "hang")) blockWhileHeld();
  if (is(path, "exit")) pthread_exit(nullptr);
  return is(path, "fail");
}

int32_t fail(EngineContext* ctx, const char* message, int32_t code = -1) {
  ctx->lastError = message;
  return code;
}

bool loaded(EngineContext* ctx) { return ctx && ctx->width > 0; }

}  // namespace

// Test controls: while held, every hang blocks; release lets them all go.
FAULT_API void fault_hold() {
  std::lock_guard lock(gState.mutex);
  gState.holding = true;
}
FAULT_API void fault_release() {
  {
    std::lock_guard lock(gState.mutex);
    gState.holding = false;
  }
  gState.released.notify_all();
}

// Every call since the last take, one per line; valid until the next take.
FAULT_API const char* fault_take_calls() {
  std::lock_guard lock(gState.mutex);
  gState.taken.swap(gState.calls);
  gState.calls.clear();
  return gState.taken.c_str();
}

// Lifecycle.
FAULT_API int32_t brumelin_init() {
  recordCall("brumelin_init");
  if (FAULT_START == 3) blockWhileHeld();
  return FAULT_START == 1 ? -3 : 0;
}
FAULT_API void brumelin_shutdown() { recordCall("brumelin_shutdown"); }
FAULT_API const char* brumelin_version() { return "fault"; }

FAULT_API EngineContext* brumelin_create_context() {
  recordCall("brumelin_create_context");
  if (FAULT_START == 2) return nullptr;
  std::lock_guard lock(gState.mutex);
  return gState.contexts.emplace_back(std::make_unique<EngineContext>()).get();
}
FAULT_API void brumelin_destroy_context(EngineContext* ctx) {
  recordCall("brumelin_destroy_context");
  std::lock_guard lock(gState.mutex);
  const auto found = std::find_if(gState.contexts.begin(), gState.contexts.end(),
                                  [ctx](const auto& c) { return c.get() == ctx; });
  if (found != gState.contexts.end()) gState.contexts.erase(found);
}
FAULT_API const char* brumelin_last_error(EngineContext* ctx) {
  return ctx ? ctx->lastError.c_str() : "null context";
}
FAULT_API int32_t brumelin_get_width(EngineContext* ctx) { return ctx ? ctx->width : 0; }
FAULT_API int32_t brumelin_get_height(EngineContext* ctx) { return ctx ? ctx->height : 0; }
FAULT_API void brumelin_unload(EngineContext* ctx) { ctx->width = ctx->height = 0; }
FAULT_API void brumelin_reset_adjustments(EngineContext*) {
  recordCall("brumelin_reset_adjustments");
}

// A load gives a 4 × 3 picture.
FAULT_API int32_t brumelin_load_arw(EngineContext* ctx, const char* path, int32_t previewScale) {
  record(std::string("brumelin_load_arw ") + path + ' ' + number(previewScale));
  if (actOnMagicPath(path)) return fail(ctx, "cannot read fail", -7);
  ctx->width = 4;
  ctx->height = 3;
  return 0;
}

FAULT_API int32_t brumelin_load_full_resolution(EngineContext* ctx, const char* path) {
  record(std::string("brumelin_load_full_resolution ") + path);
  if (actOnMagicPath(path)) return fail(ctx, "cannot read fail", -7);
  ctx->width = 8;
  ctx->height = 6;
  return 0;
}

FAULT_API void brumelin_set_output_long_edge(EngineContext*, int32_t pixels) {
  record("brumelin_set_output_long_edge " + number(pixels));
}

// Rendering: pixel bytes count up from 0; the histogram holds i, 2i, 3i, 4i.
FAULT_API int32_t brumelin_process(EngineContext*) { return 0; }
FAULT_API int32_t brumelin_get_preview(EngineContext* ctx, uint8_t* buffer, int32_t size) {
  recordCall("brumelin_get_preview", size);
  if (!loaded(ctx)) return fail(ctx, "no image loaded");
  for (int i = 0; i < ctx->width * ctx->height * 4; ++i) buffer[i] = static_cast<uint8_t>(i);
  return 0;
}
FAULT_API int32_t brumelin_get_histogram(EngineContext* ctx, uint32_t* r, uint32_t* g, uint32_t* b,
                                         uint32_t* lum) {
  recordCall("brumelin_get_histogram");
  if (!loaded(ctx)) return fail(ctx, "no image loaded");
  for (uint32_t i = 0; i < 256; ++i) r[i] = i, g[i] = 2 * i, b[i] = 3 * i, lum[i] = 4 * i;
  return 0;
}

// Exports.
FAULT_API int32_t brumelin_export_jpeg(EngineContext* ctx, const char* path, int32_t quality,
                                       int32_t flag, int32_t embed) {
  record(std::string("brumelin_export_jpeg ") + path + ' ' + number(quality) + ' ' + number(flag) +
         ' ' + number(embed));
  return actOnMagicPath(path) ? fail(ctx, "JPEG write failed", -3) : 0;
}
FAULT_API int32_t brumelin_export_png(EngineContext* ctx, const char* path, int32_t depth,
                                      int32_t embed) {
  record(std::string("brumelin_export_png ") + path + ' ' + number(depth) + ' ' + number(embed));
  return actOnMagicPath(path) ? fail(ctx, "PNG write failed", -3) : 0;
}
FAULT_API int32_t brumelin_export_tiff(EngineContext* ctx, const char* path, int32_t space,
                                       int32_t embed) {
  record(std::string("brumelin_export_tiff ") + path + ' ' + number(space) + ' ' + number(embed));
  return actOnMagicPath(path) ? fail(ctx, "TIFF write failed", -3) : 0;
}

FAULT_API int32_t brumelin_set_output_colour_space(EngineContext*, int32_t space) {
  recordCall("brumelin_set_output_colour_space", space);
  return 0;
}

// Thumbnails: "none" succeeds without a block, "empty" with an empty one;
// otherwise the block holds the path's own bytes.
FAULT_API int32_t brumelin_extract_thumbnail(const char* path, uint8_t** out, int32_t* size) {
  *out = nullptr;
  *size = 0;
  if (actOnMagicPath(path)) return -2;
  if (is(path, "none")) return 0;
  const size_t length = is(path, "empty") ? 0 : std::strlen(path);
  *out = static_cast<uint8_t*>(std::malloc(length + 1));
  std::memcpy(*out, path, length);
  *size = static_cast<int32_t>(length);
  return 0;
}
FAULT_API void brumelin_free_thumb(uint8_t* bytes) {
  recordCall("brumelin_free_thumb");
  std::free(bytes);
}
// Hashes: the magic words also work as a file's name without its folder and
// extension ("/shots/hang.jpg"), so that a folder the browser lists can hold
// them; every other file hashes alike.
std::string stemOf(const char* path) {
  std::string name = path;
  name.erase(0, name.find_last_of('/') + 1);
  return name.substr(0, name.find_last_of('.'));
}
FAULT_API int32_t brumelin_phash(const char* path, uint64_t* out) {
  record(std::string("brumelin_phash ") + path);
  if (actOnMagicPath(stemOf(path).c_str())) return -1;
  *out = 0xFEDCBA9876543210ull;
  return 0;
}

// No file of the fault engine's carries EXIF.
FAULT_API int32_t brumelin_read_file_exif(const char* path, void* out) {
  record(std::string("brumelin_read_file_exif ") + path);
  std::memset(out, 0, 336);
  return -2;
}

FAULT_API int32_t brumelin_phash_sharpness(const char* path, uint64_t* out_hash,
                                           double* out_sharpness) {
  record(std::string("brumelin_phash_sharpness ") + path);
  if (actOnMagicPath(stemOf(path).c_str())) return -1;
  *out_hash = 0xFEDCBA9876543210ull;
  *out_sharpness = 42.5;
  return 0;
}

// The fallbacks from a raw's own pixels answer as the embedded-preview exports.
FAULT_API int32_t brumelin_thumbnail_or_decode(const char* path, int32_t, uint8_t** out,
                                               int32_t* size) {
  return brumelin_extract_thumbnail(path, out, size);
}
FAULT_API int32_t brumelin_phash_or_decode(const char* path, uint64_t* out) {
  return brumelin_phash(path, out);
}

// EXIF: written by offset, as the record's layout says.
FAULT_API int32_t brumelin_get_exif(EngineContext* ctx, void* record) {
  if (!loaded(ctx)) return fail(ctx, "no file loaded");
  auto* bytes = static_cast<unsigned char*>(record);
  std::memset(bytes, 0, 336);
  auto put = [bytes](size_t offset, const auto& value) {
    std::memcpy(bytes + offset, &value, sizeof value);
  };
  std::memcpy(bytes + 0, "Fault\xE9", 6);               // make, one Latin-1 byte
  std::memset(bytes + 64, 'M', 64);                     // model fills its field, no NUL
  put(256, 12.5f);                                      // focal length
  put(260, 2.8f);                                       // aperture
  put(264, -1.0f);                                      // exposure time, not positive
  put(268, int32_t{0});                                 // iso
  std::memcpy(bytes + 272, "2024:01:02 03:04:05", 19);  // date
  put(304, int32_t{4});
  put(308, int32_t{3});
  put(312, int32_t{9});  // orientation outside 1..8
  put(320, 48.1);
  put(328, std::nan(""));
  return 0;
}

// Segmentation.
FAULT_API int32_t brumelin_segment_subject(EngineContext* ctx, float x, float y) {
  recordCall("brumelin_segment_subject", x, y);
  return loaded(ctx) ? 0 : fail(ctx, "no image loaded");
}
FAULT_API int32_t brumelin_get_mask(EngineContext*, uint8_t*, int32_t) { return -2; }
FAULT_API int32_t brumelin_export_subject_png(EngineContext* ctx, const char* path) {
  record(std::string("brumelin_export_subject_png ") + path);
  return actOnMagicPath(path) ? fail(ctx, "failed to write PNG", -2) : 0;
}
FAULT_API void brumelin_set_bg_blur(EngineContext*, float value) {
  recordCall("brumelin_set_bg_blur", value);
}

// Automatic adjustments: result[i] = i / 4.
FAULT_API int32_t brumelin_auto_enhance(EngineContext* ctx, float* result) {
  if (!loaded(ctx)) return fail(ctx, "no image loaded");
  for (int i = 0; i < 32; ++i) result[i] = i / 4.0f;
  return 0;
}
FAULT_API int32_t brumelin_auto_white_balance(EngineContext* ctx, float* kelvin, float* tint) {
  if (!loaded(ctx)) return fail(ctx, "no image loaded");
  *kelvin = 5100;
  *tint = -3;
  return 0;
}
FAULT_API int32_t brumelin_auto_exposure(EngineContext*, float* value) { return *value = 0.5f, 0; }
FAULT_API int32_t brumelin_auto_straighten(EngineContext*, float* value) {
  return *value = -1.5f, 0;
}
FAULT_API int32_t brumelin_auto_crop(EngineContext*, float* x, float* y, float* w, float* h) {
  *x = 0.1f, *y = 0.2f, *w = 0.3f, *h = 0.4f;
  return 0;
}

// Settings.
#define FAULT_FLOAT_SETTER(name) \
  FAULT_API void name(EngineContext*, float value) { recordCall(#name, value); }
FAULT_FLOAT_SETTER(brumelin_set_exposure)
FAULT_FLOAT_SETTER(brumelin_set_brightness)
FAULT_FLOAT_SETTER(brumelin_set_contrast)
FAULT_FLOAT_SETTER(brumelin_set_highlights)
FAULT_FLOAT_SETTER(brumelin_set_shadows)
FAULT_FLOAT_SETTER(brumelin_set_whites)
FAULT_FLOAT_SETTER(brumelin_set_blacks)
FAULT_FLOAT_SETTER(brumelin_set_temperature)
FAULT_FLOAT_SETTER(brumelin_set_tint)
FAULT_FLOAT_SETTER(brumelin_set_saturation)
FAULT_FLOAT_SETTER(brumelin_set_vibrance)
FAULT_FLOAT_SETTER(brumelin_set_sharpening_amount)
FAULT_FLOAT_SETTER(brumelin_set_sharpening_radius)
FAULT_FLOAT_SETTER(brumelin_set_sharpening_threshold)
FAULT_FLOAT_SETTER(brumelin_set_nr_luminance)
FAULT_FLOAT_SETTER(brumelin_set_nr_color)
FAULT_FLOAT_SETTER(brumelin_set_clarity)
FAULT_FLOAT_SETTER(brumelin_set_texture)
FAULT_FLOAT_SETTER(brumelin_set_dehaze)
FAULT_FLOAT_SETTER(brumelin_set_distortion)
FAULT_FLOAT_SETTER(brumelin_set_ca_correction)
FAULT_FLOAT_SETTER(brumelin_set_lens_vignette)
FAULT_FLOAT_SETTER(brumelin_set_defringe)
FAULT_FLOAT_SETTER(brumelin_set_rotation)
FAULT_FLOAT_SETTER(brumelin_set_perspective_h)
FAULT_FLOAT_SETTER(brumelin_set_perspective_v)
FAULT_FLOAT_SETTER(brumelin_set_vignette_amount)
FAULT_FLOAT_SETTER(brumelin_set_vignette_midpoint)
FAULT_FLOAT_SETTER(brumelin_set_vignette_roundness)
FAULT_FLOAT_SETTER(brumelin_set_grain_amount)
FAULT_FLOAT_SETTER(brumelin_set_grain_size)
#undef FAULT_FLOAT_SETTER

FAULT_API void brumelin_set_flip_h(EngineContext*, int32_t on) {
  recordCall("brumelin_set_flip_h", on);
}
FAULT_API void brumelin_set_flip_v(EngineContext*, int32_t on) {
  recordCall("brumelin_set_flip_v", on);
}
FAULT_API void brumelin_set_lens_profile(EngineContext*, int32_t on, const char* lens) {
  record("brumelin_set_lens_profile " + number(on) + ' ' + (lens ? lens : "(null)"));
}
// One lens found, two more of the maker's to choose from.
FAULT_API int32_t brumelin_get_lens_profile(EngineContext* ctx, void* record) {
  if (!loaded(ctx)) return fail(ctx, "no file loaded");
  auto* bytes = static_cast<unsigned char*>(record);
  std::memset(bytes, 0, 264);
  const int32_t found = 1;
  const float focal = 7.0f;
  std::memcpy(bytes, &found, 4);
  std::memcpy(bytes + 4, &focal, 4);
  std::memcpy(bytes + 8, "FAULT 7-14mm", 12);
  std::memcpy(bytes + 136, "Fault Lens 7-14mm", 17);
  return 0;
}
FAULT_API int32_t brumelin_list_lenses(EngineContext* ctx, char* buffer, int32_t size) {
  if (!loaded(ctx)) return fail(ctx, "no file loaded");
  static const char kNames[] = "Fault Lens 7-14mm\0Fault Lens 17mm\0";
  const int32_t needed = sizeof kNames - 1;
  if (buffer && size >= needed) std::memcpy(buffer, kNames, needed);
  return needed;
}
FAULT_API void brumelin_set_crop(EngineContext*, float x, float y, float w, float h) {
  recordCall("brumelin_set_crop", x, y, w, h);
}
FAULT_API void brumelin_set_hsl(EngineContext*, int32_t band, float hue, float saturation,
                                float luminance) {
  recordCall("brumelin_set_hsl", band, hue, saturation, luminance);
}
FAULT_API void brumelin_set_split_toning(EngineContext*, int32_t zone, float hue, float saturation,
                                         float balance) {
  recordCall("brumelin_set_split_toning", zone, hue, saturation, balance);
}
FAULT_API void brumelin_set_tone_curve(EngineContext*, int32_t channel, const float* points,
                                       int32_t count) {
  std::string line = "brumelin_set_tone_curve " + number(channel) + ' ' + number(count);
  for (int i = 0; i < 2 * count; ++i) line += ' ' + number(points[i]);
  record(line);
}
FAULT_API void brumelin_reset_tone_curve(EngineContext*, int32_t channel) {
  recordCall("brumelin_reset_tone_curve", channel);
}
