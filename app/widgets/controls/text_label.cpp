/*
 * Builds a QLabel and changes copies of its own font and palette, so everything but pixel size,
 * weight and text colour stays as it was.
 */
#include "widgets/controls/text_label.h"

namespace brumelin::app {

QLabel* textLabel(const QString& text, int pixelSize, const QColor& colour, QFont::Weight weight,
                  QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setPixelSize(pixelSize);
  font.setWeight(weight);
  label->setFont(font);
  QPalette colours = label->palette();
  colours.setColor(QPalette::WindowText, colour);
  label->setPalette(colours);
  return label;
}

}  // namespace brumelin::app
