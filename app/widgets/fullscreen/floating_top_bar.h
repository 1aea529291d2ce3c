#pragma once
// The bar floating at the top of the full-screen view: previous and next
// photo, the photo's file name, the quick edits "Auto" and "B&W", undo, redo
// and the way out.

#include <QLabel>

#include "widgets/fullscreen/fullscreen_operations.h"
#include "widgets/fullscreen/glassmorphic_container.h"

namespace brumelin::app {

class EditNotifier;
class FileBrowserNotifier;
class ImageNotifier;
class ProviderContainer;
class TopBarIconButton;
class TopBarTextButton;

class FloatingTopBar : public GlassmorphicContainer {
  Q_OBJECT

 public:
  static constexpr int kFileNameWidth = 280;

  FloatingTopBar(ProviderContainer& container, FullscreenOperations operations,
                 QWidget* parent = nullptr);

  TopBarIconButton* previousButton() const { return previous_; }
  TopBarIconButton* nextButton() const { return next_; }
  // The whole name, even when it is drawn cut short.
  const QString& fileName() const { return fileName_; }
  TopBarTextButton* autoButton() const { return auto_; }
  TopBarTextButton* blackAndWhiteButton() const { return blackAndWhite_; }
  TopBarIconButton* undoButton() const { return undo_; }
  TopBarIconButton* redoButton() const { return redo_; }
  TopBarIconButton* closeButton() const { return close_; }

 private:
  void showState();
  void showFileName(const QString& name);

  FileBrowserNotifier& browser_;
  EditNotifier& edit_;
  ImageNotifier& image_;
  FullscreenOperations operations_;
  TopBarIconButton* previous_;
  TopBarIconButton* next_;
  QLabel* fileNameLabel_;
  QString fileName_;
  TopBarTextButton* auto_;
  TopBarTextButton* blackAndWhite_;
  TopBarIconButton* undo_;
  TopBarIconButton* redo_;
  TopBarIconButton* close_;
};

}  // namespace brumelin::app
