/*
 * Holds the two bars and the develop panel over the photo, places them and fades them out when
 * nothing happens for a while. An event filter on the whole application sees activity in this
 * window: it fades the controls in and restarts the idle timer, whose timeout fades them out.
 * Positions and panel visibility come from the full-screen state, and a change there runs
 * showState and then relayout. relayout also cuts the widget's mask, so it must follow every
 * change of geometry or visibility.
 */
#include "widgets/fullscreen/fullscreen_overlay.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QPropertyAnimation>
#include <QWindow>

#include "providers/fullscreen_provider.h"
#include "screens/keyboard_shortcuts.h"
#include "widgets/fullscreen/floating_adjust_panel.h"
#include "widgets/fullscreen/floating_bottom_bar.h"
#include "widgets/fullscreen/floating_top_bar.h"
#include "widgets/fullscreen/overlay_layout.h"

namespace brumelin::app {

using namespace overlay_layout;

FullscreenOverlay::FullscreenOverlay(ProviderContainer& container,
                                     const FullscreenOperations& operations, QWidget* beneath,
                                     QWidget* parent)
    : QWidget(parent),
      fullscreen_(container.read(fullscreenProvider)),
      topBar_(new FloatingTopBar(container, operations, this)),
      bottomBar_(new FloatingBottomBar(container, operations, this)),
      panel_(new FloatingAdjustPanel(container, this)),
      effect_(new QGraphicsOpacityEffect(this)),
      fade_(new QPropertyAnimation(effect_, "opacity", this)) {
  for (GlassmorphicContainer* glass :
       std::initializer_list<GlassmorphicContainer*>{topBar_, bottomBar_, panel_})
    glass->setBackdrop(beneath);
  // Fully shown, the controls are drawn directly: an effect would redraw the
  // whole overlay for every slider step.
  effect_->setOpacity(1.0);
  effect_->setEnabled(false);
  setGraphicsEffect(effect_);
  fade_->setDuration(static_cast<int>(kFadeDuration.count()));
  // opacity_ holds the fade's target. After fading in, the effect is switched off again; after
  // fading out it must stay on, or the controls would reappear at full strength.
  connect(fade_, &QPropertyAnimation::finished, this,
          [this] { effect_->setEnabled(opacity_ < 1.0); });

  idleTimer_.setSingleShot(true);
  connect(&idleTimer_, &QTimer::timeout, this, &FullscreenOverlay::onIdle);
  connect(&fullscreen_, &StateHolder::changed, this, &FullscreenOverlay::showState);
  connect(panel_, &FloatingAdjustPanel::contentResized, this, &FullscreenOverlay::relayout);
  // Installed once the controls exist, because the filter compares against them and lays them out.
  qApp->installEventFilter(this);
  showState();
  startAutoHideTimer();
}

// Ends the filtering before the members and children go, so no event is handled by a
// half-destroyed overlay.
FullscreenOverlay::~FullscreenOverlay() { qApp->removeEventFilter(this); }

double FullscreenOverlay::shownOpacity() const {
  // A disabled effect draws nothing of its own, so the controls are then fully opaque whatever
  // value it holds.
  return effect_->isEnabled() ? effect_->opacity() : 1.0;
}

void FullscreenOverlay::onActivity() {
  fadeTo(1.0);
  const FullscreenState& state = fullscreen_.state();
  // Activity comes with every pointer movement, so the flags are written only when they are off.
  if (!state.topBarVisible) fullscreen_.setTopBarVisible(true);
  if (!state.bottomBarVisible) fullscreen_.setBottomBarVisible(true);
  startAutoHideTimer();
}

// Starting a running timer restarts it, so the delay counts from the latest activity.
void FullscreenOverlay::startAutoHideTimer() { idleTimer_.start(kIdleDelay); }

void FullscreenOverlay::onIdle() {
  // All three controls fade together, but only the bars' flags change: the panel's flag stays, so
  // the panel comes back with the next activity if it was open.
  fadeTo(0.0);
  fullscreen_.setTopBarVisible(false);
  fullscreen_.setBottomBarVisible(false);
}

void FullscreenOverlay::fadeTo(double opacity) {
  // Compares with the target, not the current value: repeated activity during a fade-in lets it
  // run on instead of starting it over.
  if (opacity == opacity_) return;
  opacity_ = opacity;
  fade_->stop();
  effect_->setEnabled(true);
  // Starts from the opacity reached so far: activity when a fade-out is at 0.4 goes from 0.4 to
  // 1.0 without a jump.
  fade_->setStartValue(effect_->opacity());
  fade_->setEndValue(opacity);
  fade_->start();
}

bool FullscreenOverlay::inThisWindow(QObject* receiver) const {
  // Dialogs and popups are windows of their own, so events in them do not count as activity here.
  if (auto* widget = qobject_cast<QWidget*>(receiver)) return widget->window() == window();
  // The window gets every pointer movement, also over widgets that do not
  // track the mouse.
  return receiver == window()->windowHandle();
}

bool FullscreenOverlay::eventFilter(QObject* watched, QEvent* event) {
  // A layout request means a bar's contents changed size, for instance through a longer file name.
  // It is handled before the activity test and still passed on.
  if (event->type() == QEvent::LayoutRequest && (watched == topBar_ || watched == bottomBar_))
    relayout();
  if (!isActivity(event->type()) || !inThisWindow(watched)) return false;
  onActivity();
  // A key reaches the window first and then the focused widget: act once.
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  // True swallows the key; everything else goes on to its receiver.
  return handleKey(key->key(), key->modifiers());
}

bool FullscreenOverlay::handleKey(int key, Qt::KeyboardModifiers modifiers) {
  // Tab counts with no modifier but the keypad flag, so Ctrl+Tab passes through.
  if (key != Qt::Key_Tab || (modifiers & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  // In a slider's value box Tab moves on, as everywhere else.
  if (isTextField(QApplication::focusWidget())) return false;
  // Only the state is toggled; its change signal shows or hides the panel through showState.
  // Returning true then keeps Tab from moving the focus as well.
  fullscreen_.setAdjustPanelVisible(!fullscreen_.state().adjustPanelVisible);
  return true;
}

void FullscreenOverlay::showState() {
  // Visibility is set before the layout, since the mask includes the panel only when it is not
  // hidden.
  panel_->setVisible(fullscreen_.state().adjustPanelVisible);
  relayout();
}

void FullscreenOverlay::resizeEvent(QResizeEvent* event) {
  relayout();
  QWidget::resizeEvent(event);
}

void FullscreenOverlay::relayout() {
  const QSize screen = size();
  topBar_->setGeometry(topBarRect(screen, topBar_->sizeHint()));
  bottomBar_->setGeometry(bottomBarRect(screen, bottomBar_->sizeHint().height()));
  const QPoint corner =
      reachablePanelPosition(fullscreen_.state().floatingPanelPosition, screen).toPoint();
  panel_->setGeometry(
      QRect(corner, QSize(kPanelWidth, panelHeightAt(panel_->heightOn(screen), corner, screen))));
  // The mouse goes to the photo everywhere but on the controls.
  QRegion controls = QRegion(topBar_->geometry()) + bottomBar_->geometry();
  // isHidden() tells whether the panel itself was hidden; isVisible() would also be false while
  // the overlay is not shown yet, as during construction.
  if (!panel_->isHidden()) controls += panel_->geometry();
  setMask(controls);
}

}  // namespace brumelin::app
