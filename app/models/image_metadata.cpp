/*
 * Turns a photo's EXIF values into short display strings, diagnostic text and hashes. Missing
 * values stay missing on the way: the formatters return nullopt rather than a placeholder, and
 * FileExifSummary passes that on to its own fields.
 */
#include "models/image_metadata.h"

#include <array>
#include <cmath>

namespace brumelin::app {

ExifOrientation exifOrientationFromValue(int value) {
  // Checked before the cast, so that toString can index its names without a check of its own: 0
  // and 9 both become normal.
  if (value < 1 || value > 8) return ExifOrientation::normal;
  return static_cast<ExifOrientation>(value);
}

std::string toString(ExifOrientation orientation) {
  static constexpr std::array<const char*, 8> kNames = {"normal",
                                                        "mirrorHorizontal",
                                                        "rotate180",
                                                        "mirrorVertical",
                                                        "mirrorHorizontalRotate270",
                                                        "rotate90",
                                                        "mirrorHorizontalRotate90",
                                                        "rotate270"};
  // EXIF numbers start at 1 and the array at 0: rotate90 is 6 and reads kNames[5].
  return std::string("ExifOrientation.") + kNames[exifValue(orientation) - 1];
}

std::size_t GpsCoordinates::hash() const { return hashValues(latitude, longitude); }

std::string GpsCoordinates::toString() const {
  return "GpsCoordinates(" + toText(latitude) + ", " + toText(longitude) + ")";
}

std::optional<QString> ImageMetadata::shutterSpeedFormatted() const {
  if (!shutterSpeed) return std::nullopt;
  const double seconds = *shutterSpeed;
  // One decimal, even for whole seconds: 1.0 gives "1.0s" and 2.5 gives "2.5s".
  if (seconds >= 1.0) return QString::number(seconds, 'f', 1) + QLatin1Char('s');
  // The reciprocal is rounded to a whole number, so 0.004 gives "1/250" and 0.3 gives "1/3".
  return QStringLiteral("1/") + QString::number(std::llround(1.0 / seconds));
}

std::optional<QString> ImageMetadata::apertureFormatted() const {
  if (!aperture) return std::nullopt;
  const double f = *aperture;
  // The size limit keeps the cast to long long in range, and also sends infinity and NaN to
  // formatDouble. Whole numbers need their own path because formatDouble would write 8 as "8.0".
  const bool whole = std::abs(f) < 1e15 && f == std::trunc(f);
  const std::string number = whole ? std::to_string(static_cast<long long>(f)) : formatDouble(f);
  return QStringLiteral("f/") + QString::fromStdString(number);
}

std::size_t ImageMetadata::hash() const {
  // An absent optional adds a fixed number to the hash, and a present gps adds its own hash().
  // Both agree with the defaulted operator==.
  return hashValues(cameraMake, cameraModel, lens, focalLength, aperture, shutterSpeed, iso,
                    dateTime, imageWidth, imageHeight, exifValue(orientation), gps);
}

std::string ImageMetadata::toString() const {
  // Absent values print as "null". The orientation needs app:: because this member hides the free
  // toString.
  return recordText("ImageMetadata", {{"cameraMake", toText(cameraMake)},
                                      {"cameraModel", toText(cameraModel)},
                                      {"lens", toText(lens)},
                                      {"focalLength", toText(focalLength)},
                                      {"aperture", toText(aperture)},
                                      {"shutterSpeed", toText(shutterSpeed)},
                                      {"iso", toText(iso)},
                                      {"dateTime", toText(dateTime)},
                                      {"imageWidth", toText(imageWidth)},
                                      {"imageHeight", toText(imageHeight)},
                                      {"orientation", app::toString(orientation)},
                                      {"gps", toText(gps)}});
}

FileExifSummary FileExifSummary::fromMetadata(const ImageMetadata& metadata) {
  // Filled by position, so the order must stay that of the struct: iso, aperture, shutter. The
  // last two are both optional strings, and swapping them would still compile.
  return {metadata.iso, metadata.apertureFormatted(), metadata.shutterSpeedFormatted()};
}

}  // namespace brumelin::app
