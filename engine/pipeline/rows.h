// Row-parallel loop over a float RGBA image. The body sees one row at a time,
// so the result cannot depend on how rows are split between threads.
#pragma once

#include <opencv2/core.hpp>

namespace brumelin {

template <class RowFn>
void for_each_row(cv::Mat& img, RowFn&& fn) {
  cv::parallel_for_(cv::Range(0, img.rows), [&](const cv::Range& r) {
    for (int y = r.start; y < r.end; ++y) fn(img.ptr<float>(y), img.cols, y);
  });
}

}  // namespace brumelin
