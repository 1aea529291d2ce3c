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

// Calls fn(part, first row, end row) for `parts` consecutive ranges of
// `rows` rows, in parallel: for work that keeps something of its own per
// part (counts, sums) and puts the parts together afterwards.
template <class Fn>
void for_each_part(int rows, int parts, Fn&& fn) {
  cv::parallel_for_(
      cv::Range(0, parts),
      [&](const cv::Range& range) {
        for (int part = range.start; part < range.end; ++part)
          fn(part, rows * part / parts, rows * (part + 1) / parts);
      },
      parts);
}

// convertTo over bands of rows in parallel: the same values, with the
// conversion and the first touch of a freshly allocated `dst` shared out.
inline void convert_rows(const cv::Mat& src, cv::Mat& dst, double scale) {
  CV_Assert(src.size() == dst.size() && src.channels() == dst.channels());
  cv::parallel_for_(cv::Range(0, src.rows), [&](const cv::Range& r) {
    cv::Mat band = dst.rowRange(r.start, r.end);
    src.rowRange(r.start, r.end).convertTo(band, dst.depth(), scale);
  });
}

}  // namespace brumelin
