// Test images whose pixels say where they came from, for the stages that move
// pixels: red holds the column, green the row, blue 0.5 and alpha 1.
#pragma once

#include <opencv2/core.hpp>

inline cv::Mat coordinate_image(int w, int h) {
  cv::Mat img(h, w, CV_32FC4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.at<cv::Vec4f>(y, x) = {static_cast<float>(x), static_cast<float>(y), 0.5f, 1.0f};
  return img;
}
