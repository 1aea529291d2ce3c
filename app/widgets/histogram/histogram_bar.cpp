/*
 * Uses the base constructor that takes a margin, which leaves the width free to expand.
 */
#include "widgets/histogram/histogram_bar.h"

namespace brumelin::app {

HistogramBar::HistogramBar(ProviderContainer& container, QWidget* parent)
    : HistogramWidget(container, kBarMargin, parent) {
  setFixedHeight(kHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

}  // namespace brumelin::app
