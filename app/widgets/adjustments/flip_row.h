#pragma once
// "Flip" with its two toggle chips, "H" and "V".

#include <QWidget>

namespace brumelin::app {

class FlipChip;

class FlipRow : public QWidget {
  Q_OBJECT

 public:
  explicit FlipRow(QWidget* parent = nullptr);

  // From state; reports nothing.
  void setFlips(bool horizontal, bool vertical);
  FlipChip* horizontalChip() const { return horizontal_; }
  FlipChip* verticalChip() const { return vertical_; }

 signals:
  // The flip the user asks for: the opposite of the one shown.
  void flipHRequested(bool flip);
  void flipVRequested(bool flip);

 private:
  FlipChip* horizontal_;
  FlipChip* vertical_;
};

}  // namespace brumelin::app
