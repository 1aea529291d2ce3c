#pragma once
// The 32 × 32 icon buttons of the toolbar below the canvas: the accent when
// active, mid grey when enabled, dark grey when disabled.

#include "widgets/controls/glyph_button.h"

namespace brumelin::app {

class ToolbarButton : public GlyphButton {
  Q_OBJECT

 public:
  static inline const QColor disabledColor{0x44, 0x44, 0x44};
  static inline const QColor enabledColor{0xAA, 0xAA, 0xAA};

  ToolbarButton(const QString& iconName, const QString& toolTip, QWidget* parent = nullptr);
};

}  // namespace brumelin::app
