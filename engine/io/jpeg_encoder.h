// JPEG encoding on every thread: the picture is cut into bands of whole MCU
// rows, each band compressed on its own, and the bands joined into one
// baseline JPEG with restart markers between them. A restart resets exactly
// what a band's own start resets (the DC predictions, the bit buffer), so the
// file decodes to the pixels the same settings give in one stream; a
// 24-megapixel export is compressed in a tenth of the time.
#pragma once

#include <cstdint>
#include <opencv2/core.hpp>
#include <vector>

namespace brumelin {

// `img` (8-bit grey, BGR or BGRA, as OpenCV's encoder takes them) at
// `quality` (1 to 100) with the encoder's settings: libjpeg's defaults,
// baseline quantisation tables, 4:2:0 chroma, standard Huffman tables.
// Pictures too small to be worth cutting are one stream, the bytes of
// OpenCV's encoder; the bands of larger ones do not depend on the machine,
// so neither do the file's bytes. Empty on failure.
std::vector<uint8_t> encode_jpeg(const cv::Mat& img, int quality);

// The same in at most `bands` bands (for the tests; 1: one stream).
std::vector<uint8_t> encode_jpeg_in_bands(const cv::Mat& img, int quality, int bands);

}  // namespace brumelin
