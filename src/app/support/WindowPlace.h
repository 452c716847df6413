// Where a window of the reading window's (search, texts) opens: beside the
// reading window, or inside it over its verses, never over its toolbar, and
// always whole on the screen with its title bar.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace lumeria::app {

// The frame (title bar and borders included) a window of client size `size`
// with `frame` around it takes: to the right of `reader` (the reading
// window's frame), else to its left, else narrower beside it on the side
// with more room when that has room for half of it, else over `verses` (the
// verse list's area, which leaves the toolbar out) at its top right corner,
// made smaller when it does not fit there; the whole within `screen` (the
// screen's free area), made smaller when it is bigger than that. `minimum`
// is the smallest client size the window takes.
QRect PlaceBeside(const QRect& reader, const QRect& verses, QSize size, const QMargins& frame,
                  const QRect& screen, QSize minimum = QSize());

// Moves and sizes `window` by PlaceBeside for `reader`, whose verses lie in
// `verses` (in screen coordinates). A window not yet on the screen is taken
// to get the reader's frame.
void PlaceWindowBeside(QWidget& window, const QWidget& reader, const QRect& verses);

} // namespace lumeria::app
