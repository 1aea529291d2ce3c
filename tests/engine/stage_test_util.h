// Small float RGBA images for pinning stage arithmetic, and the property
// checks every per-pixel stage must pass.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <opencv2/core.hpp>

#include "develop_params.h"

namespace brumelin::test {

using Stage = void (*)(cv::Mat&, const DevelopParams&);

inline cv::Mat pixel_image(float r, float g, float b, float a = 1.0f) {
  return cv::Mat(1, 1, CV_32FC4, cv::Scalar(r, g, b, a));
}

inline cv::Vec4f pixel(const cv::Mat& img, int y = 0, int x = 0) { return img.at<cv::Vec4f>(y, x); }

// Noise over smooth gradients with every alpha value different, so that a
// stage has colours, greys and extremes to work on.
inline cv::Mat photo_like(int rows, int cols, unsigned seed = 7) {
  cv::Mat img(rows, cols, CV_32FC4);
  cv::RNG rng(seed);
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < cols; ++x) {
      const float u = static_cast<float>(x) / cols, v = static_cast<float>(y) / rows;
      img.at<cv::Vec4f>(y, x) = {static_cast<float>(std::min(1.0, u + rng.uniform(0.0, 0.2))),
                                 static_cast<float>(std::min(1.0, v + rng.uniform(0.0, 0.2))),
                                 static_cast<float>(rng.uniform(0.0, 1.0)),
                                 static_cast<float>(rng.uniform(0.0, 1.0))};
    }
  img.at<cv::Vec4f>(0, 0) = {0, 0, 0, 1};
  img.at<cv::Vec4f>(0, 1) = {1, 1, 1, 1};
  img.at<cv::Vec4f>(0, 2) = {0.5f, 0.5f, 0.5f, 1};
  return img;
}

inline bool identical(const cv::Mat& a, const cv::Mat& b) {
  return a.size() == b.size() && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0;
}

inline cv::Mat alpha_of(const cv::Mat& img) {
  cv::Mat alpha;
  cv::extractChannel(img, alpha, 3);
  return alpha;
}

// A per-pixel stage must give each pixel the value it gets alone, leave alpha
// as it was, and not depend on how rows are split between threads.
inline void expect_per_pixel_stage(Stage stage, const DevelopParams& p) {
  const cv::Mat input = photo_like(97, 131);
  cv::Mat whole = input.clone();
  stage(whole, p);
  EXPECT_TRUE(identical(alpha_of(whole), alpha_of(input))) << "alpha changed";
  EXPECT_FALSE(identical(whole, input)) << "stage did nothing";

  const int threads = cv::getNumThreads();
  cv::setNumThreads(1);
  cv::Mat serial = input.clone();
  stage(serial, p);
  cv::setNumThreads(threads);
  EXPECT_TRUE(identical(whole, serial)) << "result depends on the thread split";

  for (int y = 0; y < input.rows; y += 13)
    for (int x = 0; x < input.cols; x += 7) {
      cv::Mat alone = input(cv::Rect(x, y, 1, 1)).clone();
      stage(alone, p);
      ASSERT_EQ(pixel(alone), pixel(whole, y, x)) << "pixel " << x << "," << y;
    }
}

}  // namespace brumelin::test
