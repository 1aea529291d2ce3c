/*
 * Publishes each full-screen change as a modified copy of the current state. A single-shot timer
 * does the automatic hiding: entering starts it, its timeout hides both bars and the panel, and
 * leaving stops it and shows them again. The panel position also passes through the settings
 * store, read once the store opens and written on each move.
 */
#include "providers/fullscreen_provider.h"

namespace brumelin::app {

FullscreenState FullscreenState::copyWith(const Changes& changes) const {
  // The values are positional, so they must stay in the order the fields are declared. A change
  // holding false still counts as set; only an empty one keeps the old value.
  return {changes.isFullscreen.value_or(isFullscreen),
          changes.topBarVisible.value_or(topBarVisible),
          changes.bottomBarVisible.value_or(bottomBarVisible),
          changes.adjustPanelVisible.value_or(adjustPanelVisible),
          changes.floatingPanelPosition.value_or(floatingPanelPosition),
          changes.adjustPanelCollapsed.value_or(adjustPanelCollapsed)};
}

FullscreenNotifier::FullscreenNotifier(SettingsOpener settings,
                                       std::chrono::milliseconds autoHideDelay, QObject* parent)
    : StateNotifier({}, parent) {
  autoHide_.setSingleShot(true);
  autoHide_.setInterval(autoHideDelay);
  connect(&autoHide_, &QTimer::timeout, this, &FullscreenNotifier::onIdle);
  // A store that cannot be opened leaves the default position.
  withSettings(settings, this,
               [this](std::shared_ptr<SettingsStore> store) { onStoreOpened(store); });
}

void FullscreenNotifier::onStoreOpened(const std::shared_ptr<SettingsStore>& store) {
  store_ = store;
  // A move made before the store opened is newer than the stored position, so it is saved instead
  // of being replaced by the read below.
  if (positionMovedWhileOpening_) {
    savePosition();
    return;
  }
  const std::optional<double> x = store->getDouble(panelXKey);
  const std::optional<double> y = store->getDouble(panelYKey);
  // With only one coordinate stored, the panel stays where it is rather than mixing a stored x
  // with a default y.
  if (x && y) publish(state().copyWith({.floatingPanelPosition = QPointF(*x, *y)}));
}

void FullscreenNotifier::enterFullscreen() {
  publish(state().copyWith({.isFullscreen = true}));
  // Starting a running QTimer restarts it, so entering again gives the full delay once more.
  autoHide_.start();
}

void FullscreenNotifier::exitFullscreen() {
  autoHide_.stop();
  publish(state().copyWith({.isFullscreen = false,
                            .topBarVisible = true,
                            .bottomBarVisible = true,
                            .adjustPanelVisible = true}));
}

void FullscreenNotifier::toggleFullscreen() {
  if (state().isFullscreen)
    exitFullscreen();
  else
    enterFullscreen();
}

void FullscreenNotifier::onIdle() {
  if (!state().isFullscreen) return;
  publish(state().copyWith(
      {.topBarVisible = false, .bottomBarVisible = false, .adjustPanelVisible = false}));
}

bool FullscreenNotifier::setTopBarVisible(bool visible) {
  publish(state().copyWith({.topBarVisible = visible}));
  return visible;
}

bool FullscreenNotifier::setBottomBarVisible(bool visible) {
  publish(state().copyWith({.bottomBarVisible = visible}));
  return visible;
}

bool FullscreenNotifier::setAdjustPanelVisible(bool visible) {
  publish(state().copyWith({.adjustPanelVisible = visible}));
  return visible;
}

void FullscreenNotifier::setFloatingPanelPosition(QPointF position) {
  publish(state().copyWith({.floatingPanelPosition = position}));
  // Without a store the save below does nothing; this flag makes onStoreOpened do it later.
  if (!store_) positionMovedWhileOpening_ = true;
  savePosition();
}

bool FullscreenNotifier::toggleAdjustPanelCollapsed() {
  const bool collapsed = !state().adjustPanelCollapsed;
  publish(state().copyWith({.adjustPanelCollapsed = collapsed}));
  return collapsed;
}

void FullscreenNotifier::dispose() { autoHide_.stop(); }

void FullscreenNotifier::savePosition() const {
  if (!store_) return;
  store_->setDouble(panelXKey, state().floatingPanelPosition.x());
  store_->setDouble(panelYKey, state().floatingPanelPosition.y());
}

const Provider<FullscreenNotifier> fullscreenProvider{
    [](ProviderContainer&) { return std::make_unique<FullscreenNotifier>(); },
    [](FullscreenNotifier& notifier) { notifier.dispose(); }};

}  // namespace brumelin::app
