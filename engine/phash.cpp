// Perceptual hash of a photo file: a 32x32 grey reduction, its low-frequency
// DCT block, one bit per coefficient against their median.
#include "phash.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "brumelin.h"
#include "firewall.h"
#include "io/decoded_thumbnail.h"
#include "io/file_access.h"
#include "io/image_decode.h"
#include "io/thumbnail.h"

namespace brumelin {

// Turns a photo file into a 64-bit hash and, on request, a sharpness score. A loader first yields
// a grey picture: ordinary images are decoded at reduced size, raws go through their embedded
// preview, and the "or_decode" variants fall back to the raw's own pixels. hash_of_grey then
// shrinks it, transforms it and passes the lowest frequencies to hash_from_coefficients, which
// sets a bit for each value strictly above the median. The median is element 31 of 63, so at most
// 31 bits besides that of (0,0) are set.
uint64_t hash_from_coefficients(const cv::Mat& block) {
  CV_Assert(block.type() == CV_32F && block.rows == kHashBlock && block.cols == kHashBlock);
  float others[kHashBlock * kHashBlock - 1];
  int n = 0;
  for (int r = 0; r < kHashBlock; ++r)
    for (int c = 0; c < kHashBlock; ++c)
      if (r != 0 || c != 0) others[n++] = block.at<float>(r, c);
  std::nth_element(others, others + 31, others + n);
  const float median = others[31];
  uint64_t hash = 0;
  for (int r = 0; r < kHashBlock; ++r)
    for (int c = 0; c < kHashBlock; ++c)
      hash = (hash << 1) | (block.at<float>(r, c) > median ? 1u : 0u);
  return hash;
}

uint64_t hash_of_grey(const cv::Mat& grey) {
  cv::Mat small, samples, coefficients;
  // Width and height are squeezed to 32 independently, so the hash does not depend on the
  // picture's size or aspect ratio.
  cv::resize(grey, small, cv::Size(kHashSide, kHashSide), 0, 0, cv::INTER_AREA);
  small.convertTo(samples, CV_32F);
  cv::dct(samples, coefficients);
  return hash_from_coefficients(coefficients(cv::Rect(0, 0, kHashBlock, kHashBlock)));
}

double sharpness_of_grey(const cv::Mat& grey) {
  CV_Assert(grey.type() == CV_8UC1 && !grey.empty());
  // A 6000x4000 picture gets scale 0.0427 and becomes 256x171; the middle half is then 128x85
  // starting at (64, 42). The lower bounds of 1 matter for strips: 10000x10 would otherwise round
  // to a height of 0.
  const double scale = double(kSharpnessLongEdge) / std::max(grey.cols, grey.rows);
  const cv::Size size(std::max(1, int(std::lround(grey.cols * scale))),
                      std::max(1, int(std::lround(grey.rows * scale))));
  cv::Mat sized;
  cv::resize(grey, sized, size, 0, 0, scale < 1 ? cv::INTER_AREA : cv::INTER_LINEAR);
  // The middle half: bursts keep the subject there, and the edges are where
  // a vignette or a lens's soft corners would weigh in.
  const cv::Rect centre(size.width / 4, size.height / 4, std::max(1, size.width / 2),
                        std::max(1, size.height / 2));
  cv::Mat laplacian;
  // Float output keeps the negative responses, which 8 bits would clip to 0. The window is a
  // sub-matrix, so its border pixels take their neighbours from the picture around it.
  cv::Laplacian(sized(centre), laplacian, CV_32F, 1);
  cv::Scalar mean, deviation;
  cv::meanStdDev(laplacian, mean, deviation);
  return deviation[0] * deviation[0];
}

namespace {

int32_t load_raw_preview_grey(const std::string& path, cv::Mat& grey) {
  const EmbeddedPreview preview = read_embedded_preview(path);
  if (preview.code != BRUMELIN_OK) return preview.code;
  // The bitmap is red first, unlike OpenCV's usual order, hence RGB2GRAY here and BGR2GRAY for the
  // decoded raw below.
  if (!preview.rgb.empty())
    cv::cvtColor(preview.rgb, grey, cv::COLOR_RGB2GRAY);
  else if (!preview.jpeg.empty())  // a large preview at a reduced scale, as ordinary JPEGs
    grey = decode_reduced(preview.jpeg, cv::IMREAD_GRAYSCALE, kHashPreShrinkLongEdge);
  // Catches both a preview that came with no data and JPEG data that would not decode.
  return grey.empty() ? BRUMELIN_ERR_EMPTY_THUMBNAIL : BRUMELIN_OK;
}

}  // namespace

int32_t load_hash_source(const std::string& path, cv::Mat& grey) {
  if (!is_ordinary_image(path)) return load_raw_preview_grey(path, grey);
  grey = decode_capped(path, cv::IMREAD_GRAYSCALE, kHashPreShrinkLongEdge);
  return grey.empty() ? BRUMELIN_ERR : BRUMELIN_OK;
}

int32_t load_hash_source_or_decode(const std::string& path, cv::Mat& grey) {
  const int32_t rc = load_hash_source(path, grey);
  // An ordinary image has no second source, so its result stands whether good or bad.
  if (is_ordinary_image(path) || !preview_missing_or_unusable(rc)) return rc;
  const cv::Mat bgr = decoded_raw_picture(path, kHashPreShrinkLongEdge);
  if (bgr.empty()) return BRUMELIN_ERR;
  cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
  return BRUMELIN_OK;
}

}  // namespace brumelin

namespace {

using HashSource = int32_t (*)(const std::string&, cv::Mat&);

// The exported hash calls differ only in the loader they pass here. `out` is cleared before
// loading, so a failed load leaves 0; an all-black picture also hashes to 0, so only the return
// code tells the two apart.
int32_t hash_through(HashSource load, const char* path, uint64_t* out) {
  if (!path || !out) return BRUMELIN_ERR;
  *out = 0;
  return brumelin::guarded(nullptr, [&]() -> int32_t {
    cv::Mat grey;
    if (int32_t rc = load(path, grey); rc != BRUMELIN_OK) return rc;
    *out = brumelin::hash_of_grey(grey);
    return BRUMELIN_OK;
  });
}

}  // namespace

extern "C" int32_t brumelin_phash_or_decode(const char* path, uint64_t* out) {
  return hash_through(brumelin::load_hash_source_or_decode, path, out);
}

extern "C" int32_t brumelin_phash(const char* path, uint64_t* out) {
  return hash_through(brumelin::load_hash_source, path, out);
}

// From the source of brumelin_phash_or_decode, so that a burst of raws without
// a usable preview is scored as well as hashed.
extern "C" int32_t brumelin_phash_sharpness(const char* path, uint64_t* out_hash,
                                            double* out_sharpness) {
  if (!path || !out_hash || !out_sharpness) return BRUMELIN_ERR;
  *out_hash = 0;
  *out_sharpness = 0;
  return brumelin::guarded(nullptr, [&]() -> int32_t {
    cv::Mat grey;
    // One load serves both results, so hash and score describe the same pixels and the file is
    // decoded once.
    if (int32_t rc = brumelin::load_hash_source_or_decode(path, grey); rc != BRUMELIN_OK) return rc;
    *out_hash = brumelin::hash_of_grey(grey);
    *out_sharpness = brumelin::sharpness_of_grey(grey);
    return BRUMELIN_OK;
  });
}
