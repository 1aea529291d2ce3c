#pragma once
// The picture of a browser row: the edited thumbnail covering the row, else
// the embedded one centred and never enlarged, over a near-black ground; a
// grey image glyph while no thumbnail has been asked for yet.

#include <QImage>
#include <QRect>

class QPainter;

namespace brumelin::app {

struct TilePicture {
  QImage edited;
  QImage embedded;
  bool hasCacheEntry = false;  // extraction was tried (it may have given nothing)

  bool operator==(const TilePicture& other) const {
    return edited.cacheKey() == other.edited.cacheKey() &&
           embedded.cacheKey() == other.embedded.cacheKey() && hasCacheEntry == other.hasCacheEntry;
  }
};

// The part of the row the embedded picture takes: centred, scaled down to
// fit, never up.
QRect fittedPictureRect(QSize picture, const QRect& row);

void paintTilePicture(QPainter& painter, const QRect& row, const TilePicture& picture);

}  // namespace brumelin::app
