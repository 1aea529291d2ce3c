// How far apart two renders of one photo look: the 8-bit differences of red,
// green and blue (16-bit RGBA in, alpha left out) over every pixel, as the
// mean and the 99th percentile in levels. The look bench reports it and the
// export-size tests hold it to its limits, so both measure the same thing.
#pragma once

#include <cstdint>
#include <opencv2/core.hpp>
#include <vector>

namespace brumelin {

struct LookDifference {
  double mean = 0;
  int p99 = 0;
};

inline LookDifference look_difference(const cv::Mat& a16, const cv::Mat& b16) {
  cv::Mat a8, b8, diff;
  a16.convertTo(a8, CV_8U, 1.0 / 257.0);
  b16.convertTo(b8, CV_8U, 1.0 / 257.0);
  cv::absdiff(a8, b8, diff);
  std::vector<size_t> counts(256, 0);
  size_t samples = 0;
  double sum = 0;
  for (int y = 0; y < diff.rows; ++y) {
    const uint8_t* d = diff.ptr<uint8_t>(y);
    for (int x = 0; x < diff.cols; ++x)
      for (int c = 0; c < 3; ++c, ++samples) {
        ++counts[d[4 * x + c]];
        sum += d[4 * x + c];
      }
  }
  LookDifference out{sum / static_cast<double>(samples), 0};
  size_t below = 0;
  while (out.p99 < 255 && (below += counts[out.p99]) < samples * 99 / 100) ++out.p99;
  return out;
}

}  // namespace brumelin
