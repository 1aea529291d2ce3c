/*
 * Makes a caption out of a plain label by changing copies of its font and palette, so the
 * attributes not set here stay inherited.
 */
#include "widgets/adjustments/sub_label.h"

#include "widgets/adjustments/panel_style.h"

namespace brumelin::app {

SubLabel::SubLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  QFont caption = font();
  caption.setPixelSize(10);
  caption.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
  setFont(caption);
  QPalette colours = palette();
  colours.setColor(QPalette::WindowText, panel_style::kDimText);
  setPalette(colours);
  setContentsMargins(0, 8, 0, 2);
}

}  // namespace brumelin::app
