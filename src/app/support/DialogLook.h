// What the program's fixed-layout dialogs share: their font and their place
// in the centre of the screen.
#pragma once

#include <QFont>

class QWidget;

namespace lumeria::app {

// "MS Sans Serif" 8 pt (a character height of 11 pixels), or a like
// sans-serif where that font is missing. The dialogs' pixel layouts are made
// for it.
QFont DialogFont();

// Moves a window so that it stands in the centre of the available area of
// its owner's screen (its own screen when it has no owner).
void CentreOnScreen(QWidget* window);

} // namespace lumeria::app
