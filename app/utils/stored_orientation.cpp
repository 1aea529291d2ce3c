/*
 * Reads a photo's EXIF orientation and turns a picture to match it. Whatever goes wrong while
 * reading counts as upright, so callers need no error path.
 */
#include "utils/stored_orientation.h"

#include <QFile>
#include <QTransform>
#include <exiv2/exiv2.hpp>

#include "utils/exiv2_access.h"

namespace brumelin::app {

int storedOrientation(const QString& path) {
  // Held until the function returns, so it covers every use of Exiv2 below.
  const std::unique_lock<std::mutex> exiv2 = lockExiv2();
  try {
    const std::unique_ptr<Exiv2::Image> image =
        Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    if (!image) return 1;
    image->readMetadata();
    const Exiv2::ExifData& exif = image->exifData();
    const auto tag = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
    if (tag == exif.end() || tag->count() == 0) return 1;
    const long value = tag->toLong();
    return value >= 1 && value <= 8 ? int(value) : 1;
  } catch (const std::exception&) {
    return 1;
  }
}

QImage turnedUpright(const QImage& picture, int orientation) {
  // 2, 4, 5 and 7 are mirrored; each is then turned clockwise by this much.
  static constexpr int kClockwise[9] = {0, 0, 0, 180, 180, 270, 90, 90, 270};
  // Also keeps the table index in range; 1 and unknown values leave the picture as it is.
  if (orientation < 2 || orientation > 8) return picture;
  const bool mirrored =
      orientation == 2 || orientation == 4 || orientation == 5 || orientation == 7;
  // Mirroring must come before the turn: for 5 and 7 the reverse order would give each the other's
  // result.
  const QImage unmirrored = mirrored ? picture.mirrored(true, false) : picture;
  if (kClockwise[orientation] == 0) return unmirrored;
  return unmirrored.transformed(QTransform().rotate(kClockwise[orientation]));
}

}  // namespace brumelin::app
