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

// The formats the image decoder is let to decode, told by the signatures it
// tells them by.
enum class ImageFormat { unknown, jpeg, png, webp, tiff, bmp };
ImageFormat image_format(const std::vector<uint8_t>& bytes);

// The size as the format's own decoding library reads it from the header
// (libjpeg, libpng, libwebp, libtiff; a bitmap's as the image decoder reads
// it), so that it is the size of the picture the decoder would make. Nothing
// when that library rejects the header, or for any other format: the image
// decoder would not decode it either, or, for the formats outside the list,
// must not, since nothing here can tell what it would cost.
std::optional<DeclaredSize> declared_size(const std::vector<uint8_t>& bytes);

// Why a header of that size must not be decoded, or "".
std::string size_refusal(const DeclaredSize& size);
// The same for the size the bytes declare; "" when they declare none.
std::string size_refusal(const std::vector<uint8_t>& bytes);

}  // namespace brumelin
