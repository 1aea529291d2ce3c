/*
 * Gives the browser's widgets one shared set of opaque colours, pixel heights and delays in
 * milliseconds. Being inline, each constant is a single object however many sources include it.
 */
#pragma once
// Colours and sizes of the file browser column and of the toolbar controls
// that act on its selection.

#include <QColor>

#include "widgets/theme/theme.h"

namespace brumelin::app::browser_style {

// A reference, not a copy, so the accent stays the theme's own.
inline const QColor& kAccent = theme::accent;
inline const QColor kSelectedFill{0x1E, 0x3A, 0x5F};
inline const QColor kMultiSelectedFill{0x24, 0x44, 0x6E};
inline const QColor kTileFill{0x1A, 0x1A, 0x1A};
inline const QColor kPictureGround{0x0D, 0x0D, 0x0D};
inline const QColor kGold{0xFF, 0xC8, 0x57};
inline const QColor kDuplicateBadge{0xCC, 0x88, 0x00};
inline const QColor kDeletedMessage{0x8B, 0x22, 0x22};
inline const QColor kPanelFill{0x1E, 0x1E, 0x1E};
inline const QColor kDivider{0x33, 0x33, 0x33};
inline const QColor kTitle{0xB0, 0xB0, 0xB0};
inline const QColor kDimText{0x80, 0x80, 0x80};
inline const QColor kMutedIcon{0x5A, 0x5A, 0x5A};

inline constexpr int kHeaderHeight = 40;
inline constexpr int kFooterHeight = 32;
inline constexpr int kRowHeight = 72;
inline constexpr int kDeletedMessageMs = 2000;
// The duplicate rows pass this to `DelayedToolTip` as their wait.
inline constexpr int kRowToolTipMs = 400;
inline constexpr int kDotToolTipMs = 600;

}  // namespace brumelin::app::browser_style
