// Loading a photo into a context: ordinary images through the image decoder,
// raws through LibRaw at half size for editing, both capped on the long edge.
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

std::string load_ordinary(const std::string& path, cv::Mat& out) {
  std::string refusal;
  cv::Mat bgr = decode_file(path, cv::IMREAD_COLOR, &refusal);
  if (bgr.empty()) return (refusal.empty() ? "OpenCV could not read" : refusal) + ": " + path;
  cv::Mat rgb;
  cv::cvtColor(bgr, rgb, cv::COLOR_BGR2RGB);
  out = to_image_buffer(cap_long_edge(rgb, kOrdinaryLongEdgeCap));
  return {};
}

namespace {

// Everything a successful load puts into the context, built before any of it
// is committed so that a failure half-way leaves the previous photo intact.
struct LoadResult {
  LoadedImage image;
  cv::Mat source;
};

std::string load_into(const std::string& path, bool raw, int scale, LoadResult& out) {
  if (!raw) return load_ordinary(path, out.source);
  if (std::string err = load_raw(path, scale, out.image); !err.empty()) return err;
  out.source = out.image.pixels.clone();
  return {};
}

}  // namespace

}  // namespace brumelin

extern "C" int32_t brumelin_load_arw(EngineContext* ctx, const char* path, int32_t previewScale) {
  if (!ctx || !path) return BRUMELIN_ERR;
  ctx->processed = false;
  return brumelin::guarded(ctx, [&]() -> int32_t {
    std::string file(path);
    const bool raw = !brumelin::is_ordinary_image(file);
    // The raw decoder's text of the last attempt lives in image.error.
    if (raw) ctx->image.error.clear();
    brumelin::LoadResult loaded;
    if (std::string err = brumelin::load_into(file, raw, std::clamp(previewScale, 1, 4), loaded);
        !err.empty()) {
      if (raw) ctx->image.error = err;
      ctx->fail(std::move(err));
      return BRUMELIN_ERR;
    }
    brumelin::DevelopParams defaults;
    ctx->image = std::move(loaded.image);
    ctx->source = std::move(loaded.source);
    ctx->file_path = std::move(file);
    ctx->params = std::move(defaults);
    return BRUMELIN_OK;
  });
}
