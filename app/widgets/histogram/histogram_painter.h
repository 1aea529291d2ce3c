#pragma once
// The four 256-bin histograms of the preview drawn as overlapping
// translucent areas (luminance, then red, green and blue), all on one
// linear scale set by the largest count among them. Shared by the panel's
// histogram bar and the compact histogram of full-screen mode; the tone
// curve draws its channel's backdrop with the same area.

#include <QColor>
#include <QPolygonF>
#include <QSizeF>

#include "providers/histogram_provider.h"

class QPainter;

namespace brumelin::app {

// The largest count of the list, at least 1, so that an empty histogram
// scales to a flat line instead of dividing by zero.
double histogramPeak(const HistogramCounts& counts);

// The closed area under the counts in a box: from the bottom-left corner
// through (i · step, H − count[i] / peak · H) for every bin to the
// bottom-right corner.
QPolygonF histogramArea(const HistogramCounts& counts, QSizeF box, double peak, double step);

struct HistogramPainter {
  static inline const QColor kLuminance{0xFF, 0xFF, 0xFF, 0x55};
  static inline const QColor kRed{0xFF, 0x44, 0x44, 0x66};
  static inline const QColor kGreen{0x44, 0xFF, 0x88, 0x66};
  static inline const QColor kBlue{0x44, 0x88, 0xFF, 0x66};

  HistogramCounts red{};
  HistogramCounts green{};
  HistogramCounts blue{};
  HistogramCounts luminance{};

  static HistogramPainter of(const HistogramState& state);
  // The common scale: the largest count of all four lists, at least 1.
  double peak() const;
  // Paints the areas into a box whose top-left corner is the painter's origin.
  void paint(QPainter& painter, QSizeF box) const;

  // A painter equal to the one on screen needs no repaint.
  bool operator==(const HistogramPainter&) const = default;
};

}  // namespace brumelin::app
