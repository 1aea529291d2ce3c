#pragma once
// What the crop tool draws over the photo: the parts cut away shaded, the
// kept rectangle outlined with a rule-of-thirds grid, L-shaped brackets at
// its corners and round handles at the middle of its edges.

#include <QRectF>

#include "models/crop_rect.h"

class QPainter;

namespace brumelin::app {

class CropPainter {
 public:
  // `image` is the photo as displayed, on screen.
  CropPainter(const CropRect& crop, const QRectF& image) : crop_(crop), image_(image) {}

  void paint(QPainter& painter) const;
  // A painter for another crop or another place of the photo draws anew.
  bool shouldRepaint(const CropPainter& previous) const { return !(*this == previous); }
  bool operator==(const CropPainter& other) const {
    return crop_ == other.crop_ && image_ == other.image_;
  }

 private:
  void shadeOutside(QPainter& painter, const QRectF& kept) const;
  static void paintGrid(QPainter& painter, const QRectF& kept);
  static void paintCornerBrackets(QPainter& painter, const QRectF& kept);
  static void paintEdgeHandles(QPainter& painter, const QRectF& kept);

  CropRect crop_;
  QRectF image_;
};

}  // namespace brumelin::app
