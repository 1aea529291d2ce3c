#pragma once
// A small turning arc that says "working": the loading veil and the viewer
// before its first picture. It turns only while it is shown.

#include <QTimer>
#include <QWidget>

namespace brumelin::app {

class BusySpinner : public QWidget {
  Q_OBJECT

 public:
  explicit BusySpinner(int diameter = 28, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QTimer timer_;
  int angle_ = 0;
};

}  // namespace brumelin::app
