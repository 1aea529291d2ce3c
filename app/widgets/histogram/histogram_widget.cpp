/*
 * Keeps a copy of the counts last shown and asks for a repaint when the holder's state brings
 * different ones. Painting reads that copy, not the holder.
 */
#include "widgets/histogram/histogram_widget.h"

#include <QPainter>

#include "providers/histogram_provider.h"

namespace brumelin::app {

HistogramWidget::HistogramWidget(ProviderContainer& container, QWidget* parent)
    : HistogramWidget(container, kMargin, parent) {
  // Set here and not in the shared constructor, so that a subclass can choose its own size.
  setFixedSize(kSize);
}

HistogramWidget::HistogramWidget(ProviderContainer& container, int margin, QWidget* parent)
    : QWidget(parent), histogram_(container.read(histogramProvider)), margin_(margin) {
  connect(&histogram_, &StateHolder::changed, this, &HistogramWidget::showHistogram);
  // Takes over the counts already present, since the signal reports only later changes.
  showHistogram();
}

void HistogramWidget::showHistogram() {
  // Visibility and the computing flag change nothing on screen.
  HistogramPainter next = HistogramPainter::of(histogram_.state());
  if (next == painter_) return;
  painter_ = std::move(next);
  update();
}

void HistogramWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), kGround);
  const QRectF inner = QRectF(rect()).adjusted(margin_, margin_, -margin_, -margin_);
  if (inner.isEmpty()) return;
  painter.translate(inner.topLeft());
  painter_.paint(painter, inner.size());
}

}  // namespace brumelin::app
