#pragma once
// The photo's preview pixels, fitted to the viewport with the aspect kept and
// centred, under the shared view transform. Dragging pans and the wheel zooms
// about the pointer (within 0.1 … 8.0); `interactionEnded` follows every
// such gesture. Double clicks and other buttons are left to the parent.
//
// A new buffer object is decoded in the background; until it is ready the
// previous picture stays, so a new preview never blinks. Before the first
// picture a small spinner turns.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QWidget>
#include <optional>

namespace brumelin::app {

class BusySpinner;
class ViewTransform;

// Behind the photo and in the bars beside it.
inline const QColor kCanvasBackground(0x0D, 0x0D, 0x0D);

class RawImageViewer : public QWidget {
  Q_OBJECT

 public:
  explicit RawImageViewer(ViewTransform& transform, QWidget* parent = nullptr);

  // RGBA, 8 bits a channel, rows top to bottom, width · height · 4 bytes.
  // Only a buffer object other than the last one given is decoded again.
  void setBuffer(const QByteArray& rgba, int width, int height);

  // The decoded picture on screen; null before the first one is ready.
  const QImage& image() const { return image_; }
  // The part of the picture in view, in 0 … 1 picture coordinates; nothing
  // when all of it is (or nothing is shown).
  std::optional<QRectF> visiblePart() const;

 signals:
  void interactionEnded();
  // The picture of this buffer is on screen now.
  void pictureShown(const QByteArray& rgba);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void showDecoded(QImage decoded, quint64 ticket, const QByteArray& rgba);

  ViewTransform& transform_;
  BusySpinner* spinner_;
  QImage image_;
  // Held so that its memory, and so its identity, cannot be reused.
  QByteArray buffer_;
  bool hasBuffer_ = false;
  // Decodes are numbered; one finishing after a newer one was shown is dropped.
  quint64 requested_ = 0;
  quint64 shown_ = 0;
  std::optional<QPointF> dragFrom_;
};

}  // namespace brumelin::app
