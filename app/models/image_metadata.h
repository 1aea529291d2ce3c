#pragma once
// What the engine reads from a photo's EXIF block, and the one-line summary
// the thumbnails show.

#include <QString>
#include <optional>
#include <string>

#include "models/value_text.h"

namespace brumelin::app {

// The enumerator value is the EXIF orientation number.
enum class ExifOrientation {
  normal = 1,
  mirrorHorizontal = 2,
  rotate180 = 3,
  mirrorVertical = 4,
  mirrorHorizontalRotate270 = 5,
  rotate90 = 6,
  mirrorHorizontalRotate90 = 7,
  rotate270 = 8
};
// The member whose EXIF number is value; normal for any other number.
ExifOrientation exifOrientationFromValue(int value);
inline int exifValue(ExifOrientation orientation) { return static_cast<int>(orientation); }
std::string toString(ExifOrientation orientation);  // "ExifOrientation.rotate90"

struct GpsCoordinates {
  double latitude = 0.0;   // degrees
  double longitude = 0.0;  // degrees

  bool operator==(const GpsCoordinates&) const = default;
  std::size_t hash() const;
  std::string toString() const;
};

struct ImageMetadata {
  std::optional<QString> cameraMake{};
  std::optional<QString> cameraModel{};
  std::optional<QString> lens{};
  std::optional<double> focalLength{};
  std::optional<double> aperture{};      // f-number
  std::optional<double> shutterSpeed{};  // exposure time in seconds
  std::optional<int> iso{};
  std::optional<QString> dateTime{};  // as the EXIF text
  int imageWidth = 0;
  int imageHeight = 0;
  ExifOrientation orientation = ExifOrientation::normal;
  std::optional<GpsCoordinates> gps{};

  // "1/250" below a second, "2.0s" from a second up.
  std::optional<QString> shutterSpeedFormatted() const;
  // "f/8" for a whole number, "f/5.6" otherwise.
  std::optional<QString> apertureFormatted() const;

  bool operator==(const ImageMetadata&) const = default;
  std::size_t hash() const;
  std::string toString() const;
};

struct FileExifSummary {
  std::optional<int> iso{};
  std::optional<QString> aperture{};  // apertureFormatted
  std::optional<QString> shutter{};   // shutterSpeedFormatted

  static FileExifSummary fromMetadata(const ImageMetadata& metadata);

  bool operator==(const FileExifSummary&) const = default;
};

}  // namespace brumelin::app

template <>
struct std::hash<brumelin::app::GpsCoordinates> : brumelin::app::MemberHash {};
template <>
struct std::hash<brumelin::app::ImageMetadata> : brumelin::app::MemberHash {};
