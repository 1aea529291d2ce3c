#pragma once
// The fixed header of the adjustment panel: "DEVELOP", the automatic
// enhancement and black-and-white chips (only with a photo open), then
// undo, redo, reset all and the histogram toggle, which always work.

#include <QWidget>

namespace brumelin::app {

class EditorSync;

class Chip;
class IconButton;
class EditNotifier;
class HistogramNotifier;
class ImageNotifier;
class ProviderContainer;

class PanelHeader : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 40;

  explicit PanelHeader(ProviderContainer& container, QWidget* parent = nullptr);

  Chip* autoChip() const { return auto_; }
  Chip* blackAndWhiteChip() const { return blackAndWhite_; }
  IconButton* undoButton() const { return undo_; }
  IconButton* redoButton() const { return redo_; }
  IconButton* resetButton() const { return reset_; }
  IconButton* histogramButton() const { return histogram_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void runAutoEnhance();
  void toggleBlackAndWhite();
  void showState();

  ImageNotifier& image_;
  EditNotifier& edit_;
  HistogramNotifier& histogramState_;
  EditorSync& sync_;
  Chip* auto_;
  Chip* blackAndWhite_;
  IconButton* undo_;
  IconButton* redo_;
  IconButton* reset_;
  IconButton* histogram_;
};

}  // namespace brumelin::app
