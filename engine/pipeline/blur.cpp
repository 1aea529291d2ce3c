// The library's separable filters run on one thread, and a wide kernel's
// vertical pass keeps one buffered row per tap. Cutting the image into tiles
// spreads the work over the pool and keeps those rows in the core's cache,
// without changing a single value.
#include "pipeline/blur.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>

namespace brumelin {

namespace {

// Buffered rows of the vertical pass should fit in this much cache.
constexpr double kVerticalPassBytes = 512.0 * 1024.0;
// Narrower tiles re-filter more border than they save.
constexpr int kMinTileCols = 64;
constexpr int kMinTileRows = 16;

int kernel_height(cv::Size ksize, double sigma, int depth) {
  if (ksize.height > 0) return ksize.height;
  return cvRound(sigma * (depth == CV_8U ? 3 : 4) * 2 + 1) | 1;  // the library's rule
}

int ceil_div(int a, int b) { return (a + b - 1) / b; }

struct TileGrid {
  int cols = 1, rows = 1;
};

// Column tiles as the cache asks (a multiple of the thread count, so no
// thread idles on the last round); row strips only to give every thread work.
TileGrid tile_grid(const cv::Mat& src, int taps) {
  const int threads = std::max(cv::getNumThreads(), 1);
  TileGrid grid;
  const double pass_bytes = static_cast<double>(taps) * src.cols * src.elemSize();
  const int wanted = static_cast<int>(pass_bytes / kVerticalPassBytes) + 1;
  if (wanted > 1) grid.cols = ceil_div(wanted, threads) * threads;
  grid.cols = std::clamp(grid.cols, 1, std::max(src.cols / kMinTileCols, 1));
  grid.rows = std::clamp(ceil_div(threads, grid.cols), 1, std::max(src.rows / kMinTileRows, 1));
  return grid;
}

cv::Range part(int total, int parts, int index) {
  return {total * index / parts, total * (index + 1) / parts};
}

}  // namespace

void gaussian_blur(const cv::Mat& src, cv::Mat& dst, cv::Size ksize, double sigma) {
  // Tiles would read pixels that another tile has already overwritten.
  if (src.data == dst.data) {
    cv::GaussianBlur(src, dst, ksize, sigma);
    return;
  }
  dst.create(src.size(), src.type());
  const TileGrid grid = tile_grid(src, kernel_height(ksize, sigma, src.depth()));
  // A tile is a sub-matrix of the whole image, so the filter takes its border
  // pixels from the neighbouring tiles and reflects only at the real image
  // edges: each output value is computed exactly as in one whole-image call.
  const int tiles = grid.cols * grid.rows;
  cv::parallel_for_(
      cv::Range(0, tiles),
      [&](const cv::Range& range) {
        for (int t = range.start; t < range.end; ++t) {
          const cv::Range rows = part(src.rows, grid.rows, t / grid.cols);
          const cv::Range cols = part(src.cols, grid.cols, t % grid.cols);
          cv::Mat out = dst(rows, cols);
          cv::GaussianBlur(src(rows, cols), out, ksize, sigma);
        }
      },
      tiles);
}

namespace {

// The widest sigma blurred at full size, and the sigma a wider one is
// blurred with on the shrunk copy: both leave the result within a fraction
// of a level of the full-size blur.
constexpr double kWidestDirectSigma = 6.0;
constexpr double kShrunkSigma = 4.0;

// The sigma the library derives from a kernel size.
double sigma_of_size(int ksize) { return 0.3 * ((ksize - 1) * 0.5 - 1) + 0.8; }

}  // namespace

void scaled_gaussian_blur(const cv::Mat& src, cv::Mat& dst, cv::Size ksize, double sigma,
                          double scale) {
  if (scale == 1.0) {
    gaussian_blur(src, dst, ksize, sigma);
    return;
  }
  const double wanted = (sigma > 0 ? sigma : sigma_of_size(ksize.width)) * scale;
  if (wanted <= kWidestDirectSigma) {
    gaussian_blur(src, dst, cv::Size(), wanted);
    return;
  }
  const double shrink = wanted / kShrunkSigma;
  const cv::Size small(std::max(1, cvRound(src.cols / shrink)),
                       std::max(1, cvRound(src.rows / shrink)));
  cv::Mat reduced, blurred;
  cv::resize(src, reduced, small, 0, 0, cv::INTER_AREA);
  gaussian_blur(reduced, blurred, cv::Size(), wanted * small.width / src.cols);
  dst.create(src.size(), src.type());
  cv::resize(blurred, dst, src.size(), 0, 0, cv::INTER_LINEAR);
}

}  // namespace brumelin
