#pragma once
// The small framed text buttons of a section header ("Auto", "Reset").

#include <QAbstractButton>

namespace brumelin::app {

class HeaderButton : public QAbstractButton {
  Q_OBJECT

 public:
  explicit HeaderButton(const QString& text, QWidget* parent = nullptr);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace brumelin::app
