/*
 * Passes its own two whites and the theme's accent to the shared glyph button and pins the size.
 */
#include "widgets/fullscreen/top_bar_icon_button.h"

#include "widgets/theme/theme.h"

namespace brumelin::app {

TopBarIconButton::TopBarIconButton(const QString& iconName, const QString& toolTip, QWidget* parent)
    : GlyphButton(iconName, toolTip, {disabledColor, enabledColor, theme::accent, false}, parent) {
  setFixedSize(32, 32);
}

}  // namespace brumelin::app
