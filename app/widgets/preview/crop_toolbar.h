#pragma once
// The bar that takes the toolbar's place in crop mode: a hint on how to crop,
// "Cancel" and the green "Apply Crop". It only asks; the window decides.

#include <QWidget>

class QPushButton;

namespace brumelin::app {

class CropToolbar : public QWidget {
  Q_OBJECT

 public:
  static constexpr int barHeight = 42;

  explicit CropToolbar(QWidget* parent = nullptr);

  QPushButton& cancelButton() const { return *cancel_; }
  QPushButton& applyButton() const { return *apply_; }

 signals:
  void cancelRequested();
  void applyRequested();

 private:
  QPushButton* cancel_;
  QPushButton* apply_;
};

}  // namespace brumelin::app
