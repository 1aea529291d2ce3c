#pragma once
// A 28 × 28 button showing one icon glyph of 16 pixels in the panels' label
// grey, dark grey when disabled: the glyph button at the panels' size.

#include "widgets/controls/glyph_button.h"

namespace brumelin::app {

class IconButton : public GlyphButton {
  Q_OBJECT

 public:
  static constexpr int kSide = 28;

  IconButton(const QString& iconName, const QString& toolTip, QWidget* parent = nullptr);
};

}  // namespace brumelin::app
