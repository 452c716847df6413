/*
 * Opens one menu of commands over the verse list. Mouse requests arrive through the list's custom
 * context menu signal, keyboard requests through an event filter that first works out a place by
 * the current verse; both end in Show, which may move the selection, refreshes the verse-dependent
 * commands and runs the menu.
 */
#include "commands/VerseMenu.h"

#include "commands/CommandTable.h"
#include "support/Guard.h"
#include "widgets/VerseList.h"

#include <QContextMenuEvent>
#include <QItemSelectionModel>
#include <QMenu>

namespace lumeria::app {

TVerseMenu::TVerseMenu(TVerseList& list, TCommandTable& commands, QWidget* window)
    : QObject(window), FList(list), FCommands(commands), FWindow(window) {
    FList.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&FList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { Guarded([&] { Show(pos, true); }); });
    // The Menu key's request carries no place of the pointer: it opens the
    // menu at the current verse, as F10 does.
    FList.installEventFilter(this);
    // The viewport is a widget of its own and can receive the key's event itself, so it is
    // filtered as well as the list.
    FList.viewport()->installEventFilter(this);
}

bool TVerseMenu::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
        Guarded([&] { ShowAtCurrent(); });
        // Consuming the event keeps it from also raising the custom menu signal, which would
        // handle the key as a click at a pointer position. Mouse requests fall through and do
        // raise it.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void TVerseMenu::ShowAtCurrent() const {
    const QModelIndex current = FList.currentIndex();
    const QRect r = current.isValid() ? FList.visualRect(current) : QRect();
    const bool rightToLeft = FList.Look(0).RightToLeft;
    // Without a current verse the rectangle is empty and therefore invalid; a verse scrolled out
    // of view has one that misses the viewport. Both cases use the top corner where reading
    // starts, 4 pixels in.
    if (!r.isValid() || !FList.viewport()->rect().intersects(r)) {
        const QRect area = FList.viewport()->rect();
        Show(rightToLeft ? QPoint(area.right() - 4, 4) : QPoint(4, 4), false, rightToLeft);
        return;
    }
    if (rightToLeft)
        Show(QPoint(FList.MainVersePlace(r).Text.right(), r.center().y()), false, true);
    else
        Show(QPoint(r.left() + FList.NumberWidth(), r.center().y()), false);
}

void TVerseMenu::Show(const QPoint& pos, bool atPointer, bool leftward) const {
    // A click on a verse outside the selection selects that verse.
    const QModelIndex index = FList.indexAt(pos);
    // The headings above a verse are no part of it.
    const bool onHeading = atPointer && FList.HitAt(pos).Heading;
    // A click inside the selection leaves it whole, so a command can still act on several selected
    // verses.
    if (atPointer && !onHeading && index.isValid() &&
        !FList.selectionModel()->isRowSelected(index.row(), QModelIndex())) {
        FList.setCurrentIndex(index);
        FList.selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    }
    FCommands.SetHasVerses(FList.Count() > 0);
    // The verses first, then the commands in the toolbar's order, then those
    // of the keys alone.
    const int groups[][6] = {
        {cmAddBookmarkAsk, cmClipboard, cmAddBookmark},
        {cmSelectBook, cmGotoChapter},
        {cmFirstChapter, cmPrevChapter, cmNextChapter, cmLastChapter},
        {cmReadBack, cmReadOn, cmHistoryBack, cmHistoryForward},
        {cmSearch, cmBookmarks, cmTexts, cmImportText},
        {cmPrint, cmSavePdf},
        {cmTextLarger, cmTextSmaller, cmTextNormal},
        {cmShowFootnotes, cmShowCrossReferences, cmShowHeadings, cmShowJesusWords, cmShowStrongs,
         cmShowInterlinear},
        {cmAbout},
    };
    QMenu menu(FWindow);
    menu.setObjectName(QStringLiteral("VerseMenu"));
    for (const auto& group : groups) {
        // The menu is empty only before the first group, so separators stand between groups and
        // never at the top.
        if (!menu.isEmpty())
            menu.addSeparator();
        // Groups shorter than six are filled up with zeros by the initialiser: {cmAbout} holds
        // five of them, and they are skipped.
        for (int tag : group)
            if (tag != 0)
                menu.addAction(FCommands.Action(tag));
    }
    QPoint at = FList.viewport()->mapToGlobal(pos);
    // The menu's last pixel column lands on the point: with x = 500 and a width of 200, the left
    // edge is 301 and the menu covers 301 to 500.
    if (leftward)
        at.rx() -= menu.sizeHint().width() - 1;
    menu.exec(at);
}

} // namespace lumeria::app
