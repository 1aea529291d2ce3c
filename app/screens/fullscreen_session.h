#pragma once
// Keeps the full-screen view in step with the full-screen state: when the
// state turns on (menu, button, double click or F11) the view opens as a
// window of its own on the whole screen and the main window steps aside;
// when it turns off, or the view is closed any other way, the view goes and
// the main window comes back as it was: same place, size, maximised or not,
// and the zoom level it showed.

#include <QObject>
#include <QPointer>
#include <QRect>

#include "providers/image_provider.h"
#include "screens/fullscreen_screen.h"

namespace brumelin::app {

class FullscreenNotifier;
class ProviderContainer;

class FullscreenSession : public QObject {
  Q_OBJECT

 public:
  // `mainWindow` is hidden while the view is open; the session is its child.
  FullscreenSession(QWidget& mainWindow, ProviderContainer& container);
  ~FullscreenSession() override;

  // The open view, if any.
  FullscreenScreen* screen() const { return screen_; }

 private:
  struct MainWindowPlacement {
    QRect geometry;
    Qt::WindowStates states;
    bool visible = false;
    double zoomLevel = 1.0;
    PanOffset panOffset;
  };

  void follow();
  void open();
  void onScreenClosed();
  void restoreMainWindow();

  QWidget& mainWindow_;
  ProviderContainer& container_;
  FullscreenNotifier& fullscreen_;
  ImageNotifier& image_;
  QPointer<FullscreenScreen> screen_;
  MainWindowPlacement saved_;
};

}  // namespace brumelin::app
