/*
 * Filters mouse presses on the widgets it is installed on and triggers the matching history action
 * for the back and forward buttons. Other events go on to the base class.
 */
#include "commands/BackForwardButtons.h"

#include "commands/CommandTable.h"

#include <QAction>
#include <QMouseEvent>
#include <QWidget>

namespace lumeria::app {

TBackForwardButtons::TBackForwardButtons(TCommandTable& commands, QWidget* window)
    : QObject(window), FCommands(commands) {
    InstallOn(window);
}

void TBackForwardButtons::InstallOn(QWidget* widget) {
    widget->installEventFilter(this);
}

bool TBackForwardButtons::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        if (button == Qt::BackButton || button == Qt::ForwardButton) {
            // The action runs its command inside the handler boundary.
            FCommands.Action(button == Qt::BackButton ? cmHistoryBack : cmHistoryForward)->trigger();
            // Returning true consumes the press, so the watched widget does not also handle it. A
            // disabled action's trigger does nothing, yet the press is still consumed.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace lumeria::app
