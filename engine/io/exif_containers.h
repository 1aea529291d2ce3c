// Where the image formats that are no TIFF themselves keep their EXIF: the
// TIFF structure a PNG, a WebP or a CR3 carries inside one of its chunks or
// boxes, found by walking the container's headers without decoding anything.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brumelin {

enum class ContainerKind { other, png, webp, cr3 };

// What the file's first bytes say it is, whatever its name.
ContainerKind container_kind_of(const std::vector<uint8_t>& first_bytes);

// The TIFF structure ("II*\0…" or "MM\0*…") of a PNG's eXIf chunk or, in
// files written before that chunk existed, of its zTXt, iTXt or tEXt chunk
// "Raw profile type exif" (or "… APP1"), whose text is the block in hex;
// empty when the file has none.
std::vector<uint8_t> png_exif_tiff(const std::string& path);

// The TIFF structure of an extended WebP's EXIF chunk; empty when none.
std::vector<uint8_t> webp_exif_tiff(const std::string& path);

// A CR3 keeps its EXIF as separate TIFF structures in the boxes of Canon's
// metadata box: CMT1 is IFD 0, CMT2 the Exif directory, CMT4 the GPS one.
struct Cr3ExifBoxes {
  std::vector<uint8_t> ifd0, exif, gps;
};
std::optional<Cr3ExifBoxes> cr3_exif_boxes(const std::string& path);

// How many bytes of a file decide its kind for container_kind_of.
constexpr size_t kContainerSniffBytes = 12;

}  // namespace brumelin
