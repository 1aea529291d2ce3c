#pragma once
// What `info` tells about a photo: what a photographer checks before
// developing it, as labelled lines for people or one JSON object for
// scripts, the same fields in both.

#include <QJsonObject>
#include <QStringList>

#include "models/image_metadata.h"

namespace brumelin::cli {

struct PhotoFacts {
  QString path;
  app::ImageMetadata metadata;
  int width = 0;  // pixels, as the engine decodes the photo
  int height = 0;
  int rating = 0;                    // from the sidecar, 1 … 10; 0 unrated
  std::optional<QString> problem{};  // why the photo cannot be developed
};

// "Camera: …", "Lens: …", …; a line whose value is unknown is left out.
QStringList factLines(const PhotoFacts& facts);
// Every field present; an unknown value is null.
QJsonObject factObject(const PhotoFacts& facts);

}  // namespace brumelin::cli
