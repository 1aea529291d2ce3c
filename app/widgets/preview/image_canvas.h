#pragma once
// The photo viewport: the open photo's display pixels in a pan-and-zoom
// viewer, a placeholder when there is nothing to show, a veil while the first
// photo loads and an error veil over whatever is shown when a load failed.
// Ctrl + wheel zooms about the centre; the zoom and pan a gesture reaches go
// back to the image holder. While the original is compared, a "Before"
// label sits in the top right corner. Double clicks and right-button releases are
// passed on for the window to decide on.

#include <QPoint>
#include <QSizeF>
#include <QWidget>

class QLabel;

namespace brumelin::app {

class DisplayBufferNotifier;
class ImageNotifier;
class ProviderContainer;
class RawImageViewer;
class ViewTransform;

class ImageCanvas : public QWidget {
  Q_OBJECT

 public:
  // Without a transform the canvas keeps one of its own; a given one is
  // shared and stays its owner's.
  explicit ImageCanvas(ProviderContainer& container, ViewTransform* transform = nullptr,
                       QWidget* parent = nullptr);

  ViewTransform& viewTransform() const { return *transform_; }
  QSizeF viewportSize() const { return QSizeF(size()); }

 signals:
  void doubleClicked();
  void contextMenuRequested(QPoint globalPos);
  // The viewport's size changed (the fitted photo's scale with it).
  void resized();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void showState();
  // Ctrl + wheel zooms about the centre; false for any other wheel turn.
  bool zoomByCtrlWheel(const QWheelEvent& event);
  void showErrorMessage(const QString& message);
  void placeBeforeLabel();
  void reportViewToHolder();

  ImageNotifier& image_;
  DisplayBufferNotifier& displayBuffer_;
  ViewTransform* transform_;
  RawImageViewer* viewer_;
  QWidget* emptyView_;
  QWidget* loadingVeil_;
  QLabel* errorMessage_;
  QWidget* errorVeil_;
  QLabel* beforeLabel_;  // over the original while it is compared
};

}  // namespace brumelin::app
