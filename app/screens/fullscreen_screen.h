#pragma once
// Full-screen mode: the open photo on the whole screen in a canvas with a
// view of its own, under floating controls that fade out while the user is
// idle. Escape, F11, a double click on the photo and the close button leave
// it; Left and Right step through the folder, and the keys the controls name
// (undo, redo, auto, compare, fit, 100 %) work as in the main window.

#include <QWidget>

#include "screens/keyboard_shortcuts.h"

namespace brumelin::app {

class EditorSync;

class EditNotifier;
class FileBrowserNotifier;
class FullscreenNotifier;
class FullscreenOverlay;
class ImageCanvas;
class ImageNotifier;
class ProviderContainer;

class FullscreenScreen : public QWidget {
  Q_OBJECT

 public:
  explicit FullscreenScreen(ProviderContainer& container, QWidget* parent = nullptr);
  ~FullscreenScreen() override;

  // Resets the full-screen state and closes this view.
  void leave();
  // Applies the engine's suggested settings to the open photo; a failure
  // changes nothing.
  void autoEnhance();
  void toggleBlackAndWhite();
  // These move this view's photo and tell the image state the level.
  void fitToWindow();
  void zoom100();

  ImageCanvas& canvas() const { return *canvas_; }
  FullscreenOverlay& overlay() const { return *overlay_; }

 signals:
  // Once, whichever way the view was closed.
  void closed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  bool handleKey(int key, Qt::KeyboardModifiers modifiers);
  bool runShortcut(ShortcutIntent intent);

  FullscreenNotifier& fullscreen_;
  ImageNotifier& image_;
  EditNotifier& edit_;
  FileBrowserNotifier& browser_;
  EditorSync& sync_;
  ImageCanvas* canvas_;
  FullscreenOverlay* overlay_;
  bool closed_ = false;
};

}  // namespace brumelin::app
