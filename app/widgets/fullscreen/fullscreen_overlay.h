#pragma once
// The floating controls of the full-screen view and their fading: the top
// bar, the bottom bar and, while the full-screen state shows it, the develop
// panel at its saved corner. Two seconds without pointer movement or key
// presses fade them all out; any such activity brings them back at once. Tab
// shows or hides the panel.
//
// The overlay covers the whole screen but takes the mouse only where its
// controls are, so the photo beneath can still be dragged and double-clicked.

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "widgets/fullscreen/fullscreen_operations.h"

class QGraphicsOpacityEffect;
class QPropertyAnimation;

namespace brumelin::app {

class FloatingAdjustPanel;
class FloatingBottomBar;
class FloatingTopBar;
class FullscreenNotifier;
class ProviderContainer;

class FullscreenOverlay : public QWidget {
  Q_OBJECT

 public:
  // `beneath` is what the controls' glass shows blurred (the canvas).
  FullscreenOverlay(ProviderContainer& container, const FullscreenOperations& operations,
                    QWidget* beneath, QWidget* parent = nullptr);
  ~FullscreenOverlay() override;

  FloatingTopBar* topBar() const { return topBar_; }
  FloatingBottomBar* bottomBar() const { return bottomBar_; }
  FloatingAdjustPanel* panel() const { return panel_; }

  // Where the controls are fading to (1 shown, 0 faded out).
  double opacity() const { return opacity_; }
  // The opacity drawn now, part way through a fade.
  double shownOpacity() const;
  // Fires two seconds after the last activity.
  QTimer& idleTimer() { return idleTimer_; }

  // The user moved the pointer or pressed a key: show the controls again and
  // start counting the idle time afresh.
  void onActivity();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void startAutoHideTimer();
  void onIdle();
  void fadeTo(double opacity);
  bool inThisWindow(QObject* receiver) const;
  bool handleKey(int key, Qt::KeyboardModifiers modifiers);
  void showState();
  void relayout();

  FullscreenNotifier& fullscreen_;
  FloatingTopBar* topBar_;
  FloatingBottomBar* bottomBar_;
  FloatingAdjustPanel* panel_;
  QGraphicsOpacityEffect* effect_;
  QPropertyAnimation* fade_;
  QTimer idleTimer_;
  double opacity_ = 1.0;
};

}  // namespace brumelin::app
