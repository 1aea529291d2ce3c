// Encoding images to files and carrying the source's EXIF into a JPEG.
#pragma once

#include <cstdint>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

namespace brumelin {

// Encodes by the path's extension and writes the whole file; false on any failure.
bool encode_and_write(const std::string& path, const cv::Mat& img,
                      const std::vector<int>& params = {});

// Splices `exif_block` (starting "Exif\0\0") into `jpeg` as its only APP1,
// dropping the leading APP0/APP1 segments. Empty result = not a JPEG.
std::vector<uint8_t> splice_exif(const std::vector<uint8_t>& jpeg,
                                 const std::vector<uint8_t>& exif_block);

// Rewrites the written JPEG with the source's EXIF. Never fails loudly.
void copy_exif_into_jpeg(const std::string& source_path, const std::string& jpeg_path,
                         cv::Size picture);

}  // namespace brumelin
