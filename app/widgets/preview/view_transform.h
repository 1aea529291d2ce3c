#pragma once
// Stands in for the image canvas's view transform until the canvas lands;
// the canvas's own file replaces this one. Uniform scale and translation: a
// point p of the fitted image is drawn at s·p + (tx, ty).

#include <QObject>
#include <QPointF>

namespace brumelin::app {

class ViewTransform : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  double scale() const { return scale_; }
  QPointF translation() const { return translation_; }
  void setTransform(double scale, double tx, double ty) {
    scale_ = scale;
    translation_ = {tx, ty};
    emit changed();
  }
  void setIdentity() { setTransform(1, 0, 0); }

 signals:
  void changed();

 private:
  double scale_ = 1;
  QPointF translation_;
};

}  // namespace brumelin::app
