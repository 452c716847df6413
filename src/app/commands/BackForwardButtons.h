// The mouse's back and forward buttons give the history's commands (Alt+Left
// and Alt+Right) over the widgets they are installed on.
#pragma once

#include <QObject>

class QWidget;

namespace lumeria::app {

class TCommandTable;

class TBackForwardButtons : public QObject {
    Q_OBJECT
public:
    // Gives the commands of `commands`; a child of `window`, installed on it.
    TBackForwardButtons(TCommandTable& commands, QWidget* window);

    // Takes the buttons over `widget` too.
    void InstallOn(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TCommandTable& FCommands;
};

} // namespace lumeria::app
