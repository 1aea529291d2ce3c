#include "widgets/fullscreen/bar_label.h"

#include "widgets/controls/text_label.h"

namespace brumelin::app {

QLabel* makeBarLabel(int pixelSize, const QColor& colour, QFont::Weight weight) {
  QLabel* label = textLabel({}, pixelSize, colour, weight);
  label->setTextFormat(Qt::PlainText);  // a file name is never markup
  return label;
}

}  // namespace brumelin::app
