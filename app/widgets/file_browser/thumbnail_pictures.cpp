/*
 * Turns thumbnail bytes into images on the thread pool and keeps the results by path. Each
 * finished decode stores its picture before emitting decoded, so a listener can fetch it with
 * pictureOf at once.
 */
#include "widgets/file_browser/thumbnail_pictures.h"

#include <QtConcurrent>

#include "utils/when_finished.h"

namespace brumelin::app {
namespace {

QImage decodeForDisplay(const QByteArray& bytes) {
  QImage picture = QImage::fromData(bytes);
  if (picture.isNull() ||
      std::max(picture.width(), picture.height()) <= ThumbnailPictures::kMaxSide)
    return picture;
  // A 480 × 320 image becomes 240 × 160.
  return picture.scaled(ThumbnailPictures::kMaxSide, ThumbnailPictures::kMaxSide,
                        Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

void ThumbnailPictures::decodeMissing(const QHash<QString, QByteArray>& thumbnailCache) {
  for (auto entry = thumbnailCache.cbegin(); entry != thumbnailCache.cend(); ++entry) {
    if (entry.value().isEmpty() || started_.contains(entry.key())) continue;
    // Marked before the work starts, so that a call during decoding does not start it twice. Paths
    // are not taken out again, so later bytes for the same path are not decoded.
    started_.insert(entry.key());
    whenFinished(QtConcurrent::run(decodeForDisplay, entry.value()), this,
                 [this, path = entry.key()](const QFuture<QImage>& picture) {
                   pictures_.insert(path, picture.result());
                   emit decoded(path);
                 });
  }
}

}  // namespace brumelin::app
