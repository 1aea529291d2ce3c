#pragma once
// The action buttons of the menu bar: grey when disabled, light grey when
// enabled, the accent on a faint accent wash when active.

#include "widgets/controls/glyph_button.h"

namespace brumelin::app {

class BarButton : public GlyphButton {
  Q_OBJECT

 public:
  static inline const QColor disabledColor{0x66, 0x66, 0x66};
  static inline const QColor enabledColor{0xCC, 0xCC, 0xCC};

  BarButton(const QString& iconName, const QString& toolTip, QWidget* parent = nullptr);
};

}  // namespace brumelin::app
