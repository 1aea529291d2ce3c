// Photo loading: extension routing, whole-file reading, the raw base curve.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "context.h"

class LibRaw;

namespace brumelin {

constexpr int kRawLongEdgeCap = 2000;
constexpr int kOrdinaryLongEdgeCap = 4096;

// True for .jpg .jpeg .png .tif .tiff .bmp .webp in any letter case.
bool is_ordinary_image(const std::string& path);

// True for something that exists but is no regular file (a folder, a FIFO,
// a device): nothing to decode, and opening some of them blocks.
bool is_other_than_regular_file(const std::string& path);

// A read-only descriptor of `path` when it is a regular file, its size in
// `size`; -1 for anything else (never waiting on a FIFO). The caller closes it.
int open_regular_file(const std::string& path, uint64_t& size);

// Empty when the file cannot be opened or is no regular file.
std::vector<uint8_t> read_whole_file(const std::string& path);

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

// The 65536-entry raw tone table, built once per process.
const std::array<uint16_t, 65536>& base_curve();

// Shrinks with area interpolation so the long edge is at most `cap`.
cv::Mat cap_long_edge(const cv::Mat& img, int cap);

// Fills `out` from an ordinary image; returns the failure text or "".
std::string load_ordinary(const std::string& path, cv::Mat& out);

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
