#pragma once
// Where the fitted photo sits on screen: a point p of the photo as fitted to
// the viewport is drawn at scale · p + translation. The identity is the photo
// fitted to the window and centred. Shared by the canvas, the window's zoom
// operations and the crop overlay, which all redraw on `changed`.

#include <QObject>
#include <QPointF>
#include <QTransform>

namespace brumelin::app {

class ViewTransform : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  double scale() const { return scale_; }
  QPointF translation() const { return translation_; }
  QTransform toQTransform() const;

  // Notifies only when the transform really changes.
  void setTransform(double scale, double tx, double ty);
  void setIdentity() { setTransform(1.0, 0.0, 0.0); }
  bool isIdentity() const {
    return scale_ == 1.0 && translation_.x() == 0.0 && translation_.y() == 0.0;
  }

 signals:
  void changed();

 private:
  double scale_ = 1.0;
  QPointF translation_;
};

}  // namespace brumelin::app
