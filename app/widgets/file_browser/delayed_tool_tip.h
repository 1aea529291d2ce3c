#pragma once
// Shows a widget's tooltip after its own wait instead of the toolkit's: the
// browser rows after 400 ms, the rating dots after 600 ms.

#include <QObject>
#include <QTimer>

class QWidget;

namespace brumelin::app {

class DelayedToolTip : public QObject {
  Q_OBJECT

 public:
  // Belongs to the widget and goes with it.
  DelayedToolTip(QWidget* widget, int delayMs);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* widget_;
  QTimer wait_;
};

}  // namespace brumelin::app
