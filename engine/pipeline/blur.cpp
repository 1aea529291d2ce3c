// The library's separable filters run on one thread; cutting the image into
// strips spreads them over the pool without changing a single value.
#include "pipeline/blur.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>

namespace brumelin {

namespace {

// Below this height the rows a strip re-filters for its borders cost more
// than the second thread saves.
constexpr int kMinStripRows = 16;

}  // namespace

void gaussian_blur(const cv::Mat& src, cv::Mat& dst, cv::Size ksize, double sigma) {
  // Strips would read rows that another strip has already overwritten.
  if (src.data == dst.data) {
    cv::GaussianBlur(src, dst, ksize, sigma);
    return;
  }
  dst.create(src.size(), src.type());
  const int strips = std::clamp(src.rows / kMinStripRows, 1, cv::getNumThreads());
  // A strip is a sub-matrix of the whole image, so the filter takes its
  // border rows from the neighbouring strips and reflects only at the real
  // image edges: each output value is computed exactly as in one call.
  cv::parallel_for_(
      cv::Range(0, src.rows),
      [&](const cv::Range& rows) {
        cv::Mat out = dst.rowRange(rows.start, rows.end);
        cv::GaussianBlur(src.rowRange(rows.start, rows.end), out, ksize, sigma);
      },
      strips);
}

}  // namespace brumelin
