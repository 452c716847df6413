// The verse list's menu of every command of the reading window: the verses'
// commands first, then those of the toolbar in its order, then those of the
// keys alone; opened by a right click, F10, Shift+F10 and the Menu key.
#pragma once

#include <QObject>

class QPoint;
class QWidget;

namespace lumeria::app {

class TCommandTable;
class TVerseList;

class TVerseMenu : public QObject {
    Q_OBJECT
public:
    // The menu of `commands` over `list`, which it opens on a right click
    // (and the Menu key); a child of `window`.
    TVerseMenu(TVerseList& list, TCommandTable& commands, QWidget* window);

    // Opens the menu at `pos` of the list's viewport: a verse outside the
    // selection there is selected first when `atPointer` (a click). With
    // `leftward` the menu's right edge is at `pos`.
    void Show(const QPoint& pos, bool atPointer, bool leftward = false) const;
    // From the keyboard (F10, Shift+F10, the Menu key): the menu at the
    // current verse when it is in view, otherwise at the top of the list;
    // at the start of the verse's text after its number, which is at the
    // right side in a main text read right to left, the menu then opening
    // leftward from there.
    void ShowAtCurrent() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TVerseList& FList;
    TCommandTable& FCommands;
    QWidget* FWindow;
};

} // namespace lumeria::app
