// The commands of the reading window, run from its real buttons, its keys
// (with the Latin and the Russian layout) and its verse menu: choosing a book,
// going to a chapter, reading on across books, copying verses, the About
// box, and moving the bar to another edge.
#include "commands/CommandTable.h"
#include "dialogs/About.h"
#include "dialogs/GotoChapter.h"
#include "dialogs/SelectBook.h"
#include "modal_script.h"
#include "reader_fixture.h"
#include "reader_window.h"
#include "session/TextSize.h"
#include "support/Guard.h"
#include "widgets/DockPanel.h"
#include "widgets/SpeedBar.h"
#include "widgets/SpinEdit.h"
#include "widgets/VerseList.h"
#include "windows/Lumeria.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <map>
#include <memory>
#include <tuple>

using namespace lumeria;
using namespace lumeria::app;
using namespace lumeria::test;

// Drives a real reading window with mouse and key events and checks the place it shows, its verse
// texts, the clipboard and the errors it reports. Open writes the wanted book and chapter to the
// settings before showing the window, so a test starts from a known place. A command that opens a
// dialog blocks until the dialog closes, so RunModal takes both the steps to do inside the dialog
// and the action that opens it; OnNextMenu does the like for menus and has to be called before the
// menu opens. Errors go to a shared list that init empties before each test, and most tests end by
// checking that it stayed empty.
class TestCommands : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDir> dir;
    // The folder a window reads when Open is given no other. Its chapter counts are small and not
    // the real ones, which the expected captions reflect.
    QString books;
    QString wholeBooks; // books with their real chapter counts, for reading on
    // The messages given to the error presenter since the current test began.
    QStringList shown;

    // The settings file has to be written first, since the window takes its opening place from it.
    // An empty folder means `books`. The caller owns the window, which closes when the test's
    // variable goes out of scope.
    std::unique_ptr<TfLumeria> Open(int book, int chapter, const QString& folder = QString()) {
        WriteSettingsFile(QStringLiteral("[General]\nBook=%1\nChapter=%2\n").arg(book).arg(chapter).toUtf8());
        return ShowReader(folder.isEmpty() ? books : folder);
    }
    // Ctrl+<Cyrillic letter> as the Russian layout gives it: the letter's key
    // and text, and the platform's key of the Latin letter on the same key
    // (0: none, as where the native key is the layout's own letter).
    static void RussianKey(QWidget* to, QChar letter, Qt::KeyboardModifiers modifiers, quint32 native) {
        // For a letter outside Latin, Qt's key code is the code of the capital letter, so "л" is
        // sent with the key of "Л" while the text stays as typed.
        const int key = letter.toUpper().unicode();
        // The arguments after the modifiers are the native scan code, the native virtual key and
        // the native modifiers; only the virtual key matters here. sendEvent hands the event
        // straight to the widget, past the shortcut lookup a key from the platform goes through,
        // so the command has to be found from the event itself.
        QKeyEvent press(QEvent::KeyPress, key, modifiers, 0, native, 0, QString(letter));
        QApplication::sendEvent(to, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, 0, native, 0, QString(letter));
        QApplication::sendEvent(to, &release);
    }
    // The menu that comes up next, with every action on it given to `seen`,
    // closed or with its action `choose` triggered.
    static void OnNextMenu(QObject* context, QList<QAction*>* seen, const QString& choose = QString()) {
        // Opening a menu holds up the caller in the menu's own event loop, so the work is queued
        // beforehand and runs inside that loop. The lambda copies the pointer `seen`, so the
        // caller's list must live until the menu has closed. With no popup on show the list stays
        // empty, which callers can check.
        QTimer::singleShot(0, context, [=] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr)
                return;
            // The whole menu is gathered before anything is chosen, because choosing an action
            // ends the function.
            for (QAction* a : menu->actions())
                if (!a->isSeparator())
                    *seen << a;
            for (QAction* a : menu->actions())
                if (!choose.isEmpty() && a->text() == choose) {
                    // Return triggers the active action, as it would for a user at the keyboard,
                    // and also closes the menu.
                    menu->setActiveAction(a);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
            // Without this the menu's loop would go on and the test would never get control back.
            menu->close();
        });
    }
    // Adds the rows to the selection in the order given and keeps what was selected before. Going
    // through the selection model leaves the current verse where it is, which a click would not.
    static void Select(TfLumeria& w, std::initializer_list<int> rows) {
        for (int row : rows)
            Parts(w).ListBox()->selectionModel()->select(Parts(w).ListBox()->model()->index(row, 0),
                                                         QItemSelectionModel::Select);
    }

private slots:
    void initTestCase() {
        dir = std::make_unique<TempDir>();
        RedirectSettings(QString::fromStdString((dir->Path() / "settings").string()));
        books = QString::fromStdString((dir->Path() / "Books").string());
        // Verse texts state their own place, such as "Быт 1:1", so a test can tell from the first
        // row which chapter is on show. The books between these numbers have no file; one test
        // needs Book2 to be absent.
        dir->Write("Books/Book1.boo", BookBytes(Chapters("Быт", 3, 4)));
        dir->Write("Books/Book19.boo", BookBytes(Chapters("Пс", 30, 3)));
        dir->Write("Books/Book40.boo", BookBytes(Chapters("Мф", 5, 4)));
        // John 1: verses that wrap to more lines when the list gets narrower.
        dir->Write("Books/Book43.boo",
                   BookBytes({{LongVerse(70, 1), "Коротко.", LongVerse(30, 2), LongVerse(140, 3),
                               LongVerse(12, 4), LongVerse(90, 5), LongVerse(55, 6), LongVerse(120, 7),
                               LongVerse(80, 8), LongVerse(100, 9), LongVerse(60, 10)},
                              {"Ин 2:1", "Ин 2:2"}}));
        // The per cent signs would be damaged if a verse were ever used as a format string on its
        // way to the clipboard.
        dir->Write("Books/Book66.boo", BookBytes({{"Откр 1:1 с 100% уверенностью, %s и %d", "Откр 1:2"}}));
        // Books on both sides of the testaments' seam and at the two ends.
        wholeBooks = QString::fromStdString((dir->Path() / "Whole").string());
        // Books 3 to 38 and 41 to 65 are left out, so reading on has to jump over gaps. The
        // chapters add up to 50 + 40 + 4 + 28 + 22 = 144, with two verses in each.
        for (const auto& [book, tag, chapters] :
             {std::tuple{1, "Быт", 50}, std::tuple{2, "Исх", 40}, std::tuple{39, "Мал", 4},
              std::tuple{40, "Мф", 28}, std::tuple{66, "Откр", 22}})
            dir->Write("Whole/Book" + std::to_string(book) + ".boo", BookBytes(Chapters(tag, chapters, 2)));
        app::SetErrorPresenter([this](const QString& text) { shown << text; });
    }
    void cleanupTestCase() {
        // The presenter holds a pointer to this object, so the default is put back before the test
        // object goes.
        app::SetErrorPresenter({});
        dir.reset();
    }
    void init() { shown.clear(); }

    void bookCommandOpensTheChosenBook() {
        // Starting at chapter 3 makes the later check for chapter 1 mean something: a newly chosen
        // book has to open at its beginning, not at the old chapter number.
        auto w = Open(1, 3);
        // Fetched before the command runs so that the steps can refer to its widgets. This works
        // because the command shows this same dialog and does not make its own.
        TfSelectBook* dialog = SelectBookDialog(w.get());
        const ModalRun run = RunModal(
            dialog,
            [&] {
                QTest::mouseClick(dialog->NewTestament, Qt::LeftButton);
                // The list holds the whole New Testament whether or not a file exists for each
                // book; its first row is book 40.
                QCOMPARE(dialog->Books->count(), 27);
                QTest::mouseClick(dialog->Books->viewport(), Qt::LeftButton, {},
                                  dialog->Books->visualItemRect(dialog->Books->item(0)).center());
                QTest::keyClick(dialog->Books, Qt::Key_Return);
            },
            [&] {
                // This click does not return until the dialog has closed, so the steps above are
                // carried out while it is still in progress.
                QTest::mouseClick(Parts(*w).bSelectBook(), Qt::LeftButton);
                return true;
            });
        VERIFY_MODAL_RUN(run);
        QCOMPARE(w->CurBook(), 40);
        QCOMPARE(w->CurChapter(), 1);
        // Five chapters is the count in the test's file, which shows that the caption follows the
        // file and not a fixed table.
        QCOMPARE(Parts(*w).StatusPanel1()->text(), QStringLiteral("От Матфея (5 гл.)"));
        QCOMPARE(Parts(*w).StatusPanel0()->text(), QStringLiteral("Глава 1"));
        QCOMPARE(Parts(*w).ListBox()->Text(0), QStringLiteral("Мф 1:1"));

        // Cancelled, the book on show stays; the dialog kept its testament and row.
        const ModalRun cancelled = RunModal(
            dialog,
            [&] {
                QVERIFY(dialog->NewTestament->isChecked());
                // Row 0 is the book chosen a moment ago, so the dialog was reused and not built
                // afresh.
                QCOMPARE(dialog->Books->currentRow(), 0);
                QTest::keyClick(dialog->Books, Qt::Key_Escape);
            },
            [&] {
                QTest::mouseClick(Parts(*w).bSelectBook(), Qt::LeftButton);
                return true;
            });
        VERIFY_MODAL_RUN(cancelled);
        QCOMPARE(w->CurBook(), 40);
        QVERIFY(shown.isEmpty());
    }

    void bookCommandReportsAMissingBookAndKeepsTheOneOnShow() {
        auto w = Open(19, 23);
        TfSelectBook* dialog = SelectBookDialog(w.get());
        const ModalRun run = RunModal(
            dialog,
            [&] {
                QTest::mouseClick(dialog->OldTestament, Qt::LeftButton);
                // Rows count from 0, so row 1 of the Old Testament is book 2.
                dialog->Books->setCurrentRow(1); // Исход: no file
                QTest::mouseClick(dialog->bSelect, Qt::LeftButton);
            },
            [&] {
                QTest::mouseClick(Parts(*w).bSelectBook(), Qt::LeftButton);
                return true;
            });
        VERIFY_MODAL_RUN(run);
        // Exactly one message is expected, with the full path and a closing full stop.
        QCOMPARE(shown, QStringList{"Cannot open file " + books + "/Book2.boo."});
        QCOMPARE(w->CurBook(), 19);
        QCOMPARE(w->CurChapter(), 23);
        QCOMPARE(Parts(*w).StatusPanel1()->text(), QStringLiteral("Псалтирь (30 гл.)"));
        // Stepping on from 23 to 24 shows that the Psalter is still loaded and readable after the
        // failed opening, beyond its caption being right.
        QTest::mouseClick(Parts(*w).bNextChapter(), Qt::LeftButton);
        QCOMPARE(Parts(*w).ListBox()->Text(0), QStringLiteral("Пс 24:1"));
    }

    // The Psalter in the test data has 30 chapters and the window opens at 23. The button brings
    // 500 down to 30, while Enter refuses a number out of range, so the chapter stays 23.
    void gotoCommandShowsTheChosenChapter_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key"); // 0: click "Перейти"
        QTest::addColumn<int>("chapter");
        QTest::newRow("7 and Enter") << "7" << int(Qt::Key_Return) << 7;
        QTest::newRow("30 and the button") << "30" << 0 << 30;
        QTest::newRow("500 and the button clamps") << "500" << 0 << 30;
        QTest::newRow("500 and Enter is ignored") << "500" << int(Qt::Key_Return) << 23;
        QTest::newRow("0 and Enter is ignored") << "0" << int(Qt::Key_Return) << 23;
        QTest::newRow("cleared field reads as 1") << "" << 0 << 1;
    }
    void gotoCommandShowsTheChosenChapter() {
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(int, chapter);
        auto w = Open(19, 23);
        TfGotoChapter* dialog = GotoChapterDialog(w.get());
        const ModalRun run = RunModal(
            dialog,
            [&] {
                // The field opens with the present chapter fully selected, so typing replaces it.
                QCOMPARE(dialog->ChapterNo->text(), QStringLiteral("23"));
                QCOMPARE(dialog->ChapterNo->selectedText(), QStringLiteral("23"));
                QCOMPARE(dialog->ChapterNo->MaxValue(), 30);
                // Removes the selected "23". For the row that types nothing, this is what leaves
                // the field empty when the button is clicked.
                QTest::keyClick(dialog->ChapterNo, Qt::Key_Backspace);
                TypeText(typed);
                if (key)
                    QTest::keyClick(dialog->ChapterNo, static_cast<Qt::Key>(key));
                else
                    QTest::mouseClick(dialog->bOk, Qt::LeftButton);
            },
            [&] {
                QTest::mouseClick(Parts(*w).bGotoChapter(), Qt::LeftButton);
                return true;
            });
        VERIFY_MODAL_RUN(run);
        QCOMPARE(w->CurChapter(), chapter);
        // In the Psalter the panel says "Псалом" where other books have "Глава".
        QCOMPARE(Parts(*w).StatusPanel0()->text(), QStringLiteral("Псалом %1").arg(chapter));
        QCOMPARE(Parts(*w).ListBox()->Text(0), QStringLiteral("Пс %1:1").arg(chapter));
    }

    // Rows count from 0 and verses from 1, so rows 0 and 2 give references 2:1 and 2:3. Rows
    // picked as 3, 1, 0 are still expected in verse order: 1, 2, 4.
    void copyPlacesTheSelectedVersesWithTheirReferences_data() {
        QTest::addColumn<int>("book");
        QTest::addColumn<int>("chapter");
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none keeps the clipboard") << 40 << 2 << QList<int>{} << QStringLiteral("left over");
        QTest::newRow("two of Matthew 2")
            << 40 << 2 << QList<int>{0, 2} << "[От Матфея 2:1] Мф 2:1\r\n[От Матфея 2:3] Мф 2:3\r\n";
        QTest::newRow("separate runs, selected out of order")
            << 40 << 3 << QList<int>{3, 1, 0}
            << "[От Матфея 3:1] Мф 3:1\r\n[От Матфея 3:2] Мф 3:2\r\n"
               "[От Матфея 3:4] Мф 3:4\r\n";
        QTest::newRow("the Psalter by its book name")
            << 19 << 22 << QList<int>{0} << "[Псалтирь 22:1] Пс 22:1\r\n";
        QTest::newRow("whole chapter") << 19 << 30 << QList<int>{0, 1, 2}
                                       << "[Псалтирь 30:1] Пс 30:1\r\n[Псалтирь 30:2] Пс 30:2\r\n"
                                          "[Псалтирь 30:3] Пс 30:3\r\n";
        QTest::newRow("percent signs copied unchanged")
            << 66 << 1 << QList<int>{0} << "[Откровение 1:1] Откр 1:1 с 100% уверенностью, %s и %d\r\n";
    }
    void copyPlacesTheSelectedVersesWithTheirReferences() {
        QFETCH(int, book);
        QFETCH(int, chapter);
        QFETCH(QList<int>, rows);
        QFETCH(QString, expected);
        // A known text is placed first, so that a copy that does nothing can be told from one that
        // empties the clipboard.
        QGuiApplication::clipboard()->setText(QStringLiteral("left over"));
        auto w = Open(book, chapter);
        for (int row : rows)
            Select(*w, {row});
        QTest::mouseClick(Parts(*w).bClipboard(), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);
        // The copy keys in the list copy the same text, references and all
        // (with nothing selected they take the current verse:
        // copyWithNothingSelected).
        QGuiApplication::clipboard()->setText(QStringLiteral("left over"));
        // The list's own copy key would otherwise give bare verse texts; the expected text has the
        // references, so the window's command must take the key.
        QTest::keySequence(Parts(*w).ListBox(), QKeySequence::Copy);
        if (!rows.isEmpty())
            QCOMPARE(QGuiApplication::clipboard()->text(), expected);
        // Copying changes neither the selection nor the place.
        QCOMPARE(static_cast<int>(Parts(*w).ListBox()->SelectedRows().size()), static_cast<int>(rows.size()));
        QCOMPARE(w->CurChapter(), chapter);
        QVERIFY(shown.isEmpty());
    }

    // One verse is selected beforehand to show that the select-all keys widen an existing
    // selection to all four rows, and that the copy then uses the new selection.
    void selectAllKeysThenCopyKeysCopyTheWholeChapter() {
        auto w = Open(40, 4);
        Select(*w, {1});
        Parts(*w).ListBox()->setFocus();
        QTest::keySequence(Parts(*w).ListBox(), QKeySequence::SelectAll);
        QCOMPARE(Parts(*w).ListBox()->SelectedRows(), (std::vector<int>{0, 1, 2, 3}));
        QGuiApplication::clipboard()->setText(QStringLiteral("left over"));
        QTest::keySequence(Parts(*w).ListBox(), QKeySequence::Copy);
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("[От Матфея 4:1] Мф 4:1\r\n[От Матфея 4:2] Мф 4:2\r\n"
                                "[От Матфея 4:3] Мф 4:3\r\n[От Матфея 4:4] Мф 4:4\r\n"));
        QVERIFY(shown.isEmpty());
    }

    void aboutCommandOpensTheAboutBox() {
        auto w = Open(1, 1);
        TfAbout* about = AboutDialog();
        const ModalRun run = RunModal(
            about,
            [&] {
                QVERIFY(about->isVisible());
                // Keys go to whatever has the focus, as a user's would. Esc must have no effect
                // here; Return is what closes the box and lets the command finish.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                QVERIFY2(about->isVisible(), "Esc leaves the About box open");
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            },
            [&] {
                QTest::mouseClick(Parts(*w).SpeedItem1(), Qt::LeftButton);
                return true;
            });
        VERIFY_MODAL_RUN(run);
        QVERIFY(!about->isVisible());
    }

    // The button steps by itself while held. The steps go 5, 4, 3, 2, 1 and must end there without
    // an error, even though the mouse button is still down.
    void holdingPreviousStepsBackToTheFirstChapterAndStops() {
        auto w = Open(19, 5);
        QWindow* window = w->windowHandle();
        // The events are sent to the native window, so the centre of the button is converted to
        // the window's coordinates.
        const QPoint centre =
            Parts(*w).bPrevChapter()->mapTo(w.get(), Parts(*w).bPrevChapter()->rect().center());
        QCursor::setPos(window->mapToGlobal(centre));
        QCoreApplication::processEvents();
        QTest::mousePress(window, Qt::LeftButton, {}, centre);
        QTest::qWait(300);
        // After 300 ms nothing may have moved yet: neither the press nor the repeat has taken a
        // step.
        QCOMPARE(w->CurChapter(), 5);
        // Waits for the condition, for at most three seconds, so the test does not depend on the
        // exact pace of the repeat.
        QVERIFY(QTest::qWaitFor([&] { return w->CurChapter() == 1; }, 3000));
        QVERIFY(!Parts(*w).bPrevChapter()->isEnabled());
        QVERIFY(!Parts(*w).bFirstChapter()->isEnabled());
        // Keeps holding at chapter 1 long enough to notice a step too many. The release that
        // follows must not count as a click either.
        QTest::qWait(300);
        QTest::mouseRelease(window, Qt::LeftButton, {}, centre);
        QCOMPARE(w->CurChapter(), 1);
        QCOMPARE(Parts(*w).StatusPanel0()->text(), QStringLiteral("Псалом 1"));
        QCOMPARE(Parts(*w).ListBox()->Text(0), QStringLiteral("Пс 1:1"));
        QVERIFY(shown.isEmpty());
    }

    // Two quick clicks count as one step, so 5 becomes 6 and not 7.
    void doubleClickOnNextAdvancesOneChapter() {
        auto w = Open(19, 5);
        QWindow* window = w->windowHandle();
        const QPoint centre =
            Parts(*w).bNextChapter()->mapTo(w.get(), Parts(*w).bNextChapter()->rect().center());
        QCursor::setPos(window->mapToGlobal(centre));
        QCoreApplication::processEvents();
        QTest::mouseDClick(window, Qt::LeftButton, {}, centre);
        QTest::qWait(700); // no repeat either
        QCOMPARE(w->CurChapter(), 6);
    }

    // Every key of the table gives its command over the verse list, with the
    // Latin layout and, for a Ctrl+letter, with the Russian one: the key of
    // the Latin letter told by the platform, or only the Cyrillic letter.
    void keysGiveTheirCommands_data() {
        QTest::addColumn<QString>("keys");  // portable text
        QTest::addColumn<QChar>("russian"); // the letter of the Russian layout; none: the keys as they are
        QTest::addColumn<bool>("nativeLatin");
        QTest::addColumn<int>("tag");
        // Only the first character of `russian` is used. nullptr marks keys that are the same in
        // both layouts; these get one data row, while a key with a Russian letter gets three. The
        // capital letters belong to the keys with Shift.
        const struct {
            const char* keys;
            int tag;
            const char16_t* russian;
        } table[] = {
            {"Ctrl+K", cmSelectBook, u"л"},
            {"Ctrl+Home", cmFirstChapter, nullptr},
            {"Ctrl+PgUp", cmReadBack, nullptr},
            {"Ctrl+G", cmGotoChapter, u"п"},
            {"Ctrl+PgDown", cmReadOn, nullptr},
            {"Ctrl+End", cmLastChapter, nullptr},
            {"Ctrl+C", cmClipboard, u"с"},
            {"F1", cmAbout, nullptr},
            {"Ctrl+F", cmSearch, u"а"},
            {"Ctrl+T", cmTexts, u"е"},
            {"Ctrl+B", cmBookmarks, u"и"},
            {"Ctrl+D", cmAddBookmark, u"в"},
            {"Ctrl+Shift+D", cmAddBookmarkAsk, u"В"},
            {"Alt+Left", cmHistoryBack, nullptr},
            {"Alt+Right", cmHistoryForward, nullptr},
            {"Ctrl+O", cmImportText, u"щ"},
            {"Ctrl+P", cmPrint, u"з"},
            {"Ctrl+Shift+S", cmSavePdf, u"Ы"},
            {"Ctrl+=", cmTextLarger, nullptr},
            {"Ctrl++", cmTextLarger, nullptr},
            {"Ctrl+Shift+=", cmTextLarger, nullptr},
            {"Ctrl+-", cmTextSmaller, nullptr},
            {"Ctrl+0", cmTextNormal, nullptr},
            {"Ctrl+I", cmShowInterlinear, u"ш"},
            {"F10", cmVerseMenu, nullptr},
            {"Shift+F10", cmVerseMenu, nullptr},
        };
        for (const auto& row : table) {
            QTest::newRow(row.keys) << QString::fromLatin1(row.keys) << QChar() << false << row.tag;
            if (row.russian == nullptr)
                continue;
            const QChar letter(row.russian[0]);
            QTest::addRow("%s, Russian layout", row.keys)
                << QString::fromLatin1(row.keys) << letter << true << row.tag;
            // Zero for the native key leaves the Cyrillic letter as the only clue to the command.
            QTest::addRow("%s, Russian layout, no Latin key", row.keys)
                << QString::fromLatin1(row.keys) << letter << false << row.tag;
        }
    }
    void keysGiveTheirCommands() {
        QFETCH(QString, keys);
        QFETCH(QChar, russian);
        QFETCH(bool, nativeLatin);
        QFETCH(int, tag);
        auto w = Open(19, 15);
        // Gives the copy command a verse to work on; with no errors allowed at the end, the
        // commands need a sensible starting state.
        Select(*w, {1});
        Parts(*w).ListBox()->setFocus();
        // Watches every action of the window, not only the expected one, so that a key bound to
        // two commands shows up. The spies are held by pointer because a QSignalSpy cannot be
        // copied.
        std::map<int, std::unique_ptr<QSignalSpy>> spies;
        for (QAction* a : w->Commands()->Actions())
            spies[TCommandTable::TagOf(a)] = std::make_unique<QSignalSpy>(a, &QAction::triggered);
        // Whatever the command opens is closed again: dialogs, menus, windows.
        QTimer closer;
        // A command may open a dialog or menu and not return until it closes. The timer also fires
        // inside that nested event loop, and keeps firing in case closing one thing brings up
        // another.
        connect(&closer, &QTimer::timeout, this, [] {
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        closer.start(20);
        const QKeySequence sequence(keys, QKeySequence::PortableText);
        if (russian.isNull()) {
            QTest::keySequence(Parts(*w).ListBox(), sequence);
        } else {
            const QKeyCombination combination = sequence[0];
            // Turns Qt's key into the code of the Latin capital: for Ctrl+K the distance from A is
            // 10, and 'A' + 10 is 'K'.
            const quint32 native = nativeLatin ? quint32(combination.key() - Qt::Key_A + 'A') : 0;
            RussianKey(Parts(*w).ListBox(), russian, combination.keyboardModifiers(), native);
        }
        closer.stop();
        // The expected command has to run exactly once and the others not at all.
        for (const auto& [other, spy] : spies)
            QCOMPARE(spy->count(), other == tag ? 1 : 0);
        // The chapter keys over the list move the reading place, not the list's current verse.
        const std::map<int, int> chapters = {
            {cmFirstChapter, 1}, {cmLastChapter, 30}, {cmReadOn, 16}, {cmReadBack, 14}};
        if (chapters.count(tag) != 0)
            QCOMPARE(w->CurChapter(), chapters.at(tag));
        // The timer handles only popups and modal dialogs. Ordinary windows that a command opened
        // are closed here, so they do not take the focus in the next row.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != w.get() && top->isVisible())
                top->close();
        // The size is kept in the settings: the next window has the list's own.
        w->TextSize()->SetSize(0);
        QVERIFY(shown.isEmpty());
    }

    // The verse list keeps its own keys: without Ctrl they move in the
    // chapter on show and select in it, never to another chapter.
    void theListKeepsItsOwnKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("selected");
        QTest::newRow("Down") << int(Qt::Key_Down) << 0 << 2 << 1;
        QTest::newRow("End") << int(Qt::Key_End) << 0 << 2 << 1;
        QTest::newRow("Home") << int(Qt::Key_Home) << 0 << 0 << 1;
        QTest::newRow("PgDown") << int(Qt::Key_PageDown) << 0 << 2 << 1;
        QTest::newRow("PgUp") << int(Qt::Key_PageUp) << 0 << 0 << 1;
        // Extends from row 1 to row 2, giving two selected rows.
        QTest::newRow("Shift+End") << int(Qt::Key_End) << int(Qt::ShiftModifier) << 2 << 2;
        // Selecting everything leaves the current verse at row 1.
        QTest::newRow("Ctrl+A") << int(Qt::Key_A) << int(Qt::ControlModifier) << 1 << 3;
    }
    void theListKeepsItsOwnKeys() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, current);
        QFETCH(int, selected);
        auto w = Open(19, 15);
        TVerseList* list = Parts(*w).ListBox();
        list->setFocus();
        // Makes the row current and also selects it, which gives Shift+End its starting point.
        list->setCurrentIndex(list->model()->index(1, 0));
        QTest::keyClick(list, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(w->CurChapter(), 15);
        QCOMPARE(list->currentIndex().row(), current);
        QCOMPARE(static_cast<int>(list->SelectedRows().size()), selected);
    }

    // Ctrl+PgDown and Ctrl+PgUp read on across books; the link under a book's
    // last chapter does the same with a click; the next and previous buttons
    // stop at a book's ends as they always did.
    void readingOnCrossesIntoTheNextBook_data() {
        QTest::addColumn<int>("book");
        QTest::addColumn<int>("chapter");
        QTest::addColumn<int>("how"); // 1: Ctrl+PgDown, -1: Ctrl+PgUp, 0: the link
        QTest::addColumn<int>("toBook");
        QTest::addColumn<int>("toChapter");
        QTest::addColumn<QString>("footer"); // the link under the verses before
        QTest::newRow("Genesis 50 on into Exodus 1") << 1 << 50 << 1 << 2 << 1 << "Далее: Исход 1";
        QTest::newRow("Genesis 50 by the link") << 1 << 50 << 0 << 2 << 1 << "Далее: Исход 1";
        QTest::newRow("Exodus 1 back into Genesis 50") << 2 << 1 << -1 << 1 << 50 << "";
        QTest::newRow("Malachi 4 on into Matthew 1, over the missing books")
            << 39 << 4 << 1 << 40 << 1 << "Далее: От Матфея 1";
        QTest::newRow("Matthew 1 back into Malachi 4") << 40 << 1 << -1 << 39 << 4 << "";
        // From book 2 the next file is book 39, so the link has to name Malachi and not the book
        // numbered 3.
        QTest::newRow("Exodus 40 on over the missing books to Malachi 1")
            << 2 << 40 << 1 << 39 << 1 << "Далее: Малахия 1";
        QTest::newRow("within a book") << 40 << 5 << 1 << 40 << 6 << "";
        QTest::newRow("Revelation 22 is the end") << 66 << 22 << 1 << 66 << 22 << "";
        QTest::newRow("Genesis 1 is the start") << 1 << 1 << -1 << 1 << 1 << "";
    }
    void readingOnCrossesIntoTheNextBook() {
        QFETCH(int, book);
        QFETCH(int, chapter);
        QFETCH(int, how);
        QFETCH(int, toBook);
        QFETCH(int, toChapter);
        QFETCH(QString, footer);
        // `wholeBooks` is needed here: in the other folder Matthew would end at chapter 5.
        auto w = Open(book, chapter, wholeBooks);
        QCOMPARE(Parts(*w).ListBox()->FooterText(), footer);
        // An empty text has to hide the link, not leave a blank button under the verses.
        QCOMPARE(Parts(*w).ListBox()->FooterButton()->isVisible(), !footer.isEmpty());
        // The buttons keep to their book.
        const bool last = chapter == w->ChapterCount();
        QCOMPARE(Parts(*w).bNextChapter()->isEnabled(), !last);
        QCOMPARE(Parts(*w).bPrevChapter()->isEnabled(), chapter != 1);
        // At either end of a book the button is disabled, and a click on it must change nothing.
        // The last chapter is tried with the next button, the first with the previous one.
        if (last || chapter == 1) {
            QTest::mouseClick(last ? Parts(*w).bNextChapter() : Parts(*w).bPrevChapter(), Qt::LeftButton);
            QCOMPARE(w->CurBook(), book);
            QCOMPARE(w->CurChapter(), chapter);
        }
        // The link is clicked only in the row that has one; the sign of `how` picks the direction
        // of the key.
        if (how == 0)
            QTest::mouseClick(Parts(*w).ListBox()->FooterButton(), Qt::LeftButton);
        else
            QTest::keyClick(Parts(*w).ListBox(), how > 0 ? Qt::Key_PageDown : Qt::Key_PageUp,
                            Qt::ControlModifier);
        QCOMPARE(w->CurBook(), toBook);
        QCOMPARE(w->CurChapter(), toChapter);
        // The window's chapter count has to follow the move into another book, as the buttons and
        // the panel depend on it.
        QCOMPARE(w->ChapterCount(), w->Bible()->GetChapterCount(toBook));
        // Checks the verse text as well as the numbers, so a window that moved its counters
        // without loading the chapter would fail.
        QVERIFY(Parts(*w).ListBox()->Text(0).endsWith(QStringLiteral(" %1:1").arg(toChapter)));
        // The link is no verse: the list holds the chapter's verses only.
        QCOMPARE(Parts(*w).ListBox()->Count(), 2);
        // Unlike the buttons, these commands stay enabled at a book's ends and are disabled only
        // at Revelation 22 and Genesis 1.
        QCOMPARE(w->Commands()->Action(cmReadOn)->isEnabled(), !(toBook == 66 && toChapter == 22));
        QCOMPARE(w->Commands()->Action(cmReadBack)->isEnabled(), !(toBook == 1 && toChapter == 1));
        QVERIFY(shown.isEmpty());
    }

    void theWholeBibleReadsThroughByKeyWithoutADialog() {
        auto w = Open(1, 1, wholeBooks);
        int steps = 0;
        // The limit of 200 ends the loop if the key stops moving the place; 143 steps are enough.
        while (!(w->CurBook() == 66 && w->CurChapter() == 22) && steps < 200) {
            QTest::keyClick(Parts(*w).ListBox(), Qt::Key_PageDown, Qt::ControlModifier);
            ++steps;
            QVERIFY(QApplication::activeModalWidget() == nullptr);
        }
        // 144 chapters take 143 steps from the first to the last, so a chapter skipped or shown
        // twice changes the count.
        QCOMPARE(steps, 50 + 40 + 4 + 28 + 22 - 1);
        // And back again to the start.
        for (int i = 0; i < steps; ++i)
            QTest::keyClick(Parts(*w).ListBox(), Qt::Key_PageUp, Qt::ControlModifier);
        QCOMPARE(w->CurBook(), 1);
        QCOMPARE(w->CurChapter(), 1);
        QVERIFY(shown.isEmpty());
    }

    // With no verse selected the copy keys and the menu's copy take the
    // current verse; the toolbar's button leaves the clipboard as it was.
    void copyWithNothingSelected_data() {
        QTest::addColumn<int>("how"); // 0: the button, 1: Ctrl+C, 2: the menu
        QTest::addColumn<bool>("current");
        QTest::addColumn<QString>("expected");
        // Row 2 of the list, made current by the test, is verse 3.
        const QString verse = QStringLiteral("[От Матфея 2:3] Мф 2:3\r\n");
        QTest::newRow("button, a current verse") << 0 << true << QStringLiteral("left over");
        QTest::newRow("button, no current verse") << 0 << false << QStringLiteral("left over");
        QTest::newRow("copy keys, a current verse") << 1 << true << verse;
        QTest::newRow("copy keys, no current verse") << 1 << false << QStringLiteral("left over");
        QTest::newRow("menu, a current verse") << 2 << true << verse;
    }
    void copyWithNothingSelected() {
        QFETCH(int, how);
        QFETCH(bool, current);
        QFETCH(QString, expected);
        auto w = Open(40, 2);
        // The list takes its first verse as current when it gets the focus.
        Parts(*w).ListBox()->selectionModel()->setCurrentIndex(
            current ? Parts(*w).ListBox()->model()->index(2, 0) : QModelIndex(),
            QItemSelectionModel::NoUpdate);
        // NoUpdate moves the current verse without selecting it. This confirms that the test
        // really starts with nothing selected.
        QVERIFY(Parts(*w).ListBox()->SelectedRows().empty());
        QGuiApplication::clipboard()->setText(QStringLiteral("left over"));
        if (how == 0) {
            QTest::mouseClick(Parts(*w).bClipboard(), Qt::LeftButton);
        } else if (how == 1) {
            QTest::keySequence(Parts(*w).ListBox(), QKeySequence::Copy);
        } else {
            QList<QAction*> seen;
            // Has to come before F10, as the key press returns only after the menu has closed.
            OnNextMenu(this, &seen, QStringLiteral("Копировать"));
            QTest::keyClick(Parts(*w).ListBox(), Qt::Key_F10);
            // An empty list would mean that no menu came up and the clipboard was compared for
            // nothing.
            QVERIFY(!seen.isEmpty());
        }
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);
        // Falling back on the current verse must not select it.
        QVERIFY(Parts(*w).ListBox()->SelectedRows().empty());
        QVERIFY(shown.isEmpty());
    }

    // The verse list's one menu holds every command of the window, copy and
    // the bookmarks' among them, from the mouse, F10 and the menu key alike.
    void verseMenuListsEveryCommand_data() {
        QTest::addColumn<int>("how"); // 0: a right click, 1: F10, 2: the menu key's event
        QTest::newRow("right click") << 0;
        QTest::newRow("F10") << 1;
        QTest::newRow("menu key") << 2;
    }
    void verseMenuListsEveryCommand() {
        QFETCH(int, how);
        auto w = Open(40, 2);
        QList<QAction*> seen;
        OnNextMenu(this, &seen);
        const QPoint at = Parts(*w).ListBox()->visualRect(Parts(*w).ListBox()->model()->index(1, 0)).center();
        if (how == 0) {
            // Emits the signal that the list gives for a right click when its menu is handled by
            // others, so no real mouse press is needed.
            emit Parts(*w).ListBox()->customContextMenuRequested(at);
        } else if (how == 1) {
            QTest::keyClick(Parts(*w).ListBox(), Qt::Key_F10);
        } else {
            // Sent as an event with the keyboard as its reason, which is how Qt delivers the menu
            // key; it takes the position both in the list and on the screen.
            QContextMenuEvent event(QContextMenuEvent::Keyboard, at, Parts(*w).ListBox()->mapToGlobal(at));
            QApplication::sendEvent(Parts(*w).ListBox(), &event);
        }
        QSet<int> tags;
        for (QAction* a : seen)
            tags << TCommandTable::TagOf(a);
        QSet<int> expected;
        // The expected set comes from the command table, so a command added there must also appear
        // in the menu. The one exception is the command that opens this menu.
        for (QAction* a : w->Commands()->Actions())
            if (TCommandTable::TagOf(a) != cmVerseMenu)
                expected << TCommandTable::TagOf(a);
        QCOMPARE(tags, expected);
        // The sets above hide repeats; equal sizes show that no command is listed twice.
        QCOMPARE(seen.size(), expected.size());
        // Each entry names its keys; a switch of what is shown shows its
        // state instead.
        for (QAction* a : seen)
            QVERIFY2(!a->shortcut().isEmpty() || a->isCheckable() ||
                         a == w->Commands()->Action(cmPrevChapter) ||
                         a == w->Commands()->Action(cmNextChapter),
                     qPrintable(a->text()));
        QVERIFY(shown.isEmpty());
    }

    void barDraggedToTheLeftEdgeAndBack() {
        // This chapter has long verses, whose line count changes with the width of the list. With
        // short ones the docking would leave every height as it was.
        auto w = Open(43, 1);
        QWindow* window = w->windowHandle();
        const auto at = [&](QWidget* widget, QPoint p) { return widget->mapTo(w.get(), p); };
        // Moves the real cursor in eight even steps and lets events run after each, so the bar
        // sees a drag and not a jump. The last step, i = 8, lands exactly on `to`, where the
        // button is released.
        const auto drag = [&](QPoint from, QPoint to) {
            QCursor::setPos(window->mapToGlobal(from));
            QTest::mousePress(window, Qt::LeftButton, {}, from);
            for (int i = 1; i <= 8; ++i) {
                QCursor::setPos(window->mapToGlobal(from + (to - from) * i / 8));
                QCoreApplication::processEvents();
            }
            QTest::mouseRelease(window, Qt::LeftButton, {}, to);
        };
        // The height of every verse's text at the list's present width, the
        // height the list gives the verse and the height of its rectangle.
        struct Heights {
            // The three lists run in parallel, one entry for each verse. Equal lists mean that no
            // verse is cut off or given spare room.
            QList<int> wrapped, measured, drawn;
        };
        const auto heights = [&] {
            Heights h;
            for (int i = 0; i < Parts(*w).ListBox()->Count(); ++i) {
                h.wrapped << Parts(*w).ListBox()->WrappedHeight(Parts(*w).ListBox()->Text(i),
                                                                Parts(*w).ListBox()->TextWidth());
                h.measured << Parts(*w).ListBox()->MeasuredHeight(i);
                h.drawn
                    << Parts(*w).ListBox()->visualRect(Parts(*w).ListBox()->model()->index(i, 0)).height();
            }
            return h;
        };
        // Leaves row 3 at the top edge with rows 2 and 5 selected, so both a selection above the
        // visible part and one further down have to survive the move.
        const auto selectAndScroll = [&] {
            Select(*w, {2, 5});
            Parts(*w).ListBox()->scrollTo(Parts(*w).ListBox()->model()->index(3, 0),
                                          QAbstractItemView::PositionAtTop);
            QCOMPARE(Parts(*w).ListBox()->indexAt(QPoint(5, 0)).row(), 3);
        };
        const Heights before = heights();
        // Establishes that the heights agree before anything moves; otherwise a later mismatch
        // could not be put down to the docking.
        QCOMPARE(before.measured, before.wrapped);
        QCOMPARE(before.drawn, before.wrapped);
        // A selection and a scrolled place, both kept across the docking.
        selectAndScroll();
        // A selection and a scrolled place, both kept across the docking.
        Select(*w, {2, 5});
        Parts(*w).ListBox()->scrollTo(Parts(*w).ListBox()->model()->index(3, 0),
                                      QAbstractItemView::PositionAtTop);
        QCOMPARE(Parts(*w).ListBox()->indexAt(QPoint(5, 0)).row(), 3);

        // From the bar's empty surface, right of the last button, to the left triangle.
        drag(at(Parts(*w).SpeedBar(), QPoint(Parts(*w).SpeedBar()->width() - 20, 20)),
             at(Parts(*w).DockPanel(), QPoint(10, 240)));
        // The bar keeps its thickness of 45 when it turns: here that is its width, and at the top
        // edge its height.
        QCOMPARE(Parts(*w).SpeedBar()->width(), 45);
        QCOMPARE(Parts(*w).SpeedBar()->geometry().left(), 0);
        QVERIFY(Parts(*w).SpeedBar()->height() > Parts(*w).SpeedBar()->width());
        // QRect's right() is the last column inside the rectangle. A bar covering columns 0 to 44
        // gives 44, so the list has to start at 45, with neither gap nor overlap.
        QCOMPARE(Parts(*w).ListBox()->geometry().left(), Parts(*w).SpeedBar()->geometry().right() + 1);
        QCOMPARE(Parts(*w).ListBox()->geometry().right(), Parts(*w).DockPanel()->width() - 1);
        // Buttons run top to bottom in the same order.
        QVERIFY(Parts(*w).bSelectBook()->y() < Parts(*w).bFirstChapter()->y());
        QVERIFY(Parts(*w).bClipboard()->y() < Parts(*w).SpeedItem1()->y());
        // An equal x for the first and last button shows that they stand in a single column.
        QCOMPARE(Parts(*w).bSelectBook()->x(), Parts(*w).SpeedItem1()->x());
        // Docking is no resize of the window, and the chapter stays as it is,
        // but the list is narrower: every verse is wrapped again to its new
        // width (none is cut off), with the selection and the place kept.
        const Heights left = heights();
        // Guards the checks that follow: if no verse had wrapped differently, heights left over
        // from the wider list would pass unnoticed.
        QVERIFY2(left.wrapped != before.wrapped, "the narrower list wraps some verse to more lines");
        QCOMPARE(left.measured, left.wrapped);
        QCOMPARE(left.drawn, left.wrapped);
        QCOMPARE(Parts(*w).ListBox()->SelectedRows(), (std::vector<int>{2, 5}));
        QCOMPARE(Parts(*w).ListBox()->indexAt(QPoint(5, 0)).row(), 3);
        // Row 3 has to sit exactly at the top edge; the check before it would also pass with the
        // row partly scrolled away.
        QCOMPARE(Parts(*w).ListBox()->visualRect(Parts(*w).ListBox()->model()->index(3, 0)).top(), 0);
        QCOMPARE(w->CurChapter(), 1);
        // The buttons work from the side too.
        QTest::mouseClick(Parts(*w).bNextChapter(), Qt::LeftButton);
        QCOMPARE(w->CurChapter(), 2);
        QTest::mouseClick(Parts(*w).bPrevChapter(), Qt::LeftButton);
        QCOMPARE(w->CurChapter(), 1);
        // Going to chapter 2 and back showed other verses in between, so the selection and the
        // scrolled place are set again before the second drag.
        selectAndScroll();

        // From the bar's surface below the last button back to the top.
        drag(at(Parts(*w).SpeedBar(), QPoint(20, Parts(*w).SpeedBar()->height() - 20)),
             at(Parts(*w).DockPanel(), QPoint(320, 10)));
        QCOMPARE(Parts(*w).SpeedBar()->height(), 45);
        QCOMPARE(Parts(*w).SpeedBar()->geometry().top(), 0);
        // The list begins directly below the bar, whose rows run from 0 to 44.
        QCOMPARE(Parts(*w).ListBox()->geometry().top(), 45);
        const Heights back = heights();
        // The list has its first width again, so each verse must wrap as it did at the start.
        // Heights still kept from the narrow list would show up here or in the next two checks.
        QCOMPARE(back.wrapped, before.wrapped);
        QCOMPARE(back.measured, back.wrapped);
        QCOMPARE(back.drawn, back.wrapped);
        QCOMPARE(Parts(*w).ListBox()->SelectedRows(), (std::vector<int>{2, 5}));
        QCOMPARE(Parts(*w).ListBox()->indexAt(QPoint(5, 0)).row(), 3);
        QVERIFY(shown.isEmpty());
    }
};

// The class is declared in a source file, so the .moc file generated from it has to be included
// after the class for its slots to be found and run.
QTEST_MAIN(TestCommands)
#include "lumeria_access.h"
#include "tst_commands.moc"
