#include "screens/fullscreen_session.h"

#include <QScreen>
#include <QWidget>

#include "providers/fullscreen_provider.h"
#include "screens/fullscreen_screen.h"

namespace brumelin::app {

FullscreenSession::FullscreenSession(QWidget& mainWindow, ProviderContainer& container)
    : QObject(&mainWindow),
      mainWindow_(mainWindow),
      container_(container),
      fullscreen_(container.read(fullscreenProvider)),
      image_(container.read(imageProvider)) {
  connect(&fullscreen_, &StateHolder::changed, this, &FullscreenSession::follow);
}

FullscreenSession::~FullscreenSession() {
  if (!screen_) return;
  // The main window is going too: nothing to bring back.
  disconnect(screen_, nullptr, this, nullptr);
  delete screen_;
}

void FullscreenSession::follow() {
  const bool on = fullscreen_.state().isFullscreen;
  if (on && !screen_) open();
  if (!on && screen_) screen_->close();
}

void FullscreenSession::open() {
  QWidget* window = mainWindow_.window();
  const ImageState& image = image_.state();
  saved_ = {window->geometry(), window->windowState(), window->isVisible(), image.zoomLevel,
            image.panOffset};
  screen_ = new FullscreenScreen(container_);
  screen_->setAttribute(Qt::WA_DeleteOnClose);
  connect(screen_, &FullscreenScreen::closed, this, &FullscreenSession::onScreenClosed);
  // On the screen the main window is on.
  if (const QScreen* current = window->screen()) screen_->setGeometry(current->geometry());
  screen_->showFullScreen();
  window->hide();
}

void FullscreenSession::onScreenClosed() {
  screen_ = nullptr;
  restoreMainWindow();
  // Closed by other means than leaving (the window system, say).
  if (fullscreen_.state().isFullscreen) fullscreen_.exitFullscreen();
}

void FullscreenSession::restoreMainWindow() {
  image_.setZoom(saved_.zoomLevel);
  image_.setPan(saved_.panOffset.dx, saved_.panOffset.dy);
  if (!saved_.visible) return;
  QWidget* window = mainWindow_.window();
  // A maximised window keeps its state while hidden; setting its normal
  // geometry would shrink it under a state that still says maximised. The
  // place is restored as the window's own area: the frame is the window
  // system's to add.
  if (saved_.states & (Qt::WindowMaximized | Qt::WindowFullScreen))
    window->setWindowState(saved_.states);
  else if (window->geometry() != saved_.geometry)
    window->setGeometry(saved_.geometry);
  window->show();
  window->activateWindow();
  window->setFocus();
}

}  // namespace brumelin::app
