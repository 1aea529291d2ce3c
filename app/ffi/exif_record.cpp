/*
 * Converts the engine's fixed-size EXIF record into optional metadata fields, leaving out values
 * that carry no information.
 */
#include "ffi/exif_record.h"

#include <cmath>
#include <cstring>

#include "models/value_text.h"

namespace brumelin::app {

namespace {

// Fixed-width, NUL-terminated unless full; one byte is one character.
template <std::size_t N>
std::optional<QString> latin1Field(const char (&field)[N]) {
  // The length stops at the array's size, so a full field needs no NUL: four bytes holding "SONY"
  // give a length of 4.
  const auto length = static_cast<qsizetype>(strnlen(field, N));
  if (length == 0) return std::nullopt;
  return QString::fromLatin1(field, length);
}

// A garbage float of a damaged block would print as "f/inf" or "1/0".
std::optional<double> positive(float value) {
  // Written as a negation so that NaN, which compares false with everything, is rejected along
  // with zero and negatives.
  if (!(value > 0.0f) || !std::isfinite(value)) return std::nullopt;
  return widenFloat(value);
}

}  // namespace

ImageMetadata metadataFromExif(const BrumelinExif& record) {
  ImageMetadata m;
  m.cameraMake = latin1Field(record.make);
  m.cameraModel = latin1Field(record.model);
  m.lens = latin1Field(record.lens);
  m.focalLength = positive(record.focal_length);
  m.aperture = positive(record.aperture);
  m.shutterSpeed = positive(record.exposure_time);
  if (record.iso >= 1) m.iso = record.iso;
  m.dateTime = latin1Field(record.date_time);
  m.imageWidth = record.width;
  m.imageHeight = record.height;
  m.orientation = exifOrientationFromValue(record.orientation);
  // One NaN drops the whole position, while 0, 0 is kept as a real place.
  if (!std::isnan(record.gps_latitude) && !std::isnan(record.gps_longitude)) {
    m.gps = GpsCoordinates{record.gps_latitude, record.gps_longitude};
  }
  return m;
}

}  // namespace brumelin::app
