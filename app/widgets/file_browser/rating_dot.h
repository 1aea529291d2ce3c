#pragma once
// One step of the rating strip: a small framed square with its number, gold
// when lit ("0" lit: dark grey).

#include <QAbstractButton>

namespace brumelin::app {

class RatingDot : public QAbstractButton {
  Q_OBJECT

 public:
  static constexpr int kWidth = 16;
  static constexpr int kHeight = 18;

  // 0 clears the rating; 1 … 10 rate.
  explicit RatingDot(int value, QWidget* parent = nullptr);

  int value() const { return value_; }
  bool isLit() const { return lit_; }
  void setLit(bool lit);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int value_;
  bool lit_ = false;
};

}  // namespace brumelin::app
