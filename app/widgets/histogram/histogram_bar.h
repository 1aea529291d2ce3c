#pragma once
// The histogram under the adjustment panel's header: the compact histogram's
// drawing across the panel's width, 64 high.

#include "widgets/histogram/histogram_widget.h"

namespace brumelin::app {

class HistogramBar : public HistogramWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 64;
  static constexpr int kBarMargin = 4;

  explicit HistogramBar(ProviderContainer& container, QWidget* parent = nullptr);
};

}  // namespace brumelin::app
