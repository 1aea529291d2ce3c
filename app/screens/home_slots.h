#pragma once
// The places of the main window that other views fill. Each is made by one
// function here, so a finished view takes its place by changing that one
// function; until then a place holds a plain, named, empty widget.

#include <QPoint>
#include <QWidget>

namespace brumelin::app {

class ProviderContainer;
class ViewTransform;

// Stands where the image canvas goes, with the canvas's two gestures.
class CanvasPlaceholder : public QWidget {
  Q_OBJECT

 public:
  explicit CanvasPlaceholder(QWidget* parent = nullptr);

 signals:
  void doubleClicked();
  void contextMenuRequested(QPoint globalPos);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};

using Canvas = CanvasPlaceholder;

Canvas* makeCanvas(ProviderContainer& container, ViewTransform* transform, QWidget* parent);
QWidget* makeFileBrowserPanel(ProviderContainer& container, QWidget* parent);
QWidget* makeAdjustmentPanel(ProviderContainer& container, QWidget* parent);
QWidget* makeSelectionStrip(ProviderContainer& container, QWidget* parent);
QWidget* makeCropToolbar(ProviderContainer& container, QWidget* parent);
QWidget* makeSortSelector(ProviderContainer& container, QWidget* parent);
QWidget* makeRatingStrip(ProviderContainer& container, QWidget* parent);
QWidget* makeExportButton(ProviderContainer& container, QWidget* parent);

}  // namespace brumelin::app
