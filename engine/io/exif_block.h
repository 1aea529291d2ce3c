// The EXIF block that an exported JPEG carries over from its source photo.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "io/exif_data_ptr.h"

namespace brumelin {

// A JPEG's APP1 payload is limited by its 16-bit length, which counts itself.
constexpr size_t kMaxApp1Payload = 65533;

// The EXIF of any file the engine opens, its tags as the file has them:
// libexif's reading of a JPEG (and of the JPEG preview a RAF holds), else the
// directories of the TIFF structure the file is (TIFF images, the TIFF-based
// raws) or embeds (PNG, WebP, CR3), which libexif's loader does not find.
// `from_directories` says the latter: those tags describe no JPEG yet.
struct FoundExif {
  ExifDataPtr data;  // null when the file has none
  bool from_directories = false;
};
FoundExif find_exif(const std::string& path);

// The source's EXIF as it belongs in a JPEG of width x height pixels: a
// JPEG's block as it is, the directories of any other file completed with
// what a JPEG's EXIF requires. Null when there are none.
ExifDataPtr read_source_exif(const std::string& path, int width, int height);

// The tags of a TIFF-structured file that belong in a JPEG: camera and date
// tags of IFD 0, the EXIF, GPS and interoperability directories, completed
// with what a JPEG's EXIF requires. Never the image structure, sub-images,
// DNG tags, thumbnails or maker notes.
ExifDataPtr exif_from_tiff(const std::vector<uint8_t>& file, int width, int height);

// Serialises `data` ("Exif\0\0" first) to fit one APP1 segment: an embedded
// thumbnail is dropped first when the whole is too long; empty when even
// then it does not fit, or there is nothing to write.
std::vector<uint8_t> serialise_for_app1(ExifData* data);

// EXIF's ColorSpace values: sRGB, and "uncalibrated" (any other space, named
// by the file's embedded profile).
constexpr uint16_t kExifColourSpaceSrgb = 1;
constexpr uint16_t kExifColourSpaceUncalibrated = 0xFFFF;

// The block for `source_path` and a picture of width x height in the EXIF
// colour space `colour_space`, ready for splicing; empty when there is none.
// The engine delivers pixels already turned upright, so the block says so.
std::vector<uint8_t> exif_block_of(const std::string& source_path, int width, int height,
                                   uint16_t colour_space = kExifColourSpaceSrgb);

}  // namespace brumelin
