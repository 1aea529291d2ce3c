#pragma once
// The compact histogram of full-screen mode's bottom bar: the preview's four
// histograms on a near-black ground, redrawn whenever the histogram holder
// publishes different counts. The panel's histogram bar is the same view at
// the panel's width.

#include <QWidget>

#include "widgets/histogram/histogram_painter.h"

namespace brumelin::app {

class HistogramNotifier;
class ProviderContainer;

class HistogramWidget : public QWidget {
  Q_OBJECT

 public:
  static inline const QColor kGround{0x0D, 0x0D, 0x0D};
  static constexpr QSize kSize{120, 60};
  static constexpr int kMargin = 2;

  explicit HistogramWidget(ProviderContainer& container, QWidget* parent = nullptr);

  const HistogramPainter& painter() const { return painter_; }
  int margin() const { return margin_; }

 protected:
  HistogramWidget(ProviderContainer& container, int margin, QWidget* parent);
  void paintEvent(QPaintEvent* event) override;

 private:
  void showHistogram();

  HistogramNotifier& histogram_;
  int margin_;
  HistogramPainter painter_;
};

}  // namespace brumelin::app
