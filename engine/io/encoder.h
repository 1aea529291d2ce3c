// Encoding images to files and carrying the source's EXIF into a JPEG.
#pragma once

#include <cstdint>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

namespace brumelin {

// The image encoded by the path's extension; empty when no encoder takes it.
std::vector<uint8_t> encode_for(const std::string& path, const cv::Mat& img,
                                const std::vector<int>& params = {});

// Encodes by the path's extension and writes the whole file at once
// (write_file_atomically); false on any failure.
bool encode_and_write(const std::string& path, const cv::Mat& img,
                      const std::vector<int>& params = {});

// Splices `exif_block` (starting "Exif\0\0") into `jpeg` as its only APP1,
// dropping the leading APP0/APP1 segments. Empty result = not a JPEG.
std::vector<uint8_t> splice_exif(const std::vector<uint8_t>& jpeg,
                                 const std::vector<uint8_t>& exif_block);

// The encoded JPEG with the source's EXIF spliced in, its ColorSpace tag set
// to `exif_colour_space`, before anything is written; the JPEG as it was when
// the source has none or it cannot be copied.
std::vector<uint8_t> with_exif_of(const std::string& source_path, std::vector<uint8_t> jpeg,
                                  cv::Size picture, uint16_t exif_colour_space);

}  // namespace brumelin
