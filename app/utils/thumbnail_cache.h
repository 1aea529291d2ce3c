#pragma once
// The desktop's shared thumbnail cache, as file managers and other viewers
// keep it (the freedesktop Thumbnail Managing Standard): one PNG per photo,
// named by the MD5 of the photo's file URI, in
// $XDG_CACHE_HOME/thumbnails/large (256 pixels) or x-large (512), tagged
// with the photo's URI, modification time and size. An entry whose
// modification time differs from the photo's is stale, one that does not
// decode is damaged; both count as missing and are replaced on writing.
// Only a photo's own picture goes there, never one rendered with settings.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

namespace brumelin::app {

enum class ThumbnailSize { large, xLarge };

// Longest side in pixels: 256 or 512.
int pixelsOf(ThumbnailSize size);
// The folder of the cache that holds that size: "large" or "x-large".
QString folderNameOf(ThumbnailSize size);
// The size that stays sharp in a tile of that size at that screen scale: a
// photo up to twice as wide as high fills the tile's height.
ThumbnailSize thumbnailSizeFor(QSize tile, qreal devicePixelRatio);

// $XDG_CACHE_HOME/thumbnails, or ~/.cache/thumbnails when it is unset or
// not an absolute path.
QString thumbnailCacheRoot();
// file:///… with the path's bytes percent-encoded as the standard asks.
QString fileUriOf(const QString& path);
QString cacheEntryPath(const QString& photo, ThumbnailSize size,
                       const QString& root = thumbnailCacheRoot());

// What an entry must say about its photo to be fresh.
struct PhotoStamp {
  QString uri;
  qint64 mtime = 0;  // whole seconds since the epoch
  qint64 size = 0;   // bytes
  bool operator==(const PhotoStamp&) const = default;
};
// Absent when the photo cannot be read.
std::optional<PhotoStamp> stampOf(const QString& photo);

// The entry's PNG bytes when it is fresh for this stamp and decodes.
std::optional<QByteArray> readCacheEntry(const QString& entryPath, const PhotoStamp& stamp);
// The picture shrunk to fit the size (never enlarged), as an entry's PNG.
QByteArray encodeCacheEntry(const QImage& picture, ThumbnailSize size, const PhotoStamp& stamp);
// Writes beside the entry under a temporary name, owner-only, and renames it
// over the old one; false when the cache cannot be written.
bool writeCacheEntry(const QString& entryPath, const QByteArray& png);
// Removes the photo's entries of every size (normal, large, x-large,
// xx-large), as a deleted photo's thumbnails must go with it.
void removeCacheEntries(const QString& photo, const QString& root = thumbnailCacheRoot());

}  // namespace brumelin::app
