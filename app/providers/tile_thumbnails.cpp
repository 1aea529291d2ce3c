#include "providers/tile_thumbnails.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>

namespace brumelin::app {
namespace {

// A large embedded JPEG is decoded straight at about the entry's size (JPEG
// decoders shrink by powers of two while decoding), then shrunk smoothly.
QImage decodeNear(const QByteArray& bytes, int side) {
  QByteArray data = bytes;
  QBuffer buffer(&data);
  QImageReader reader(&buffer);
  const QSize full = reader.size();
  if (full.isValid() && std::max(full.width(), full.height()) > 2 * side)
    reader.setScaledSize(full.scaled(2 * side, 2 * side, Qt::KeepAspectRatio));
  return reader.read();
}

}  // namespace

std::optional<QByteArray> tileThumbnailOf(NativeBridge& engine, const QString& photo,
                                          ThumbnailSize size) {
  const std::optional<PhotoStamp> stamp = stampOf(photo);
  if (!stamp) return std::nullopt;
  const QString entry = cacheEntryPath(photo, size);
  if (std::optional<QByteArray> cached = readCacheEntry(entry, *stamp)) return cached;
  const std::optional<QByteArray> made = engine.thumbnailOrDecode(photo, pixelsOf(size));
  if (!made) return std::nullopt;
  const QImage picture = decodeNear(*made, pixelsOf(size));
  if (picture.isNull()) return std::nullopt;
  QByteArray png = encodeCacheEntry(picture, size, *stamp);
  if (png.isEmpty()) return std::nullopt;
  writeCacheEntry(entry, png);  // a cache that cannot be written costs the next run only
  return png;
}

}  // namespace brumelin::app
