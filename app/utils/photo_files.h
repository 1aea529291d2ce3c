#pragma once
// Which files of a folder count as photos: the folder browser lists them and
// the command line's duplicate search reads them.

#include <QString>
#include <QStringList>

namespace brumelin::app {

// ".arw", ".jpg", …: matched without regard to case against the text from
// the path's last dot to its end.
const QStringList& photoExtensions();

bool isPhotoFile(const QString& path);

// The photos the engine decodes as ordinary images (JPEG, PNG, TIFF, BMP,
// WebP); every other photo file is a raw, read through LibRaw.
bool isOrdinaryImage(const QString& path);

// Full paths of the folder's photo files (not its subfolders), in plain path
// order. Empty for a folder that does not exist or cannot be read.
QStringList listPhotoFiles(const QString& folder);

}  // namespace brumelin::app
