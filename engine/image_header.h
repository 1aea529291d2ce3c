// The pixel size an ordinary image declares in its header, read before any
// decoding, so that a few hundred bytes claiming gigapixels are refused at
// once instead of costing seconds and gigabytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brumelin {

// No camera comes near it; a header claiming more is not a photo.
constexpr int64_t kMaxOrdinaryPixels = 200'000'000;

struct DeclaredSize {
  int64_t width = 0;
  int64_t height = 0;
};

// The signatures at the start of a JPEG and a WebP file.
bool is_jpeg(const std::vector<uint8_t>& bytes);
bool is_webp(const std::vector<uint8_t>& bytes);

// JPEG, PNG, WebP, BMP and TIFF headers; nothing for anything else or a
// header cut short (the decoder then has its say).
std::optional<DeclaredSize> declared_size(const std::vector<uint8_t>& bytes);

// Why the image must not be decoded, or "".
std::string size_refusal(const std::vector<uint8_t>& bytes);

}  // namespace brumelin
