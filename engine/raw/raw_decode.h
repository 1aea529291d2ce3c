// Decoding a raw file with LibRaw into the context's pixels and metadata, and
// the raw route's base curve.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <opencv2/core.hpp>
#include <string>

#include "context.h"

class LibRaw;

namespace brumelin {

constexpr int kRawLongEdgeCap = 2000;
// The preview scale of a load for a full-resolution export: the whole
// demosaiced picture, no cap (never a scale brumelin_load_arw passes on).
constexpr int kFullResolution = 0;

// The 65536-entry raw tone table, built once per process.
const std::array<uint16_t, 65536>& base_curve();

// LibRaw's output settings of the raw route (sRGB, 16 bits, AHD, camera white
// balance, no brightening; half size for previews), set after opening.
void set_raw_output(LibRaw& proc, int preview_scale);

// Where a raw decode may put its finished pixels: a 16-bit RGBA matrix of the
// size asked for over memory of the caller's, or an empty one for memory of
// the decode's own.
using PixelRoom = std::function<cv::Mat(cv::Size)>;

// Decodes a raw file into `out` (pixels and metadata); returns the failure text or "".
// In the raw decoder program, which takes LibRaw's faults on itself.
std::string decode_raw_here(const std::string& path, int preview_scale, LoadedImage& out,
                            const PixelRoom& room = {});
// The same through the raw decoder program (decoder_client.cpp).
std::string load_raw(const std::string& path, int preview_scale, LoadedImage& out);

}  // namespace brumelin
