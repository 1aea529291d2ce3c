// 64-bit DCT perceptual hash: near-identical pictures differ in few bits.
#pragma once

#include <cstdint>
#include <opencv2/core.hpp>
#include <string>

namespace brumelin {

constexpr int kHashPreShrinkLongEdge = 256;
constexpr int kHashSide = 32;
constexpr int kHashBlock = 8;

// Bits from an 8x8 float block of DCT coefficients: bit 63 is (0,0), bit 0
// is (7,7), row-major; a bit is set when its coefficient exceeds the median
// of the 63 coefficients other than (0,0).
uint64_t hash_from_coefficients(const cv::Mat& block);

// Hash of an 8-bit grey picture of any size.
uint64_t hash_of_grey(const cv::Mat& grey);

// Variance of the 4-neighbour Laplacian over the middle half of an 8-bit grey
// picture brought to kSharpnessLongEdge: a blurred frame of a burst scores
// lower than a sharp one, whatever size each was stored at.
constexpr int kSharpnessLongEdge = 256;
double sharpness_of_grey(const cv::Mat& grey);

// Loads the grey picture the hash is taken from; 0 or the export's codes.
int32_t load_hash_source(const std::string& path, cv::Mat& grey);
// The same, but a raw without a usable embedded preview is decoded instead.
int32_t load_hash_source_or_decode(const std::string& path, cv::Mat& grey);

}  // namespace brumelin
