#pragma once
// A photo's own pixel size, as its file states it (for a raw, the main
// image's), read without decoding the photo: the engine caps what it loads.

#include <QSize>
#include <QString>

namespace brumelin::app {

// Invalid when the file cannot be read or does not say. Never throws.
QSize photoPixelSize(const QString& path);

}  // namespace brumelin::app
