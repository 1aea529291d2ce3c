// Application-owned copies of what the engine hands back.
#pragma once

#include <QByteArray>
#include <array>

namespace brumelin::app {

// width·height·4 bytes of 8-bit RGBA, rows top to bottom.
struct PreviewImage {
  int width = 0;
  int height = 0;
  QByteArray pixels;
};

// Counts per 8-bit level for red, green, blue and luminance.
struct Histogram {
  std::array<quint32, 256> r{};
  std::array<quint32, 256> g{};
  std::array<quint32, 256> b{};
  std::array<quint32, 256> lum{};
};

struct WhiteBalance {
  double kelvin = 0;
  double tint = 0;
};

// Fractions of the frame.
struct AutoCropBox {
  double x = 0;
  double y = 0;
  double w = 0;
  double h = 0;
};

// A photo's perceptual hash and the sharpness of the same decode (higher is
// sharper; comparable within a burst).
struct HashAndSharpness {
  quint64 hash = 0;
  double sharpness = 0;
  bool operator==(const HashAndSharpness&) const = default;
};

}  // namespace brumelin::app
