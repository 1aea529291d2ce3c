// How alike a full-resolution export and the editing-size export look: each
// photo developed with an export's typical edit (sharpening, clarity, texture,
// noise reduction, a vignette; no grain) at both sizes, the full-size render
// shrunk to the editing size by area averaging, and the 8-bit differences of
// red, green and blue over every pixel: mean and 99th percentile, in levels.
// Also the time of each render.
//
// Usage: look_bench PHOTO...
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "brumelin.h"
#include "context.h"
#include "look_difference.h"
#include "pipeline/develop.h"

namespace {

using Clock = std::chrono::steady_clock;

brumelin::DevelopParams export_edit() {
  brumelin::DevelopParams p;
  p.temperature = 6100;
  p.exposure = 0.3f;
  p.contrast = 15;
  p.shadows = 20;
  p.clarity = 40;
  p.texture = 30;
  p.nr_luminance = 30;
  p.nr_color = 40;
  p.sharpening_amount = 80;
  p.sharpening_radius = 1.2f;
  p.sharpening_threshold = 2;
  p.vignette_amount = -30;
  return p;
}

// The developed image of the loaded photo and the seconds it took.
cv::Mat develop(const EngineContext& ctx, double& seconds) {
  cv::Mat developed;
  brumelin::DevelopParams params = export_edit();
  params.pixel_scale = ctx.pixel_scale;
  const Clock::time_point start = Clock::now();
  brumelin::develop_image(ctx.source, params, developed);
  seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return developed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: look_bench PHOTO...\n");
    return 2;
  }
  brumelin_init();
  std::printf("%-44s %11s %11s %6s %8s %9s %9s\n", "photo", "editing", "full", "mean", "99th pc",
              "edit (s)", "full (s)");
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    EngineContext* ctx = brumelin_create_context();
    double edit_s = 0, full_s = 0;
    if (brumelin_load_arw(ctx, argv[i], 1) != BRUMELIN_OK) {
      std::fprintf(stderr, "%s: %s\n", argv[i], brumelin_last_error(ctx));
      brumelin_destroy_context(ctx);
      status = 1;
      continue;
    }
    const cv::Mat editing = develop(*ctx, edit_s);
    brumelin_load_full_resolution(ctx, argv[i]);
    cv::Mat full = develop(*ctx, full_s);
    const cv::Size full_size = full.size();
    brumelin_unload(ctx);
    cv::Mat shrunk;
    cv::resize(full, shrunk, editing.size(), 0, 0, cv::INTER_AREA);
    full.release();
    const brumelin::LookDifference d = brumelin::look_difference(shrunk, editing);
    const char* slash = std::strrchr(argv[i], '/');
    const char* name = slash ? slash + 1 : argv[i];
    std::printf("%-44s %5dx%-5d %5dx%-5d %6.2f %8d %9.2f %9.2f\n", name, editing.cols, editing.rows,
                full_size.width, full_size.height, d.mean, d.p99, edit_s, full_s);
    brumelin_destroy_context(ctx);
  }
  return status;
}
