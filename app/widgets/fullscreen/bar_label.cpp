#include "widgets/fullscreen/bar_label.h"

namespace brumelin::app {

QLabel* makeBarLabel(int pixelSize, const QColor& colour, QFont::Weight weight) {
  auto* label = new QLabel;
  QFont font = label->font();
  font.setPixelSize(pixelSize);
  font.setWeight(weight);
  label->setFont(font);
  QPalette colours = label->palette();
  colours.setColor(QPalette::WindowText, colour);
  label->setPalette(colours);
  label->setTextFormat(Qt::PlainText);  // a file name is never markup
  return label;
}

}  // namespace brumelin::app
