/*
 * Gives the glyph button the panels' greys, the label grey in both last slots, and a fixed square
 * size.
 */
#include "widgets/adjustments/icon_button.h"

#include "widgets/adjustments/panel_style.h"

namespace brumelin::app {

using namespace panel_style;

IconButton::IconButton(const QString& iconName, const QString& toolTip, QWidget* parent)
    : GlyphButton(iconName, toolTip, GlyphColors{kDisabled, kLabel, kLabel}, parent) {
  setFixedSize(kSide, kSide);
}

}  // namespace brumelin::app
