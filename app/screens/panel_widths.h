#pragma once
// The widths of the window's side panels while their handles are dragged:
// the file browser grows with a drag to the right, the adjustment panel with
// a drag to the left, each kept within the range where its content still
// reads well.

#include <algorithm>

namespace brumelin::app {

struct PanelWidthRange {
  double initial;
  double min;
  double max;
};

inline constexpr PanelWidthRange kLeftPanelWidth{110, 80, 350};
inline constexpr PanelWidthRange kRightPanelWidth{300, 250, 450};

inline double dragLeftPanel(double width, double dx) {
  return std::clamp(width + dx, kLeftPanelWidth.min, kLeftPanelWidth.max);
}

inline double dragRightPanel(double width, double dx) {
  return std::clamp(width - dx, kRightPanelWidth.min, kRightPanelWidth.max);
}

}  // namespace brumelin::app
