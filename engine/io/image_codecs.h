// OpenCV's image codecs, loaded the first time an ordinary image is decoded
// or encoded. They bring some 140 libraries with them (GDAL's and DICOM's
// among them): a twentieth of a second to load and more to start, which a
// raw's export or a raw's hash never needs.
#pragma once

#include <cstdint>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

namespace brumelin {

// cv::imdecode; throws what it throws. An empty picture when the codecs
// cannot be loaded.
cv::Mat codec_decode(const std::vector<uint8_t>& bytes, int flags);

// cv::imencode; throws what it throws. False when the codecs cannot be loaded.
bool codec_encode(const std::string& extension, const cv::Mat& img, std::vector<uint8_t>& bytes,
                  const std::vector<int>& params = {});

}  // namespace brumelin
