// The rules of the toolbar that need no GUI (the command numbers and the
// availability of the chapter buttons belong to the reading position, in
// reader.h): the tooltip text of a hint, the timing of the buttons, the layout of the
// items on a horizontal or vertical bar, and where a dragged bar docks.
#pragma once

#include "core/geometry.h"

#include <string_view>

namespace lumeria {

// ---- Hints and timing -------------------------------------------------------

// The short hint: the part of a hint before its first "|", or the whole hint
// when it has none. The part after "|" is shown nowhere.
std::string_view ShortHint(std::string_view hint);

constexpr int kHintPause = 500;       // ms of rest on a button before its tooltip shows
constexpr int kHintShortPause = 50;   // ms when moving on from a button whose tooltip is up
constexpr int kHintHidePause = 2500;  // ms a tooltip stays up
constexpr int kRepeatInitPause = 500; // ms from the press to the first repeat
constexpr int kRepeatInterval = 100;  // ms between later repeats

// ---- Layout -----------------------------------------------------------------

constexpr int kBarThickness = 45; // height of a horizontal bar, width of a vertical one
constexpr int kButtonSize = 37;   // every button is square
constexpr int kButtonOffset = 4;  // distance of a button from the bar's long edge
constexpr int kDragThreshold = 5; // pixels of movement that start a drag of the bar

// The rectangle of the item whose position along the bar is `along` (its
// "left" on a horizontal bar). On a vertical bar the two coordinates are
// exchanged, so the items run top to bottom in the same order.
TRect ItemRect(int along, bool vertical);

// ---- Moving the bar ---------------------------------------------------------

enum class TDockEdge { deTop, deBottom, deLeft, deRight };

bool IsVerticalEdge(TDockEdge edge);

// True once the pointer has moved `dx`, `dy` pixels from the press: 5 or more
// horizontally or vertically.
bool DragStarted(int dx, int dy);

// The edge chosen by point (x, y) in a client area of width x height pixels.
// The diagonals from (0, 0) to (width, height) and from (0, height) to
// (width, 0) split the area into four triangles; a point in a triangle
// chooses that triangle's edge. A point exactly on the first diagonal counts
// for the top or the right triangle, one on the second diagonal for the
// bottom or the right triangle (so the centre chooses the right edge). Points
// outside the area follow the same lines extended.
TDockEdge DockEdgeAt(int width, int height, int x, int y);

// The strip a bar docked at `edge` takes in a client area of width x height
// pixels: the whole length of that edge, kBarThickness deep (less when the
// area is thinner than that).
TRect DockStrip(TDockEdge edge, int width, int height);

} // namespace lumeria
