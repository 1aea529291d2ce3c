#include "utils/thumbnail_cache.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QTemporaryFile>
#include <QUrl>
#include <algorithm>
#include <cstdio>

namespace brumelin::app {
namespace {

const char* const kUriKey = "Thumb::URI";
const char* const kMTimeKey = "Thumb::MTime";
const char* const kSizeKey = "Thumb::Size";

// A photo up to this many times as wide as high fills the tile's height.
constexpr qreal kWidestFilledAspect = 2.0;

// Qt's PNG quality: a lighter zlib level, the pixels the same.
constexpr int kPngQuality = 80;

}  // namespace

int pixelsOf(ThumbnailSize size) { return size == ThumbnailSize::large ? 256 : 512; }

QString folderNameOf(ThumbnailSize size) {
  return size == ThumbnailSize::large ? QStringLiteral("large") : QStringLiteral("x-large");
}

ThumbnailSize thumbnailSizeFor(QSize tile, qreal devicePixelRatio) {
  const qreal needed =
      std::min<qreal>(tile.width(), tile.height() * kWidestFilledAspect) * devicePixelRatio;
  return needed <= pixelsOf(ThumbnailSize::large) ? ThumbnailSize::large : ThumbnailSize::xLarge;
}

QString thumbnailCacheRoot() {
  const QString xdg = qEnvironmentVariable("XDG_CACHE_HOME");
  const QString base =
      QDir::isAbsolutePath(xdg) ? xdg : QDir::homePath() + QStringLiteral("/.cache");
  return base + QStringLiteral("/thumbnails");
}

QString fileUriOf(const QString& path) {
  return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);
}

QString cacheEntryPath(const QString& photo, ThumbnailSize size, const QString& root) {
  const QByteArray md5 =
      QCryptographicHash::hash(fileUriOf(photo).toUtf8(), QCryptographicHash::Md5).toHex();
  return root + '/' + folderNameOf(size) + '/' + QString::fromLatin1(md5) + QStringLiteral(".png");
}

std::optional<PhotoStamp> stampOf(const QString& photo) {
  const QFileInfo info(photo);
  if (!info.isFile()) return std::nullopt;
  return PhotoStamp{.uri = fileUriOf(photo),
                    .mtime = info.lastModified().toSecsSinceEpoch(),
                    .size = info.size()};
}

std::optional<QByteArray> readCacheEntry(const QString& entryPath, const PhotoStamp& stamp) {
  QFile file(entryPath);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray png = file.readAll();
  // Decoded whole: a damaged entry does not decode. (Qt's reader splits text
  // keys at ':' until the picture is read, so the tags are read from it.)
  const QImage picture = QImage::fromData(png, "png");
  if (picture.isNull() || picture.text(kUriKey) != stamp.uri ||
      picture.text(kMTimeKey) != QString::number(stamp.mtime))
    return std::nullopt;
  // Another program may leave the size out; when it is there it must agree.
  const QString size = picture.text(kSizeKey);
  if (!size.isEmpty() && size != QString::number(stamp.size)) return std::nullopt;
  return png;
}

QByteArray encodeCacheEntry(const QImage& picture, ThumbnailSize size, const PhotoStamp& stamp) {
  const int side = pixelsOf(size);
  QImage entry = std::max(picture.width(), picture.height()) > side
                     ? picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                     : picture;
  entry.setText(kUriKey, stamp.uri);
  entry.setText(kMTimeKey, QString::number(stamp.mtime));
  entry.setText(kSizeKey, QString::number(stamp.size));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  // zlib's default level spends five times as long for a tenth less size,
  // and a cold folder of thumbnails is mostly this encoding.
  writer.setQuality(kPngQuality);
  if (!writer.write(entry)) return {};
  return png;
}

bool writeCacheEntry(const QString& entryPath, const QByteArray& png) {
  if (png.isEmpty()) return false;
  const QString folder = QFileInfo(entryPath).path();
  // The cache folders are the user's alone.
  if (!QDir().mkpath(folder)) return false;
  QFile::setPermissions(folder,
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  // A temporary file is made owner-only; renamed over the entry, a reader
  // never sees half of it. Not synced to disk: an entry lost in a crash is
  // made again, and a folder of them synced one by one took longer to write
  // than to make.
  QTemporaryFile file(entryPath + QStringLiteral(".XXXXXX"));
  if (!file.open() || file.write(png) != png.size() || !file.flush()) return false;
  if (std::rename(QFile::encodeName(file.fileName()).constData(),
                  QFile::encodeName(entryPath).constData()) != 0)
    return false;
  file.setAutoRemove(false);
  return true;
}

void removeCacheEntries(const QString& photo, const QString& root) {
  const QString name = QFileInfo(cacheEntryPath(photo, ThumbnailSize::large, root)).fileName();
  for (const char* folder : {"normal", "large", "x-large", "xx-large"})
    QFile::remove(root + '/' + QLatin1String(folder) + '/' + name);
}

}  // namespace brumelin::app
