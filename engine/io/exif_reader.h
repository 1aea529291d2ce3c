// Camera metadata for the application's info panel: the file's EXIF block
// through libexif, or what the raw decoder reported when there is none.
#pragma once

#include <string>

#include "brumelin.h"
#include "context.h"

namespace brumelin {

// Fills the record from the file's EXIF block; false when the file has none
// (or cannot be read), leaving the record untouched.
bool read_exif_file(const std::string& path, BrumelinExif& record);

// The record as far as the raw decoder's metadata goes.
void exif_from_loaded_image(const LoadedImage& image, BrumelinExif& record);

// What a file's EXIF leaves out of the camera's name and the picture's size,
// from the raw decoder, which knows cameras by more than their Make and
// Model tags (a cinema DNG names itself in UniqueCameraModel only). Its
// exposure values are never taken: where EXIF has none or zeros, the
// decoder's are made up from the same zeros. Nothing for an ordinary image.
void complete_from_loaded_image(const LoadedImage& image, BrumelinExif& record);

}  // namespace brumelin
