// Pictures for raws whose camera stored no usable preview: taken from the
// raw's own pixels, decoded at half size by the raw decoder program.
#pragma once

#include <cstdint>
#include <opencv2/core.hpp>
#include <string>

namespace brumelin {

constexpr int kDecodedThumbnailMinEdge = 16;
constexpr int kDecodedThumbnailMaxEdge = 2048;
constexpr int kDecodedThumbnailQuality = 90;

// Whether a raw's embedded-preview result leaves it without a picture that
// its own pixels could still give (a file that cannot be opened cannot).
bool preview_missing_or_unusable(int32_t preview_code);

// The raw as the editor would first show it (camera white balance, base
// curve, upright), 8-bit BGR with the long edge at most `long_edge`; empty
// when the decode fails.
cv::Mat decoded_raw_picture(const std::string& path, int long_edge);

}  // namespace brumelin
