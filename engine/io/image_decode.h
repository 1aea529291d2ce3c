// Decoding ordinary images (JPEG, PNG, WebP, TIFF, BMP), at a reduced scale
// where that is much cheaper, and the long-edge cap.
#pragma once

#include <cstdint>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

namespace brumelin {

// Reads the file and decodes it with imdecode's flag (1 colour BGR, 0 grey).
// Only JPEG, PNG, WebP, TIFF and BMP are decoded, and none whose header
// declares an absurd size: `refusal` then says why.
cv::Mat decode_file(const std::string& path, int flag, std::string* refusal = nullptr);

// decode_file then cap_long_edge, but a JPEG or WebP far larger than `cap` is
// decoded at a reduced scale first: same size and orientation, pixels within
// a few levels of the full route, several times faster.
cv::Mat decode_capped(const std::string& path, int flag, int cap);

// Decodes image bytes in memory, under the rules of decode_file; a JPEG far
// larger than `cap` comes out at the strongest reduction that still leaves
// twice `cap` on its long edge.
cv::Mat decode_reduced(const std::vector<uint8_t>& bytes, int flag, int cap);

// Shrinks with area interpolation so the long edge is at most `cap`.
cv::Mat cap_long_edge(const cv::Mat& img, int cap);

// The size cap_long_edge gives a picture of width x height, reckoned the way
// cv::resize reckons it from a factor.
cv::Size capped_size(int64_t width, int64_t height, int cap);

}  // namespace brumelin
