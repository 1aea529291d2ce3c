#pragma once
// A 28 × 28 button showing one icon glyph of 16 pixels, grey when disabled.

#include <QAbstractButton>

namespace brumelin::app {

class IconButton : public QAbstractButton {
  Q_OBJECT

 public:
  static constexpr int kSide = 28;
  static constexpr int kIconPixels = 16;

  IconButton(const QString& iconName, const QString& toolTip, QWidget* parent = nullptr);

  QString iconName() const { return iconName_; }
  void setIconName(const QString& name);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString iconName_;
};

}  // namespace brumelin::app
