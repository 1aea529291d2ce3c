// Small previews of photo files without loading them into a context: the
// camera's embedded preview for raws, a shrunken re-encode for other images.
#pragma once

#include <cstdint>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

namespace brumelin {

constexpr int kThumbnailLongEdge = 160;
constexpr int kOrdinaryThumbnailQuality = 75;
constexpr int kBitmapThumbnailQuality = 80;

// The embedded preview of a raw file, as LibRaw hands it out.
struct EmbeddedPreview {
  // BRUMELIN_OK; BRUMELIN_ERR the file cannot be opened; BRUMELIN_ERR_NO_THUMBNAIL;
  // BRUMELIN_ERR_THUMBNAIL_UNUSABLE (also when it is not JPEG or 8-bit RGB).
  int32_t code = 0;
  std::vector<uint8_t> jpeg;  // filled when the preview is JPEG data
  cv::Mat rgb;                // otherwise an 8-bit three-channel bitmap, red first
};

// In the raw decoder program; `read_embedded_preview` asks it (decoder_client.cpp).
EmbeddedPreview read_embedded_preview_here(const std::string& path);
EmbeddedPreview read_embedded_preview(const std::string& path);

// JPEG bytes of the thumbnail, with the export's result codes.
int32_t make_thumbnail(const std::string& path, std::vector<uint8_t>& jpeg);

// The same, except that a raw without a usable embedded preview gets one
// from its own pixels, and ordinary images are shrunk to `long_edge`.
int32_t make_thumbnail_or_decode(const std::string& path, int long_edge,
                                 std::vector<uint8_t>& jpeg);

}  // namespace brumelin
