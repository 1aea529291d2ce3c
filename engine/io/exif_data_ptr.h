// libexif's reference-counted ExifData held by a unique_ptr that drops its reference.
#pragma once

#include <libexif/exif-data.h>

#include <memory>

namespace brumelin {

struct ExifDataUnref {
  void operator()(ExifData* data) const { exif_data_unref(data); }
};
using ExifDataPtr = std::unique_ptr<ExifData, ExifDataUnref>;

}  // namespace brumelin
