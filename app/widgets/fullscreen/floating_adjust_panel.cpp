/*
 * Puts a whole adjustment panel on glass under a draggable header and works out how tall it wants
 * to be. It does not place itself: a collapse click or a drag goes to the full-screen state, and
 * the overlay reads that state to set the geometry. The state's change signal also leads back to
 * showState, which folds the content. Whatever may alter the height ends in contentResized, upon
 * which the overlay asks heightOn again.
 */
#include "widgets/fullscreen/floating_adjust_panel.h"

#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "providers/fullscreen_provider.h"
#include "widgets/adjustments/adjustment_panel.h"
#include "widgets/adjustments/panel_header.h"
#include "widgets/fullscreen/floating_panel_header.h"
#include "widgets/fullscreen/overlay_layout.h"

namespace brumelin::app {

using namespace overlay_layout;

FloatingAdjustPanel::FloatingAdjustPanel(ProviderContainer& container, QWidget* parent)
    : GlassmorphicContainer(parent),
      fullscreen_(container.read(fullscreenProvider)),
      header_(new FloatingPanelHeader),
      adjustments_(new AdjustmentPanel(container)) {
  setFixedWidth(kPanelWidth);
  auto* column = new QVBoxLayout(this);
  // Room for the glass's hairline border.
  column->setContentsMargins(1, 1, 1, 1);
  column->setSpacing(0);
  column->addWidget(header_);
  column->addWidget(adjustments_, 1);
  showThroughTheGlass();

  connect(header_, &FloatingPanelHeader::collapseClicked, &fullscreen_,
          &FullscreenNotifier::toggleAdjustPanelCollapsed);
  connect(header_, &FloatingPanelHeader::dragStarted, this, &FloatingAdjustPanel::onDragStart);
  connect(header_, &FloatingPanelHeader::dragMoved, this, &FloatingAdjustPanel::onDragUpdate);
  connect(header_, &FloatingPanelHeader::dragEnded, this, &FloatingAdjustPanel::onDragEnd);
  connect(&fullscreen_, &StateHolder::changed, this, &FloatingAdjustPanel::showState);
  // Opening or closing a section asks the list for a new layout.
  adjustments_->body()->installEventFilter(this);
  adjustments_->compactHistogramSlot()->installEventFilter(this);
  // The state may already say collapsed when the panel is built, so it is read once without
  // waiting for a change.
  showState();
}

void FloatingAdjustPanel::showThroughTheGlass() {
  // The side panel's list is painted on the window's ground; here the glass
  // is the ground.
  adjustments_->scrollArea()->viewport()->setAutoFillBackground(false);
  adjustments_->body()->setAutoFillBackground(false);
  // This header already names the panel, and the side panel's title would be
  // cut short in the narrower column.
  for (QLabel* label : adjustments_->header()->findChildren<QLabel*>())
    if (label->text() == QStringLiteral("DEVELOP")) label->hide();
}

void FloatingAdjustPanel::showState() {
  const bool collapsed = fullscreen_.state().adjustPanelCollapsed;
  // The signal covers the whole full-screen state. Changes that leave the fold alone stop here and
  // ask for no new height.
  if (collapsed == adjustments_->isHidden()) return;
  header_->setCollapsed(collapsed);
  adjustments_->setVisible(!collapsed);
  emit contentResized();
}

int FloatingAdjustPanel::contentHeight() const {
  const QWidget* histogram = adjustments_->compactHistogramSlot();
  // isVisibleTo asks whether the histogram would show if the panel did, so the sum also holds
  // before the panel is on screen.
  const int histogramHeight =
      histogram->isVisibleTo(adjustments_) ? histogram->sizeHint().height() : 0;
  return adjustments_->header()->height() + histogramHeight +
         adjustments_->body()->sizeHint().height();
}

int FloatingAdjustPanel::heightOn(QSize screen) const {
  const int frame = 2;  // the border's room above and below
  if (adjustments_->isHidden()) return kPanelHeaderHeight + frame;
  // If the content wants 900 pixels and 700 are allowed, the result is the header plus 2 plus 700.
  // Content of 300 is taken whole.
  return kPanelHeaderHeight + frame + std::min(contentHeight(), panelBodyMaxHeight(screen));
}

bool FloatingAdjustPanel::eventFilter(QObject* watched, QEvent* event) {
  // The show and hide events matter for the histogram slot, whose height counts only while it is
  // shown.
  if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::ShowToParent ||
      event->type() == QEvent::HideToParent)
    emit contentResized();
  return GlassmorphicContainer::eventFilter(watched, event);
}

QSize FloatingAdjustPanel::screenSize() const {
  return parentWidget() ? parentWidget()->size() : size();
}

// Both starting points are kept, so each move is worked out from the start of the drag and a limit
// met on one step does not carry over into the next.
void FloatingAdjustPanel::onDragStart(QPointF pointer) { drag_ = Drag{pointer, pos()}; }

void FloatingAdjustPanel::onDragUpdate(QPointF pointer) {
  if (!drag_) return;
  // Only the state is written; the overlay moves the panel when it lays out its controls from
  // there.
  fullscreen_.setFloatingPanelPosition(
      draggedPanelPosition(drag_->panelAtStart, drag_->pointerAtStart, pointer, screenSize()));
}

void FloatingAdjustPanel::onDragEnd() { drag_.reset(); }

}  // namespace brumelin::app
