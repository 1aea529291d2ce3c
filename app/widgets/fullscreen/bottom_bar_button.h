#pragma once
// The icon buttons of the full-screen bottom bar: a 16-pixel glyph in a
// 32 × 32 button, the accent when active, soft white when enabled, faint
// white when disabled.

#include "widgets/controls/glyph_button.h"

namespace brumelin::app {

class BottomBarButton : public GlyphButton {
  Q_OBJECT

 public:
  static inline const QColor enabledColor{255, 255, 255, 179};  // 70 %
  static inline const QColor disabledColor{255, 255, 255, 61};  // 24 %

  BottomBarButton(const QString& iconName, const QString& toolTip, QWidget* parent = nullptr);
};

}  // namespace brumelin::app
