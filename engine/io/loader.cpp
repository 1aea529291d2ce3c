// Loading a photo into a context: ordinary images through the image decoder,
// raws through LibRaw at half size for editing, both capped on the long edge;
// or, for exports, the whole picture with its size relative to the capped one.
#include "io/loader.h"

#include <algorithm>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "brumelin.h"
#include "firewall.h"
#include "io/file_access.h"
#include "io/image_decode.h"
#include "raw/raw_decode.h"

namespace brumelin {

std::string load_ordinary(const std::string& path, cv::Mat& out, bool capped) {
  std::string refusal;
  cv::Mat bgr = decode_file(path, cv::IMREAD_COLOR, &refusal);
  if (bgr.empty()) return (refusal.empty() ? "OpenCV could not read" : refusal) + ": " + path;
  cv::Mat rgb;
  cv::cvtColor(bgr, rgb, cv::COLOR_BGR2RGB);
  out = to_image_buffer(capped ? cap_long_edge(rgb, kOrdinaryLongEdgeCap) : rgb);
  return {};
}

namespace {

// Everything a successful load puts into the context, built before any of it
// is committed so that a failure half-way leaves the previous photo intact.
struct LoadResult {
  LoadedImage image;
  cv::Mat source;
  float pixel_scale = 1.0f;
};

// The long edge over the long edge the cap would leave it.
float scale_over_cap(const cv::Mat& picture, int cap) {
  const int longer = std::max(picture.cols, picture.rows);
  return longer > cap ? static_cast<float>(longer) / static_cast<float>(cap) : 1.0f;
}

std::string load_into(const std::string& path, bool raw, int scale, LoadResult& out) {
  const bool full = scale == kFullResolution;
  if (!raw) {
    std::string err = load_ordinary(path, out.source, !full);
    if (err.empty() && full) out.pixel_scale = scale_over_cap(out.source, kOrdinaryLongEdgeCap);
    return err;
  }
  if (std::string err = load_raw(path, scale, out.image); !err.empty()) return err;
  if (!full) {
    out.source = out.image.pixels.clone();
    return {};
  }
  // The pipeline never writes its source, and a whole sensor's picture is
  // too large to hold twice.
  out.source = out.image.pixels;
  out.pixel_scale = scale_over_cap(out.source, kRawLongEdgeCap);
  return {};
}

int32_t load_photo(EngineContext* ctx, const char* path, int scale) {
  if (!ctx || !path) return BRUMELIN_ERR;
  ctx->processed = false;
  return guarded(ctx, [&]() -> int32_t {
    std::string file(path);
    const bool raw = !is_ordinary_image(file);
    // The raw decoder's text of the last attempt lives in image.error.
    if (raw) ctx->image.error.clear();
    LoadResult loaded;
    if (std::string err = load_into(file, raw, scale, loaded); !err.empty()) {
      if (raw) ctx->image.error = err;
      ctx->fail(std::move(err));
      return BRUMELIN_ERR;
    }
    DevelopParams defaults;
    // A full-resolution render is hundreds of megabytes and goes before the
    // next one is made; an editing-size one stays for the next render to
    // reuse.
    if (scale == kFullResolution || ctx->pixel_scale != 1.0f) ctx->developed.release();
    ctx->image = std::move(loaded.image);
    ctx->source = std::move(loaded.source);
    ctx->pixel_scale = loaded.pixel_scale;
    ctx->file_path = std::move(file);
    ctx->params = std::move(defaults);
    return BRUMELIN_OK;
  });
}

}  // namespace

}  // namespace brumelin

extern "C" int32_t brumelin_load_arw(EngineContext* ctx, const char* path, int32_t previewScale) {
  return brumelin::load_photo(ctx, path, std::clamp(previewScale, 1, 4));
}

extern "C" int32_t brumelin_load_full_resolution(EngineContext* ctx, const char* path) {
  return brumelin::load_photo(ctx, path, brumelin::kFullResolution);
}
