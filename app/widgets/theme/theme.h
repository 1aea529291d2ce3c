#pragma once
// The dark look of the whole application: the tonal colours derived from the
// seed #6C5CE7 and the one accent for active, selected and primary controls.
// Widgets take their colours from here so that the window reads as one piece.

#include <QColor>
#include <QPalette>
#include <QString>

class QApplication;

namespace brumelin::app::theme {

inline const QColor seed{0x6C, 0x5C, 0xE7};
inline const QColor accent{0x4A, 0x9E, 0xFF};
// Light tone of the seed's hue: labels that stand for the application itself.
inline const QColor primary{0xC7, 0xBF, 0xFF};
inline const QColor surface{0x14, 0x13, 0x18};
inline const QColor surfaceRaised{0x1F, 0x1E, 0x24};
inline const QColor onSurface{0xE6, 0xE1, 0xE9};
inline const QColor divider{0x48, 0x45, 0x4F};
inline const QColor success{0x2A, 0x6B, 0x2A};
inline const QColor failure{0x8B, 0x2A, 0x2A};
inline const QColor warning{0xCC, 0x88, 0x00};

// The accent in style sheets: every "%accent" becomes its #rrggbb.
QString withAccent(QString styleSheet);

QPalette darkPalette();
// Fusion draws menu separators in the window colour, invisible when dark.
QString menuStyleSheet();
// Fusion with the dark palette, for the whole application.
void apply(QApplication& application);

}  // namespace brumelin::app::theme
