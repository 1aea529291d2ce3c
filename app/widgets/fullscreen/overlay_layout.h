#pragma once
// Where the floating controls of the full-screen view sit, apart from any
// widget: the top bar centred at the top, the bottom bar across the bottom,
// the develop panel at its saved corner; and what counts as the user being
// active, which keeps the controls from fading out.

#include <QEvent>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <chrono>

namespace brumelin::app::overlay_layout {

inline constexpr int kSideMargin = 16;  // between a bar and the screen's sides
inline constexpr int kEdgeMargin = 12;  // between a bar and the top or bottom edge
inline constexpr int kPanelWidth = 260;
inline constexpr int kPanelHeaderHeight = 36;
inline constexpr double kPanelBodyShare = 0.7;  // of the screen's height, at most
// How much of the panel's header stays on screen, so that it can always be
// grabbed again, even when it was saved on a larger screen.
inline constexpr int kPanelGrip = 48;

inline constexpr std::chrono::milliseconds kIdleDelay{2000};
inline constexpr std::chrono::milliseconds kFadeDuration{200};

// Centred at the top, no wider than the screen less the side margins.
QRect topBarRect(QSize screen, QSize hint);
// Across the bottom between the side margins.
QRect bottomBarRect(QSize screen, int height);

// The tallest the panel's scrolling body may be on this screen.
int panelBodyMaxHeight(QSize screen);

// The panel's height at a corner: what it wants, but no lower than the
// screen's bottom edge (its list scrolls), and never less than its header.
int panelHeightAt(int wanted, QPointF corner, QSize screen);

// The panel's top-left corner moved, if need be, so that a piece of its
// header (`kPanelGrip` wide, all its height) lies on the screen.
QPointF reachablePanelPosition(QPointF position, QSize screen);

// Where a header drag puts the panel: its position when the drag started
// plus how far the pointer has moved since, kept reachable.
QPointF draggedPanelPosition(QPointF panelAtStart, QPointF pointerAtStart, QPointF pointer,
                             QSize screen);

// Pointer movement, the pointer coming in and key presses wake the controls.
bool isActivity(QEvent::Type type);

}  // namespace brumelin::app::overlay_layout
