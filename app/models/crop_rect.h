#pragma once
// Crop rectangle normalised to the oriented image (0 … 1, origin top left).

#include <string>

#include "models/value_text.h"

namespace brumelin::app {

struct CropRect {
  double left = 0.0;
  double top = 0.0;
  double right = 1.0;
  double bottom = 1.0;

  static CropRect fromXYWH(double x, double y, double w, double h) { return {x, y, x + w, y + h}; }
  // Largest centred rectangle of relative aspect r: the wanted width:height
  // ratio divided by the image's own ratio.
  static CropRect centredForAspect(double r);
  static CropRect fullFrame() { return {}; }

  double width() const { return right - left; }
  double height() const { return bottom - top; }

  bool operator==(const CropRect&) const = default;
  std::size_t hash() const;
  std::string toString() const;
};

}  // namespace brumelin::app

template <>
struct std::hash<brumelin::app::CropRect> : brumelin::app::MemberHash {};
