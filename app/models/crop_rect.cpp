/*
 * Builds and describes crop rectangles in fractions of the image.
 */
#include "models/crop_rect.h"

namespace brumelin::app {

CropRect CropRect::centredForAspect(double r) {
  // Relative aspect 2 keeps the full width and spans 0.25 to 0.75 vertically; 0.5 does the same
  // horizontally.
  if (r >= 1.0) {
    const double top = (1.0 - 1.0 / r) / 2.0;
    return {0.0, top, 1.0, 1.0 - top};
  }
  const double left = (1.0 - r) / 2.0;
  return {left, 0.0, 1.0 - left, 1.0};
}

std::size_t CropRect::hash() const { return hashValues(left, top, right, bottom); }

std::string CropRect::toString() const {
  return "CropRect(left: " + toText(left) + ", top: " + toText(top) + ", right: " + toText(right) +
         ", bottom: " + toText(bottom) + ")";
}

}  // namespace brumelin::app
