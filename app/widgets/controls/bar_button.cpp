/*
 * Gives GlyphButton the menu bar's colours and fixes the height at 28 pixels.
 */
#include "widgets/controls/bar_button.h"

#include "widgets/theme/theme.h"

namespace brumelin::app {

BarButton::BarButton(const QString& iconName, const QString& toolTip, QWidget* parent)
    : GlyphButton(iconName, toolTip, {disabledColor, enabledColor, theme::accent, true}, parent) {
  setFixedHeight(28);
}

}  // namespace brumelin::app
