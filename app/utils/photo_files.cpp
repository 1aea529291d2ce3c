/*
 * Decides by file extension alone, without opening a file, what is a photo and which photos are
 * ordinary images. The folder listing uses the same test.
 */
#include "utils/photo_files.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace brumelin::app {

const QStringList& photoExtensions() {
  static const QStringList kExtensions = {".arw",  ".jpg", ".jpeg", ".png", ".tif",
                                          ".tiff", ".bmp", ".webp", ".cr2", ".cr3",
                                          ".nef",  ".raf", ".dng",  ".orf", ".rw2"};
  return kExtensions;
}

namespace {

bool extensionIn(const QString& path, const QStringList& extensions) {
  // Searches the whole path, so "a.d/photo" yields ".d/photo", which matches no extension.
  const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
  return dot >= 0 && extensions.contains(path.mid(dot), Qt::CaseInsensitive);
}

}  // namespace

bool isPhotoFile(const QString& path) { return extensionIn(path, photoExtensions()); }

bool isOrdinaryImage(const QString& path) {
  static const QStringList kOrdinary = {".jpg", ".jpeg", ".png", ".tif", ".tiff", ".bmp", ".webp"};
  return extensionIn(path, kOrdinary);
}

QStringList listPhotoFiles(const QString& folder) {
  QStringList photos;
  const QDir dir(folder);
  // Hidden files are listed too; a missing folder gives no entries.
  for (const QFileInfo& entry :
       dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
    if (isPhotoFile(entry.filePath())) photos.append(entry.filePath());
  // Compares character codes, not the user's locale: "B.jpg" comes before "a.jpg".
  std::sort(photos.begin(), photos.end());
  return photos;
}

}  // namespace brumelin::app
