// brumelin_segment_subject, brumelin_get_mask and brumelin_export_subject_png.
#include "subject/segment.h"

#include <algorithm>
#include <cstring>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "brumelin.h"
#include "firewall.h"
#include "io/encoder.h"
#include "pipeline/develop.h"
#include "render.h"
#include "subject/background_blur.h"
#include "subject/grabcut.h"

namespace brumelin {

namespace {

// Finds the subject of the loaded photo with GrabCut and keeps the result in the engine context as
// an 8-bit mask. segment_mask works on an 8-bit copy of at most 512 pixels on the long edge,
// cleans the labels there, then brings the mask back to the photo's size and softens its edge.
// brumelin_segment_subject stores that mask and sets mask_valid; the two calls that read the mask
// fail until both are in place. The PNG export joins the mask, as alpha, to the developed image.
constexpr int kGrabCutIterations = 5;

// 0 or 255 by the pixel's side of 127.
void binarise(cv::Mat& mask) { cv::threshold(mask, mask, 127, 255, cv::THRESH_BINARY); }

// A ragged GrabCut result made smooth and free of specks and pinholes.
void clean_binary_mask(cv::Mat& mask) {
  // The blur makes each pixel a weighted average of its neighbourhood, so the threshold after it
  // keeps a pixel only where about half the weight around it is subject.
  cv::GaussianBlur(mask, mask, cv::Size(5, 5), 0);
  binarise(mask);
  const cv::Mat ellipse = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(5, 5));
  // Closing fills pinholes before opening removes specks. The other way round, opening's erosion
  // could wipe out a thin part of the subject that is full of holes.
  cv::morphologyEx(mask, mask, cv::MORPH_CLOSE, ellipse);
  cv::morphologyEx(mask, mask, cv::MORPH_OPEN, ellipse);
}

// GrabCut seeds its colour models by k-means from the thread's random
// generator, and the masks it settles on differ visibly with the seed. Each
// segmentation starts from the generator's initial state, so a photo gives
// the same mask every time; the thread's own sequence goes on afterwards.
class FreshRandomState {
 public:
  FreshRandomState() : saved_(cv::theRNG().state) { cv::theRNG().state = cv::RNG().state; }
  // Runs on unwinding too, so the thread gets its sequence back even when GrabCut throws.
  ~FreshRandomState() { cv::theRNG().state = saved_; }
  FreshRandomState(const FreshRandomState&) = delete;
  FreshRandomState& operator=(const FreshRandomState&) = delete;

 private:
  uint64_t saved_;
};

// A hint of 0 is the near edge, not the centre: with an extent of 512, 0.25 gives 128, 0 gives 0
// and -1 gives 256.
int hint_centre(int extent, float hint) {
  return hint >= 0 ? static_cast<int>(static_cast<float>(extent) * hint) : extent / 2;
}

}  // namespace

cv::Rect grabcut_rect(cv::Size size, float x, float y) {
  const int w = size.width, h = size.height;
  // Three tenths is half of the three-fifths width, which centres the rectangle on the hint. For a
  // width of 512 and no hint, left is 256 - 153 = 103 and the width 307. The minimum of 1 keeps a
  // border outside the rectangle, which GrabCut takes as background.
  const int left = std::max(hint_centre(w, x) - 3 * w / 10, 1);
  const int top = std::max(hint_centre(h, y) - 3 * h / 10, 1);
  // The far side is cut to leave a border as well: x = 0.9 on 512 gives left 307 and width 204,
  // ending before the last column. At x = 1.5 left is 615 and the width -104.
  return {left, top, std::min(3 * w / 5, w - left - 1), std::min(3 * h / 5, h - top - 1)};
}

std::optional<cv::Mat> segment_mask(const cv::Mat& rgba16, float x, float y) {
  cv::Mat bgr;
  // 65535 / 257 is exactly 255, so the full 16-bit range maps onto the full 8-bit one.
  rgba16.convertTo(bgr, CV_8U, 1.0 / 257.0);
  cv::cvtColor(bgr, bgr, cv::COLOR_RGBA2BGR);
  const int long_edge = std::max(bgr.cols, bgr.rows);
  const bool reduced = long_edge > kSegmentLongEdge;
  if (reduced) {
    // A 6000 × 4000 photo gets f = 0.0853 and becomes 512 × 341. Smaller photos are never
    // enlarged.
    const double f = static_cast<double>(kSegmentLongEdge) / long_edge;
    cv::resize(bgr, bgr, cv::Size(), f, f, cv::INTER_AREA);
  }
  cv::Mat labels;
  try {
    const FreshRandomState fresh;
    labels = grabcut_labels(bgr, grabcut_rect(bgr.size(), x, y), kGrabCutIterations);
  } catch (const cv::Exception&) {
    // Only OpenCV errors raised inside the try become an empty result; those from the conversion
    // or resizing go on to the caller.
    return std::nullopt;
  }
  // GC_FGD and GC_PR_FGD are the odd labels.
  cv::Mat mask = (labels & 1) != 0;
  clean_binary_mask(mask);
  if (reduced) {
    // The size is given outright because scaling back by 1 / f would miss it: 341 rows would
    // become 3996, not 4000. Linear interpolation followed by the threshold gives a smoother
    // outline than repeated pixels would.
    cv::resize(mask, mask, rgba16.size(), 0, 0, cv::INTER_LINEAR);
    binarise(mask);
  }
  // Feathering comes last, at the photo's size, so the soft edge is equally wide in pixels whether
  // or not the photo was reduced.
  cv::GaussianBlur(mask, mask, cv::Size(9, 9), 2, 2);
  return mask;
}

cv::Mat subject_bgra(const cv::Mat& rgba8, const cv::Mat& mask) {
  // Allocated beforehand because mixChannels writes only into existing matrices.
  cv::Mat bgra(rgba8.size(), CV_8UC4);
  const cv::Mat inputs[] = {rgba8, mask};
  // Pairs of source and target channel, with sources numbered across both inputs: 0 to 3 are the
  // image's, 4 is the mask. Red and blue change places, and the image's own alpha (3) is dropped.
  const int from_to[] = {0, 2, 1, 1, 2, 0, 4, 3};
  cv::mixChannels(inputs, 2, &bgra, 1, from_to, 4);
  return bgra;
}

}  // namespace brumelin

using brumelin::guarded;

extern "C" {

int32_t brumelin_segment_subject(EngineContext* ctx, float x, float y) {
  return brumelin::guarded_with_image(ctx, true, [&]() -> int32_t {
    std::optional<cv::Mat> mask = brumelin::segment_mask(ctx->loaded_pixels(), x, y);
    // This return comes before the assignment below, so a failed attempt does not overwrite an
    // earlier mask.
    if (!mask) {
      ctx->fail("GrabCut failed");
      return BRUMELIN_ERR_SEGMENTATION_FAILED;
    }
    ctx->mask = std::move(*mask);
    ctx->mask_valid = true;
    return BRUMELIN_OK;
  });
}

int32_t brumelin_get_mask(EngineContext* ctx, uint8_t* buffer, int32_t size) {
  if (!ctx || !buffer) return BRUMELIN_ERR;
  return guarded(ctx, [&]() -> int32_t {
    if (!ctx->mask_valid || ctx->mask.empty()) {
      ctx->fail("no segmentation mask \u2014 call brumelin_segment_subject first");
      return BRUMELIN_ERR;
    }
    const cv::Mat& mask = ctx->mask;
    // The sign is tested first because a negative size would turn into a huge size_t. The buffer
    // needs one byte for each pixel.
    if (size < 0 || static_cast<size_t>(size) < mask.total()) return BRUMELIN_ERR_BUFFER_TOO_SMALL;
    // Copied row by row since a cv::Mat may pad its rows, while the caller's buffer is packed with
    // no gaps.
    for (int row = 0; row < mask.rows; ++row)
      std::memcpy(buffer + static_cast<size_t>(row) * mask.cols, mask.ptr(row), mask.cols);
    return BRUMELIN_OK;
  });
}

int32_t brumelin_export_subject_png(EngineContext* ctx, const char* path) {
  if (!ctx || !path) return BRUMELIN_ERR;
  return guarded(ctx, [&]() -> int32_t {
    if (!ctx->mask_valid || ctx->mask.empty()) {
      ctx->fail("no segmentation mask");
      return BRUMELIN_ERR;
    }
    // Renders for this file only: the preview state stays as it was.
    if (!ctx->processed) brumelin::develop_image(ctx->source, ctx->render_params(), ctx->developed);
    if (ctx->developed.empty()) {
      ctx->fail("no image loaded");
      return BRUMELIN_ERR;
    }
    const cv::Mat rgba = brumelin::to_8bit(ctx->developed);
    // The stored mask has the loaded photo's size, but subject_bgra needs one matching the
    // developed image, so the mask is requested at rgba.size().
    const cv::Mat bgra =
        brumelin::subject_bgra(rgba, brumelin::mask_for_developed(*ctx, rgba.size()));
    if (!brumelin::encode_and_write(path, bgra, {cv::IMWRITE_PNG_COMPRESSION, 6})) {
      ctx->fail("failed to write PNG");
      return BRUMELIN_ERR_WRITE_FAILED;
    }
    return BRUMELIN_OK;
  });
}

}  // extern "C"
