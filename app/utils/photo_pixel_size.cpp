/*
 * Reads the size from the file's metadata while holding the Exiv2 lock until return; a null image
 * or a standard exception gives an invalid size.
 */
#include "utils/photo_pixel_size.h"

#include <QFile>
#include <exiv2/exiv2.hpp>

#include "utils/exiv2_access.h"

namespace brumelin::app {

QSize photoPixelSize(const QString& path) {
  const auto guard = lockExiv2();
  try {
    auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    if (!image.get()) return {};
    image->readMetadata();
    return QSize(image->pixelWidth(), image->pixelHeight());
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace brumelin::app
