// What the program's fixed-layout dialogs share: their font and their place
// in the centre of the screen; and the buttons of its windows.
#pragma once

#include <QFont>
#include <QString>

class QPushButton;
class QWidget;

namespace lumeria::app {

// "MS Sans Serif" 8 pt (a character height of 11 pixels), or a like
// sans-serif where that font is missing. The dialogs' pixel layouts are made
// for it.
QFont DialogFont();

// Moves a window so that it stands in the centre of the available area of
// its owner's screen (its own screen when it has no owner).
void CentreOnScreen(QWidget* window);

// A button of a window's row of buttons, with the object name tests find it
// by; never the window's default button, so that Enter stays with the list
// or field that has the focus.
QPushButton* WindowButton(const QString& text, const char* objectName, QWidget* parent);

} // namespace lumeria::app
