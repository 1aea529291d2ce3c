// The colour spaces an export can be written in: their ICC profiles, built
// from the published primaries, white points and transfer curves, and the
// conversion of the developed picture (sRGB values) into them.
#pragma once

#include <cstdint>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

namespace brumelin {

// The numbers are those of BRUMELIN_COLOUR_SPACE_* in brumelin.h.
enum class OutputSpace : int32_t { srgb = 0, adobe_rgb = 1, prophoto_rgb = 2 };

// The space numbered `code`; false when no space has that number.
bool output_space_from_code(int32_t code, OutputSpace& space);

// The space's profile as ICC bytes, built once per process.
const std::vector<uint8_t>& icc_profile(OutputSpace space);

// The profile's description tag, as a colour-managed viewer names it.
const char* profile_description(OutputSpace space);

// `developed` (RGBA, 16-bit, sRGB values) in `space`, three channels in the
// encoder's blue-green-red order, at 8 or 16 bits (`depth` CV_8U or CV_16U).
// sRGB is the pipeline's own space: its samples are exactly those of the
// plain narrowing, untouched by any conversion.
cv::Mat in_output_space(const cv::Mat& developed, OutputSpace space, int depth);

}  // namespace brumelin
