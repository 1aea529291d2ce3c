/*
 * Gives a glyph button the bar's colours, a fixed height and only a minimum width, so a label can
 * widen it.
 */
#include "widgets/fullscreen/bottom_bar_button.h"

#include "widgets/theme/theme.h"

namespace brumelin::app {

BottomBarButton::BottomBarButton(const QString& iconName, const QString& toolTip, QWidget* parent)
    : GlyphButton(iconName, toolTip, {disabledColor, enabledColor, theme::accent, false}, parent) {
  setFixedHeight(32);
  setMinimumWidth(32);
}

}  // namespace brumelin::app
