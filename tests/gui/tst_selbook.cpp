/*
 * Drives the book selection dialog with simulated mouse and keyboard input and checks what it
 * shows, what it returns and what it remembers. Each test hands RunModal two lambdas: a script
 * that acts on the open dialog, and a call to ExecSelectBook whose result becomes run.result. The
 * chosen number comes back separately, through the int passed to ExecSelectBook. Books are
 * numbered from 1, with 1 to 39 in the Old Testament and 40 to 66 in the New, while list rows
 * start at 0. The script has to close the dialog as its last act, because the checks after
 * RunModal need ExecSelectBook to have returned.
 */
#include "core/bible.h"
#include "core/cp1251.h"
#include "dialogs/SelectBook.h"
#include "modal_script.h"
#include "support/Guard.h"

#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

#include <memory>

using namespace lumeria;
using namespace lumeria::app;

namespace {

// Takes a book number counted from 1 and turns the stored CP1251 name into a QString by way of
// UTF-16. Expected texts come from the same GetBookName table, so the list checks test which books
// are shown and in what order, not how they are spelled.
QString BookName(int n) {
    return QString::fromStdU16String(Cp1251ToUtf16(GetBookName(n)));
}

QStringList ListTexts(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Both ends are included: NamesOf(1, 39) gives 39 names and NamesOf(40, 66) gives 27. A first
// above last gives an empty list.
QStringList NamesOf(int first, int last) {
    QStringList names;
    for (int n = first; n <= last; ++n)
        names << BookName(n);
    return names;
}

// The highlighted rows of the list (at most one).
QList<int> HighlightedRows(const QListWidget* list) {
    QList<int> rows;
    for (const QListWidgetItem* item : list->selectedItems())
        rows << list->row(item);
    return rows;
}

// Sends a real press and release instead of calling setChecked, so the button reacts as it does to
// a reader. The point is in the radio button's own coordinates.
void ClickRadio(QRadioButton* radio) {
    QTest::mouseClick(radio, Qt::LeftButton, {}, radio->rect().center());
}

// Scrolls the row into view as a reader would, then clicks it.
void ClickRow(QListWidget* list, int row, bool twice = false) {
    QListWidgetItem* item = list->item(row);
    // A failed QVERIFY returns from this helper only. The calling script goes on with its next
    // line, although the test is already marked as failed.
    QVERIFY(item);
    // Scrolling has to come before visualItemRect, whose result is in viewport coordinates and
    // moves with the scroll position. Row 38, for example, would otherwise give a point below the
    // visible part of the list.
    list->scrollToItem(item);
    const QPoint at = list->visualItemRect(item).center();
    QVERIFY(list->viewport()->rect().contains(at));
    // The rows are drawn on the viewport, which is the widget that receives mouse input in a
    // scroll area, so the click goes there and not to the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    if (twice) {
        // The second press of a double-click arrives as a double-click event.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        // The double-click may already have closed the dialog here. The list still exists, since
        // closing hides the dialog without deleting it.
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
    }
}

} // namespace

// Qt Test runs the private slots as tests, apart from init and cleanup, which it calls around
// every test and every data row, and the slots ending in _data, which supply the rows. State left
// in the dialog therefore carries over only between two RunModal calls in the same test body.
class TestSelectBook : public QObject {
    Q_OBJECT

private slots:
    void init() {
        failures.clear();
        // Error messages are collected here rather than shown, and cleanup fails the test if there
        // were any. The presenter is installed before the dialog is fetched, so an error raised
        // while fetching it is caught too.
        app::SetErrorPresenter([this](const QString& text) { failures << text; });
        // The main window stand-in: it owns the dialog, so every test starts
        // with a dialog as it is after start-up.
        owner = ShownOwner();
        // Runs the event loop until the window is on screen, or fails after a time limit. The
        // focus and active window checks in the tests depend on a window that is really shown.
        QVERIFY(QTest::qWaitForWindowExposed(owner.get()));
        dialog = SelectBookDialog(owner.get());
    }
    void cleanup() {
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
        // Deleting the owner must take the dialog with it. The QPointer turns null when that
        // happens, which the next line checks.
        owner.reset();
        QVERIFY(dialog.isNull());
        // The presenter captures this, so it is taken out before the test object can go away.
        app::SetErrorPresenter({});
    }

    void firstOpeningShowsTheOldTestamentWithNothingToConfirm() {
        // A value other than 0 shows that cancelling writes nothing: 7 must still be there at the
        // end.
        int book = 7;
        const ModalRun run = RunModal(
            dialog,
            [&] {
                QVERIFY(dialog->OldTestament->isChecked());
                QVERIFY(!dialog->NewTestament->isChecked());
                QCOMPARE(ListTexts(dialog->Books), NamesOf(1, 39));
                QCOMPARE(HighlightedRows(dialog->Books), QList<int>{});
                QVERIFY(!dialog->bSelect->isEnabled());
                QCOMPARE(QApplication::focusWidget(), dialog->Books);
                QCOMPARE(QApplication::activeModalWidget(), dialog.data());
                QVERIFY(!owner->isEnabled() || QApplication::activeModalWidget() == dialog);
                // Neither Enter nor a click on the disabled button confirms.
                PressKey(Qt::Key_Return);
                PressKey(Qt::Key_Enter, Qt::KeypadModifier);
                ClickButton(dialog->bSelect);
                // Delivers events still waiting in the queue, so that a close which was only
                // posted would take effect before the visibility check.
                QApplication::processEvents();
                QVERIFY(dialog->isVisible());
                PressKey(Qt::Key_Escape);
            },
            [&] { return ExecSelectBook(book, owner.get()); });
        VERIFY_MODAL_RUN(run);
        QVERIFY(!run.result);
        QCOMPARE(book, 7);
    }

    // An equal minimum and maximum size is what keeps the reader from resizing the dialog. The
    // containment check compares geometry(), which is relative to a control's parent, with the
    // dialog's own rectangle. It therefore fits controls placed directly in the dialog; one moved
    // into a container would be measured from that container.
    void isAFixedDialogInTheCentreOfTheScreen() {
        const ModalRun run = RunModal(
            dialog,
            [&] {
                QCOMPARE(dialog->windowTitle(), QStringLiteral("Выбор книги"));
                QCOMPARE(dialog->size(), QSize(214, 379));
                QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
                QVERIFY(dialog->isModal());
                QVERIFY(!dialog->bSelect->icon().isNull());
                QVERIFY(!dialog->bCancel->icon().isNull());
                QCOMPARE(dialog->bSelect->text(), QStringLiteral("Выбрать"));
                QCOMPARE(dialog->bCancel->text(), QStringLiteral("Отказ"));
                // The default button is what lets Enter confirm while the list has the focus.
                // QDialog clicks it only when it is enabled, so Enter does nothing without a
                // highlighted row.
                QVERIFY(dialog->bSelect->isDefault());
                VERIFY_CENTRED(dialog, owner);
                // Every control lies inside the client area.
                for (QWidget* w :
                     std::initializer_list<QWidget*>{dialog->OldTestament, dialog->NewTestament,
                                                     dialog->Books, dialog->bSelect, dialog->bCancel})
                    QVERIFY(dialog->rect().contains(w->geometry()));
                PressKey(Qt::Key_Escape);
            },
            [&] {
                int book = 0;
                return ExecSelectBook(book, owner.get());
            });
        VERIFY_MODAL_RUN(run);
    }

    void confirmingGivesTheBookOfTheHighlightedRow_data() {
        QTest::addColumn<bool>("newTestament");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<int>("book");
        // Pairs the first and last row of both testaments with the three ways to confirm, which
        // makes 12 rows. The book is row + 1 in the Old Testament and row + 40 in the New, so row
        // 26 gives 66. Qt Test stores the plain C string as a QString, matching the column type.
        for (const char* confirm : {"button", "enter", "double-click"}) {
            QTest::addRow("old first, %s", confirm) << false << 0 << confirm << 1;
            QTest::addRow("old last, %s", confirm) << false << 38 << confirm << 39;
            QTest::addRow("new first, %s", confirm) << true << 0 << confirm << 40;
            QTest::addRow("new last, %s", confirm) << true << 26 << confirm << 66;
        }
        // Rows from the middle of each list: 18 + 1 is 19 and 12 + 40 is 52.
        QTest::addRow("psalter, enter") << false << 18 << "enter" << 19;
        QTest::addRow("romans, double-click") << true << 12 << "double-click" << 52;
    }
    void confirmingGivesTheBookOfTheHighlightedRow() {
        QFETCH(bool, newTestament);
        QFETCH(int, row);
        QFETCH(QString, confirm);
        QFETCH(int, book);
        // No data row expects 0, so a call that confirms without storing a book fails the last
        // comparison.
        int chosen = 0;
        const ModalRun run = RunModal(
            dialog,
            [&] {
                if (newTestament)
                    ClickRadio(dialog->NewTestament);
                QCOMPARE(dialog->NewTestament->isChecked(), newTestament);
                // Checks the name on the row before clicking it, which tells a wrongly filled list
                // apart from a wrong number returned for the right row.
                QCOMPARE(dialog->Books->item(row)->text(), BookName(book));
                if (confirm == "double-click") {
                    ClickRow(dialog->Books, row, true);
                    // The double-click confirms by itself, so the highlight and button checks
                    // below, meant for an open dialog, are left out.
                    return;
                }
                ClickRow(dialog->Books, row);
                QCOMPARE(HighlightedRows(dialog->Books), QList<int>{row});
                QVERIFY(dialog->bSelect->isEnabled());
                if (confirm == "enter")
                    PressKey(Qt::Key_Return);
                else
                    ClickButton(dialog->bSelect);
            },
            [&] { return ExecSelectBook(chosen, owner.get()); });
        VERIFY_MODAL_RUN(run);
        QVERIFY(run.result);
        QCOMPARE(chosen, book);
    }

    // Under a main text of some books only, the list offers the books it
    // holds, a testament it lacks is disabled, the dialog opens on the book
    // being read and confirming gives the book of the row, not of its place
    // among all 66. The next opening under all 66 books lists them all again.
    void aTextOfSomeBooksOffersTheBooksItHolds_data() {
        // A current of 0 means that no book is being read. The row column is a place in the listed
        // books, not a book number.
        QTest::addColumn<QList<int>>("held");
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("newTestament"); // checked at opening
        QTest::addColumn<QList<int>>("listed");
        QTest::addColumn<int>("row"); // chosen
        QTest::addColumn<bool>("otherEnabled");
        // A new dialog starts on the Old Testament, but here that side has no books, so the dialog
        // must open on the New with the Old disabled. Nothing is highlighted, as 0 is not in the
        // list.
        QTest::addRow("a Gospel of John") << QList<int>{43} << 0 << true << QList<int>{43} << 0 << false;
        // The current book 45 is at index 5 of the list, so row 5 must be highlighted at opening.
        // Row 26 is then chosen and gives 66.
        QTest::addRow("a New Testament, opened on Romans")
            << QList<int>{40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53,
                          54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66}
            << 45 << true << QList<int>{40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53,
                                        54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66}
            << 26 << false;
        QTest::addRow("a Psalter") << QList<int>{19} << 19 << false << QList<int>{19} << 0 << false;
        // Book 19 selects the Old Testament, which lists only 1 and 19, so row 1 is highlighted.
        // Book 43 is not listed but keeps the New Testament enabled.
        QTest::addRow("books of both, opened on Psalms")
            << QList<int>{1, 19, 43} << 19 << false << QList<int>{1, 19} << 1 << true;
        // Book 2 is not held, so it moves nothing: the new dialog stays on the Old Testament
        // without a highlight, and row 0 gives 1.
        QTest::addRow("a book the text lacks opens as left")
            << QList<int>{1, 19, 43} << 2 << false << QList<int>{1, 19} << 0 << true;
    }
    void aTextOfSomeBooksOffersTheBooksItHolds() {
        QFETCH(QList<int>, held);
        QFETCH(int, current);
        QFETCH(bool, newTestament);
        QFETCH(QList<int>, listed);
        QFETCH(int, row);
        QFETCH(bool, otherEnabled);
        QStringList names;
        for (int n : listed)
            names << BookName(n);
        int chosen = 0;
        const ModalRun run = RunModal(
            dialog,
            [&] {
                QCOMPARE(dialog->NewTestament->isChecked(), newTestament);
                QCOMPARE(ListTexts(dialog->Books), names);
                QRadioButton* other = newTestament ? dialog->OldTestament : dialog->NewTestament;
                QCOMPARE(other->isEnabled(), otherEnabled);
                QVERIFY((newTestament ? dialog->NewTestament : dialog->OldTestament)->isEnabled());
                // indexOf gives -1 when the current book is not listed, and the next line then
                // expects no highlight.
                const int at = listed.indexOf(current);
                QCOMPARE(HighlightedRows(dialog->Books), at < 0 ? QList<int>{} : QList<int>{at});
                ClickRow(dialog->Books, row, true);
            },
            [&] {
                return ExecSelectBook(chosen, owner.get(), {}, current,
                                      [&](int n) { return held.contains(n); });
            });
        VERIFY_MODAL_RUN(run);
        QVERIFY(run.result);
        // The expected book is looked up in the listed books. With 1 and 19 listed, row 1 must
        // give 19, where counting rows would give 2.
        QCOMPARE(chosen, listed.at(row));

        // All books again, opened on Exodus.
        const ModalRun again = RunModal(
            dialog,
            [&] {
                // The same dialog is used again, so the testament disabled by the first opening
                // must be enabled once more when no filter is passed. Current book 2 must also
                // bring back the Old Testament, whichever side was shown before, with row 1
                // highlighted.
                QVERIFY(dialog->OldTestament->isEnabled());
                QVERIFY(dialog->NewTestament->isEnabled());
                QVERIFY(dialog->OldTestament->isChecked());
                QCOMPARE(ListTexts(dialog->Books), NamesOf(1, 39));
                QCOMPARE(HighlightedRows(dialog->Books), QList<int>{1});
                PressKey(Qt::Key_Escape);
            },
            [&] { return ExecSelectBook(chosen, owner.get(), {}, 2); });
        VERIFY_MODAL_RUN(again);
        QVERIFY(!again.result);
    }

    void switchingTestamentsRefillsTheListAndDropsTheHighlight() {
        const ModalRun run = RunModal(
            dialog,
            [&] {
                ClickRow(dialog->Books, 5);
                QCOMPARE(HighlightedRows(dialog->Books), QList<int>{5});

                ClickRadio(dialog->NewTestament);
                QVERIFY(dialog->NewTestament->isChecked());
                QCOMPARE(ListTexts(dialog->Books), NamesOf(40, 66));
                QCOMPARE(HighlightedRows(dialog->Books), QList<int>{});
                QVERIFY(!dialog->bSelect->isEnabled());

                // The testament that is already checked changes nothing.
                ClickRow(dialog->Books, 3);
                // Clicking a checked radio button does not toggle it, so the list must not be
                // refilled. A refill would lose the highlight on row 3 and disable the button.
                ClickRadio(dialog->NewTestament);
                QCOMPARE(ListTexts(dialog->Books), NamesOf(40, 66));
                QCOMPARE(HighlightedRows(dialog->Books), QList<int>{3});
                QVERIFY(dialog->bSelect->isEnabled());

                ClickRadio(dialog->OldTestament);
                QCOMPARE(ListTexts(dialog->Books), NamesOf(1, 39));
                QCOMPARE(HighlightedRows(dialog->Books), QList<int>{});
                QVERIFY(!dialog->bSelect->isEnabled());
                // Enter must do nothing here, because the default button was disabled along with
                // the lost highlight.
                PressKey(Qt::Key_Return);
                QVERIFY(dialog->isVisible());
                ClickButton(dialog->bCancel);
            },
            [&] {
                int book = 0;
                return ExecSelectBook(book, owner.get());
            });
        VERIFY_MODAL_RUN(run);
        QVERIFY(!run.result);
    }

    void removingTheHighlightDisablesConfirmation() {
        const ModalRun run = RunModal(
            dialog,
            [&] {
                ClickRow(dialog->Books, 2);
                QVERIFY(dialog->bSelect->isEnabled());
                // Ctrl+click takes the highlight off the row.
                const QListWidgetItem* item = dialog->Books->item(2);
                // The row is still in view from ClickRow, so its rectangle can be used without
                // scrolling again.
                QTest::mouseClick(dialog->Books->viewport(), Qt::LeftButton, Qt::ControlModifier,
                                  dialog->Books->visualItemRect(item).center());
                QCOMPARE(HighlightedRows(dialog->Books), QList<int>{});
                QVERIFY(!dialog->bSelect->isEnabled());
                PressKey(Qt::Key_Return);
                QVERIFY(dialog->isVisible());
                PressKey(Qt::Key_Escape);
            },
            [&] {
                int book = 0;
                return ExecSelectBook(book, owner.get());
            });
        VERIFY_MODAL_RUN(run);
        QVERIFY(!run.result);
    }

    // The shared helper supplies the ways to cancel. The test reads each one from the "way" column
    // and passes it on to CancelBy.
    void cancellingKeepsTheCallersBook_data() { AddCancelWays(); }
    void cancellingKeepsTheCallersBook() {
        QFETCH(QString, way);
        int book = 12;
        const ModalRun run = RunModal(
            dialog,
            [&] {
                // Row 20 is book 21, so a choice that leaked out on cancelling would show up as 21
                // in place of the caller's 12.
                ClickRow(dialog->Books, 20);
                QVERIFY(dialog->bSelect->isEnabled());
                CancelBy(way, dialog, dialog->bCancel);
            },
            [&] { return ExecSelectBook(book, owner.get()); });
        VERIFY_MODAL_RUN(run);
        QVERIFY(!run.result);
        QCOMPARE(book, 12);
        // Hidden, not destroyed: the next opening finds the same dialog.
        QVERIFY(!dialog.isNull());
        // Asking again for the same owner must return the existing dialog, which is what lets a
        // later opening remember its state.
        QCOMPARE(SelectBookDialog(owner.get()), dialog.data());
    }

    void reopeningShowsTheSameTestamentRowAndScroll() {
        int book = 0;
        // Set by the first script and compared in the second, so it has to live outside both
        // lambdas.
        int scroll = -1;
        ModalRun run = RunModal(
            dialog,
            [&] {
                ClickRadio(dialog->NewTestament);
                ClickRow(dialog->Books, 24);
                // Read after the click, once the scrolling needed to reach row 24 is done. It has
                // to be above 0, or the comparison after reopening would also pass for a list that
                // simply starts at the top.
                scroll = dialog->Books->verticalScrollBar()->value();
                QVERIFY(scroll > 0);
                ClickButton(dialog->bSelect);
            },
            [&] { return ExecSelectBook(book, owner.get()); });
        VERIFY_MODAL_RUN(run);
        QVERIFY(run.result);
        QCOMPARE(book, 64);

        // No current book is passed, so the dialog must keep what it showed last. The script
        // confirms with Enter alone, and the remembered row 24 must give 24 + 40, or 64, again.
        run = RunModal(
            dialog,
            [&] {
                QVERIFY(dialog->NewTestament->isChecked());
                QCOMPARE(ListTexts(dialog->Books), NamesOf(40, 66));
                QCOMPARE(HighlightedRows(dialog->Books), QList<int>{24});
                QCOMPARE(dialog->Books->verticalScrollBar()->value(), scroll);
                QVERIFY(dialog->bSelect->isEnabled());
                QCOMPARE(QApplication::focusWidget(), dialog->Books);
                PressKey(Qt::Key_Return);
            },
            [&] { return ExecSelectBook(book, owner.get()); });
        VERIFY_MODAL_RUN(run);
        QVERIFY(run.result);
        QCOMPARE(book, 64);
    }

    // The keyboard alone: the list has the focus, arrows highlight, Tab and
    // the arrow keys reach the other testament, Enter confirms.
    void keyboardAlone_data() {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("book");
        using K = QList<int>;
        // With nothing highlighted yet, Down and Up both go to the first row, so a second Down is
        // needed to reach book 2.
        QTest::newRow("down highlights the first row") << K{Qt::Key_Down, Qt::Key_Return} << 1;
        QTest::newRow("up highlights the first row") << K{Qt::Key_Up, Qt::Key_Return} << 1;
        QTest::newRow("down twice") << K{Qt::Key_Down, Qt::Key_Down, Qt::Key_Return} << 2;
        QTest::newRow("end") << K{Qt::Key_End, Qt::Key_Return} << 39;
        QTest::newRow("home") << K{Qt::Key_End, Qt::Key_Home, Qt::Key_Return} << 1;
        // Backtab goes from the list to the testament buttons, Right checks the New Testament and
        // Tab returns to the refilled list. Down then highlights its first row, which is book 40.
        QTest::newRow("other testament")
            << K{Qt::Key_Backtab, Qt::Key_Right, Qt::Key_Tab, Qt::Key_Down, Qt::Key_Return} << 40;
        QTest::newRow("other testament, last")
            << K{Qt::Key_Backtab, Qt::Key_Right, Qt::Key_Tab, Qt::Key_End, Qt::Key_Return} << 66;
        // Three presses of Down reach row 2, or book 3. Tab moves to the button, and Space presses
        // it.
        QTest::newRow("tab to Выбрать and space")
            << K{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Tab, Qt::Key_Space} << 3;
    }
    void keyboardAlone() {
        QFETCH(QList<int>, keys);
        QFETCH(int, book);
        int chosen = 0;
        const ModalRun run = RunModal(
            dialog,
            [&] {
                // Nothing is checked between the keys, so a wrong focus or highlight on the way
                // shows only in the final book or in the result.
                for (int key : keys)
                    PressKey(key);
            },
            [&] { return ExecSelectBook(chosen, owner.get()); });
        VERIFY_MODAL_RUN(run);
        QVERIFY(run.result);
        QCOMPARE(chosen, book);
    }

    // Typing over the books named as a text in another script names them:
    // letter case and diacritics do not matter, the first book whose name
    // starts so is highlighted and Enter confirms it.
    void typingABooksOwnNameHighlightsIt_data() {
        QTest::addColumn<QStringList>("names"); // Genesis, Exodus, Leviticus, Numbers
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("book");
        const QStringList greek = {QStringLiteral("Γένεσις"), QStringLiteral("Ἔξοδος"),
                                   QStringLiteral("Λευϊτικόν"), QStringLiteral("Ἀριθμοί")};
        const QStringList hebrew = {QStringLiteral("בראשית"), QStringLiteral("שמות"), QStringLiteral("ויקרא"),
                                    QStringLiteral("במדבר")};
        // Ἔ loses its breathing and accent and is compared as ε, so the typed letters match the
        // start of the second name.
        QTest::newRow("Greek without its breathing and accent") << greek << QStringLiteral("εξ") << 2;
        QTest::newRow("Greek in capitals") << greek << QStringLiteral("ΓΕΝ") << 1;
        QTest::newRow("Greek without its dialytika") << greek << QStringLiteral("λευι") << 3;
        QTest::newRow("Greek with its breathing") << greek << QStringLiteral("ἀρ") << 4;
        // The points are dropped from the typed text, leaving two letters. They start the fourth
        // name but not the first, which shares only the first letter.
        QTest::newRow("Hebrew with points over a name without") << hebrew << QStringLiteral("בְּמִ") << 4;
        QTest::newRow("Hebrew, the start of two names") << hebrew << QStringLiteral("ב") << 1;
        // No name starts with this letter twice, so the repeat moves on from book 1 to the next
        // name that starts with it, book 4.
        QTest::newRow("the same letter again: the next book it starts")
            << hebrew << QStringLiteral("בב") << 4;
    }
    void typingABooksOwnNameHighlightsIt() {
        QFETCH(QStringList, names);
        QFETCH(QString, typed);
        QFETCH(int, book);
        // Supplies the given names for books 1 to 4 and a numbered filler for the rest, so book 5
        // becomes "Книга 5". The fillers start with a Cyrillic letter and cannot match the Greek
        // or Hebrew typed here. The lambda refers to names, which outlives the modal run.
        const auto name = [&names](int n) {
            return n <= names.size() ? names[n - 1] : QStringLiteral("Книга %1").arg(n);
        };
        int chosen = 0;
        const ModalRun run = RunModal(
            dialog,
            [&] {
                TypeText(typed);
                PressKey(Qt::Key_Return);
            },
            [&] { return ExecSelectBook(chosen, owner.get(), name); });
        VERIFY_MODAL_RUN(run);
        QVERIFY(run.result);
        QCOMPARE(chosen, book);
    }

    void tabOrderFollowsTheLayout() {
        const ModalRun run = RunModal(
            dialog,
            [&] {
                // A highlighted row is needed first. Without one bSelect is disabled, and Tab
                // passes over disabled widgets, so the focus would skip it.
                ClickRow(dialog->Books, 0);
                QCOMPARE(QApplication::focusWidget(), dialog->Books);
                PressKey(Qt::Key_Tab);
                QCOMPARE(QApplication::focusWidget(), dialog->bSelect);
                PressKey(Qt::Key_Tab);
                QCOMPARE(QApplication::focusWidget(), dialog->bCancel);
                // Space presses the focused cancel button, so the run must end without a confirmed
                // choice.
                PressKey(Qt::Key_Space);
            },
            [&] {
                int book = 0;
                return ExecSelectBook(book, owner.get());
            });
        VERIFY_MODAL_RUN(run);
        QVERIFY(!run.result);
    }

private:
    // Owns the window and, through Qt's parent and child ownership, the dialog. The pointer below
    // only watches the dialog and must not delete it.
    std::unique_ptr<QWidget> owner;
    QPointer<TfSelectBook> dialog;
    QStringList failures;
};

// Creates the application object and runs the slots of the class. The moc output is included after
// it because a class with Q_OBJECT is declared in this .cpp and not in a header.
QTEST_MAIN(TestSelectBook)
#include "tst_selbook.moc"
