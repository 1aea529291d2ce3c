/*
 * Builds the application's dark look from the shared theme colours and a few local shades. apply
 * installs the Fusion style and the palette made by darkPalette, while withAccent and
 * menuStyleSheet only return style sheet text for the caller to set.
 */
#include "widgets/theme/theme.h"

#include <QApplication>
#include <QStyleFactory>

namespace brumelin::app::theme {

// The sheet is taken by value, so the caller's string keeps its placeholders. The accent goes in
// as #4A9EFF.
QString withAccent(QString styleSheet) {
  return styleSheet.replace(QStringLiteral("%accent"), accent.name(QColor::HexRgb).toUpper());
}

QPalette darkPalette() {
  QPalette palette;
  const QColor disabledText{0x6E, 0x6B, 0x75};
  palette.setColor(QPalette::Window, surface);
  palette.setColor(QPalette::WindowText, onSurface);
  palette.setColor(QPalette::Base, QColor(0x0F, 0x0E, 0x12));
  palette.setColor(QPalette::AlternateBase, surfaceRaised);
  palette.setColor(QPalette::ToolTipBase, QColor(0x2B, 0x29, 0x30));
  palette.setColor(QPalette::ToolTipText, onSurface);
  palette.setColor(QPalette::PlaceholderText, disabledText);
  palette.setColor(QPalette::Text, onSurface);
  palette.setColor(QPalette::Button, surfaceRaised);
  palette.setColor(QPalette::ButtonText, onSurface);
  palette.setColor(QPalette::BrightText, Qt::white);
  palette.setColor(QPalette::Highlight, accent);
  palette.setColor(QPalette::HighlightedText, Qt::white);
  palette.setColor(QPalette::Link, accent);
  palette.setColor(QPalette::Light, QColor(0x3A, 0x38, 0x40));
  palette.setColor(QPalette::Midlight, QColor(0x2E, 0x2C, 0x33));
  palette.setColor(QPalette::Mid, divider);
  palette.setColor(QPalette::Dark, QColor(0x0B, 0x0A, 0x0D));
  palette.setColor(QPalette::Shadow, Qt::black);
  // Setting a role without a group, as above, covers the disabled group too, so these greyed texts
  // must come after or they would be overwritten.
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    palette.setColor(QPalette::Disabled, role, disabledText);
  return palette;
}

QString menuStyleSheet() {
  return QStringLiteral("QMenu::separator { height: 1px; background: %1; margin: 4px 8px; }")
      .arg(divider.name());
}

void apply(QApplication& application) {
  // The application takes ownership of the style object, so nothing here deletes it.
  application.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  application.setPalette(darkPalette());
}

}  // namespace brumelin::app::theme
