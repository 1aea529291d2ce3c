#pragma once
// Colours and sizes shared by the controls of the settings panels, so that a
// slider in the side panel and one in the full-screen panel look alike.

#include <QAbstractButton>
#include <QColor>
#include <QLabel>

#include "widgets/theme/theme.h"

namespace brumelin::app::panel_style {

inline const QColor& kAccent = theme::accent;         // active, selected, primary
inline const QColor kAutoFill{0x3A, 0x7B, 0xDD};      // the header's "Auto" chip
inline const QColor kChangedTitle{0x7E, 0xC8, 0xFF};  // a section that differs from defaults
inline const QColor kText{0xDD, 0xDD, 0xDD};          // titles, edited values
inline const QColor kLabel{0xB0, 0xB0, 0xB0};         // slider labels
inline const QColor kDimText{0x75, 0x75, 0x75};       // values at their default, captions
inline const QColor kDisabled{0x44, 0x44, 0x44};      // disabled icons and chip text
inline const QColor kFrame{0x55, 0x55, 0x55};         // outlines of small buttons
inline const QColor kDivider{0x33, 0x33, 0x33};       // the line under a section header
inline const QColor kHover{0xFF, 0xFF, 0xFF, 0x14};   // wash over a control under the mouse
inline const QColor kRaised{0x2A, 0x2A, 0x2A};        // ground of small selectable buttons

// Full-width secondary buttons inside a section ("Remove Retro").
inline constexpr const char* kOutlinedButtonStyle = R"(
QPushButton { color: #DDDDDD; background: #2A2A2A; border: 1px solid #555555; border-radius: 4px; padding: 5px; }
QPushButton:hover { background: #343434; }
QPushButton:pressed { background: #3C3C3C; }
QPushButton:disabled { color: #555555; border-color: #3A3A3A; }
)";

inline constexpr int kLabelWidth = 72;
inline constexpr int kValueBoxWidth = 44;
inline constexpr int kRowTextPixels = 11;

// The name at the left of a control row (a slider's label, "Flip").
inline void styleRowLabel(QLabel& label) {
  QFont font = label.font();
  font.setPixelSize(kRowTextPixels);
  // "Perspective H" and "Perspective V" must both fit the narrow column.
  font.setStretch(QFont::SemiCondensed);
  label.setFont(font);
  label.setFixedWidth(kLabelWidth);
  QPalette colours = label.palette();
  colours.setColor(QPalette::WindowText, kLabel);
  label.setPalette(colours);
}

// The small painted buttons of the panels (chips, header and channel
// buttons): small text, a pointing hand, hover repaints, no keyboard focus
// and a size of their own.
inline void styleSmallButton(QAbstractButton& button, int pixelSize,
                             QFont::Weight weight = QFont::Normal) {
  QFont small = button.font();
  small.setPixelSize(pixelSize);
  small.setWeight(weight);
  button.setFont(small);
  button.setCursor(Qt::PointingHandCursor);
  button.setAttribute(Qt::WA_Hover);
  button.setFocusPolicy(Qt::NoFocus);
  button.setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

}  // namespace brumelin::app::panel_style
