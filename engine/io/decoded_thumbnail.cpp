// A raw without a usable embedded preview still gets a thumbnail and a hash:
// LibRaw's half-size decode (no demosaicing of the full sensor), the base
// curve, then shrunk to the thumbnail's size.
#include "io/decoded_thumbnail.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>

#include "brumelin.h"
#include "context.h"
#include "io/image_decode.h"
#include "raw/raw_decode.h"

namespace brumelin {

namespace {

// LibRaw's half-size decode: one pixel per four photosites, no demosaicing.
constexpr int kHalfSize = 2;

}  // namespace

bool preview_missing_or_unusable(int32_t preview_code) {
  return preview_code == BRUMELIN_ERR_NO_THUMBNAIL ||
         preview_code == BRUMELIN_ERR_THUMBNAIL_UNUSABLE ||
         preview_code == BRUMELIN_ERR_EMPTY_THUMBNAIL;
}

cv::Mat decoded_raw_picture(const std::string& path, int long_edge) {
  LoadedImage loaded;
  if (!load_raw(path, kHalfSize, loaded).empty() || loaded.pixels.empty()) return {};
  const int edge = std::clamp(long_edge, kDecodedThumbnailMinEdge, kDecodedThumbnailMaxEdge);
  const cv::Mat shrunk = cap_long_edge(loaded.pixels, edge);
  cv::Mat rgba8, bgr;
  shrunk.convertTo(rgba8, CV_8U, 1.0 / 257.0);
  cv::cvtColor(rgba8, bgr, cv::COLOR_RGBA2BGR);
  return bgr;
}

}  // namespace brumelin
