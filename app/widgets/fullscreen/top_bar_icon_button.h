#pragma once
// The icon buttons of the full-screen top bar: a 16-pixel glyph in a 32 × 32
// button, white when enabled and faint white when disabled, so that they read
// on the dark glass over any photo.

#include "widgets/controls/glyph_button.h"

namespace brumelin::app {

class TopBarIconButton : public GlyphButton {
  Q_OBJECT

 public:
  static inline const QColor enabledColor{255, 255, 255};
  static inline const QColor disabledColor{255, 255, 255, 61};  // 24 %

  TopBarIconButton(const QString& iconName, const QString& toolTip, QWidget* parent = nullptr);
};

}  // namespace brumelin::app
