#pragma once
// How a photo is stored turned: the EXIF orientation (1 … 8) of its file,
// read with Exiv2 without decoding anything. A raw's embedded preview is
// stored as the sensor lies, and the raw's own tag says how to turn it.

#include <QImage>
#include <QString>

namespace brumelin::app {

// 1 (upright) when the file has no such tag or cannot be read.
int storedOrientation(const QString& path);

// The picture turned upright for that EXIF orientation.
QImage turnedUpright(const QImage& picture, int orientation);

}  // namespace brumelin::app
