/*
 * Builds the bottom bar and keeps it in step with the open photo. Clicks go out either to the
 * image notifier or to the operations lent by the view; the bar does not change its own look on a
 * click. The notifier's change signal leads back to showState, which sets every state-dependent
 * control afresh from the image state.
 */
#include "widgets/fullscreen/floating_bottom_bar.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "providers/image_provider.h"
#include "widgets/fullscreen/bar_label.h"
#include "widgets/fullscreen/bottom_bar_button.h"
#include "widgets/histogram/histogram_widget.h"
#include "widgets/preview/raw_image_viewer.h"
#include "widgets/preview/zoom_math.h"

namespace brumelin::app {
namespace {

// The slot has no parent yet; adding it to the bar's row layout makes it a child of the bar. Its
// fixed size is what paintEvent relies on to fill the ground behind the histogram.
QWidget* makeHistogramSlot(ProviderContainer& container, QSize size) {
  auto* slot = new QWidget;
  slot->setObjectName(QStringLiteral("compactHistogramSlot"));
  slot->setFixedSize(size);
  auto* layout = new QVBoxLayout(slot);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(new HistogramWidget(container, slot));
  return slot;
}

QLabel* makeZoomLabel() {
  QLabel* label = makeBarLabel(12, BottomBarButton::enabledColor);
  // Right-aligned with a minimum width, so that a shorter text, such as one digit less, leaves its
  // right edge beside the fit button.
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label->setMinimumWidth(44);
  return label;
}

}  // namespace

FloatingBottomBar::FloatingBottomBar(ProviderContainer& container, FullscreenOperations operations,
                                     QWidget* parent)
    : GlassmorphicContainer(parent),
      image_(container.read(imageProvider)),
      operations_(std::move(operations)),
      histogramSlot_(makeHistogramSlot(container, kHistogramSize)),
      compare_(new BottomBarButton(QStringLiteral("compare"), QString())),
      zoomLabel_(makeZoomLabel()),
      fit_(new BottomBarButton(QStringLiteral("fit_screen"), QStringLiteral("Fit to window (F)"))),
      zoom100_(new BottomBarButton(QStringLiteral("photo_size_select_actual"),
                                   QStringLiteral("100% zoom (Z)"))),
      export_(new BottomBarButton(QStringLiteral("upload"), QString())) {
  // The button class sets only a minimum width, so the icon-only buttons are pinned to squares
  // here; export stays free to grow with its label.
  compare_->setFixedWidth(32);
  fit_->setFixedWidth(32);
  zoom100_->setFixedWidth(32);
  export_->setLabel(QStringLiteral("Export"));
  // Exporting from full screen is not offered yet.
  export_->setEnabled(false);
  connect(compare_, &QAbstractButton::clicked, &image_, &ImageNotifier::toggleBeforeAfter);
  // The parameter was moved into operations_, so the lambdas must call the member. Both functions
  // have to be set: calling an empty std::function throws.
  connect(fit_, &QAbstractButton::clicked, this, [this] { operations_.fitToWindow(); });
  connect(zoom100_, &QAbstractButton::clicked, this, [this] { operations_.zoom100(); });

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 6, 12, 6);
  row->setSpacing(4);
  row->addWidget(histogramSlot_);
  row->addSpacing(8);
  row->addWidget(compare_);
  // The stretch takes all spare width and so keeps the zoom and export controls at the right, also
  // when the zoom label is hidden.
  row->addStretch(1);
  row->addWidget(zoomLabel_);
  row->addWidget(fit_);
  row->addWidget(zoom100_);
  row->addSpacing(8);
  row->addWidget(export_);

  connect(&image_, &StateHolder::changed, this, &FloatingBottomBar::showState);
  // The signal reports later changes only, so the first state is shown by hand.
  showState();
}

// The histogram's ground is painted here: a child that fills its own ground
// counts as opaque and would be drawn past the overlay's fading.
void FloatingBottomBar::paintEvent(QPaintEvent* event) {
  // The glass goes first, since it would cover the fill; child widgets are painted after this
  // event, so the histogram lands on top.
  GlassmorphicContainer::paintEvent(event);
  QPainter(this).fillRect(histogramSlot_->geometry(), kCanvasBackground);
}

void FloatingBottomBar::showState() {
  const ImageState& state = image_.state();
  const bool open = state.hasOpenPhoto();
  compare_->setEnabled(open);
  compare_->setActive(state.showingOriginal);
  compare_->setToolTip(state.showingOriginal ? QStringLiteral("Show edited (\\)")
                                             : QStringLiteral("Compare with original (\\)"));
  zoomLabel_->setVisible(open);
  // Unlike the other operations this one may be left unset; the label text is then worked out from
  // an empty viewport size.
  const QSizeF viewport = operations_.viewportSize ? operations_.viewportSize() : QSizeF();
  zoomLabel_->setText(
      zoomLabelText(state.zoomLevel, viewport, state.displayWidth(), state.displayHeight()));
  fit_->setEnabled(open);
  zoom100_->setEnabled(open);
}

}  // namespace brumelin::app
