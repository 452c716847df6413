// The reading window's marks, offscreen: bookmarks added from the verse list
// and their marks, the bookmarks window (open, edit, remove, copy, filter,
// export and import), another copy's changes, the history back and forward,
// and the text size.
#include "dialogs/BookmarkDialog.h"
#include "marks/marks_store.h"
#include "reader_fixture.h"
#include "reader_window.h"
#include "session/MarksController.h"
#include "session/TextSize.h"
#include "support/Guard.h"
#include "widgets/SpeedBar.h"
#include "widgets/SpeedItem.h"
#include "widgets/VerseList.h"
#include "windows/BookmarksWindow.h"
#include "windows/Lumeria.h"
#include "windows/SearchWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>
#include <QWheelEvent>

#include <memory>

using namespace lumeria;
using namespace lumeria::app;
using namespace lumeria::test;

// Drives the reading window and its child windows with real key presses, mouse events and direct
// calls, then checks the widgets, the stored bookmarks and the settings file. init() gives each
// test empty settings and a new database path, and Open() builds a window and points its marks at
// that path before loading them. Errors raised under app::Guarded land in `shown`, so a test
// either expects one message there or ends by requiring the list to be empty. Tests about what
// outlives a window destroy the first one and call Open() again, which works because the path and
// the settings stay the same within one test. Rows count from 0 and verses from 1, so row 4 is
// verse 5.
class TestMarks : public QObject {
    Q_OBJECT

private:
    // Holds everything the tests write: the books, the redirected settings, the databases and the
    // exported files.
    TempDir dir;
    QString books;
    // Messages caught by the error presenter since init(). A test that provokes an error on
    // purpose checks and clears them if it goes on to require an empty list.
    QStringList shown;
    // Counts init() calls, so that the first test works in marks1, the second in marks2, and no
    // bookmark or history entry passes from one to the next.
    int run = 0;
    // Only a path: init() creates neither the file nor its folder, so a test that wants a file
    // there beforehand must make the folder itself.
    QString database;

    // A reading window on the test books, with a database of this test.
    std::unique_ptr<TfLumeria> Open() {
        // The path has to be set before OpenMarks(), which loads from it. Guarded turns a failure
        // to open into an entry in `shown` and still returns a usable window; the damaged database
        // test depends on that.
        auto w = ShowReader(books);
        w->Marks()->SetPath(database);
        app::Guarded([&] { w->OpenMarks(); });
        return w;
    }
    // Selects rows first to last, both included, and replaces any earlier selection. The current
    // row is moved first because setting it changes the selection too.
    static void Select(TfLumeria& w, int first, int last) {
        QAbstractItemModel* m = Parts(w).ListBox()->model();
        Parts(w).ListBox()->setCurrentIndex(m->index(first, 0));
        Parts(w).ListBox()->selectionModel()->select(QItemSelection(m->index(first, 0), m->index(last, 0)),
                                                     QItemSelectionModel::ClearAndSelect);
    }
    // Asks the store rather than a widget, so it shows what was really saved. Tests index the
    // result in the order the bookmarks were added.
    static std::vector<marks::TBookmark> Stored(TfLumeria& w) { return w.Marks()->Store().List(); }
    // Versification keeps the default of marks::TPlace, and the stored places compared with ==
    // must agree with that.
    static marks::TPlace Place(int book, int chapter, int first, int last) {
        marks::TPlace p;
        p.Book = book;
        p.Chapter = chapter;
        p.FirstVerse = first;
        p.LastVerse = last;
        return p;
    }
    // The tooltip shown when pointing at row `row` at x.
    static QString TipAt(TfLumeria& w, int row, int x) {
        // A tooltip left from an earlier call would be taken for this one's, so it is hidden and
        // waited for, up to 3 seconds. If it stays, the text returned matches nothing a test
        // expects, and the test fails with a readable reason.
        QToolTip::hideText();
        if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 3000))
            return QStringLiteral("the last tooltip stays up");
        const QRect r = Parts(w).ListBox()->visualRect(Parts(w).ListBox()->model()->index(row, 0));
        // x counts from the left edge of the row: 2 falls on the mark in the margin, half the
        // viewport's width falls on the verse text.
        const QPoint pos(r.left() + x, r.top() + 2);
        QHelpEvent help(QEvent::ToolTip, pos, Parts(w).ListBox()->viewport()->mapToGlobal(pos));
        // sendEvent delivers the event before it returns, so the tooltip can be looked at right
        // away, without waiting.
        QApplication::sendEvent(Parts(w).ListBox()->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }

private slots:
    void initTestCase() {
        // Must come before any window is made, or the tests would read and overwrite the settings
        // of whoever runs them. The next check stops the whole run if the settings path is not
        // inside the temporary folder.
        RedirectSettings(QString::fromStdString((dir.Path() / "config").string()));
        QVERIFY2(SettingsFile().startsWith(QString::fromStdString(dir.Str())), qPrintable(SettingsFile()));
        // Genesis gets 3 chapters of 150 verses, long enough to scroll and to jump to verse 100;
        // the Psalter below gets 5 chapters of 6. No other book exists, which is why a bookmark in
        // Exodus has no text to open.
        dir.Write("Books/Book1.boo", BookBytes(Chapters("Быт", 3, 150)));
        dir.Write("Books/Book19.boo", BookBytes(Chapters("Пс", 5, 6)));
        books = QString::fromStdString((dir.Path() / "Books").string());
    }
    void init() {
        shown.clear();
        app::SetErrorPresenter([this](const QString& text) { shown << text; });
        // Empty settings keep a text size or reading place stored by one test from shaping the
        // next.
        WriteSettingsFile({});
        database = QString::fromStdString(
            (dir.Path() / ("marks" + std::to_string(++run)) / "marks.sqlite").string());
    }
    // Takes away the presenter that captures this object, so no later error can reach it.
    void cleanup() { app::SetErrorPresenter({}); }

    void ctrlDAddsTheSelectedVersesAndMarksThem() {
        auto w = Open();
        // Rows 1 and 2 are verses 2 and 3, hence the single bookmark 1:2-3 and marks on those two
        // rows but not on their neighbours.
        Select(*w, 1, 2);
        QTest::keyClick(Parts(*w).ListBox(), Qt::Key_D, Qt::ControlModifier);
        auto list = Stored(*w);
        QCOMPARE(list.size(), std::size_t{1});
        QVERIFY(list[0].Place == Place(1, 1, 2, 3));
        QVERIFY(!Parts(*w).ListBox()->IsMarked(0));
        QVERIFY(Parts(*w).ListBox()->IsMarked(1));
        QVERIFY(Parts(*w).ListBox()->IsMarked(2));
        QVERIFY(!Parts(*w).ListBox()->IsMarked(3));
        // Pointing at the mark shows it; pointing at the text does not.
        QVERIFY2(TipAt(*w, 1, 2).startsWith(QStringLiteral("Бытие 1:2-3")), qPrintable(TipAt(*w, 1, 2)));
        QCOMPARE(TipAt(*w, 3, 2), QString());
        QCOMPARE(TipAt(*w, 1, Parts(*w).ListBox()->viewport()->width() / 2), QString());

        // Two runs of verses make two bookmarks.
        QAbstractItemModel* m = Parts(*w).ListBox()->model();
        // Rows 5 and 8 leave rows 6 and 7 unselected between them, so the key has to store verse 6
        // and verse 9 apart instead of one place 6-9.
        Select(*w, 5, 5);
        // Select without Clear keeps row 5 selected.
        Parts(*w).ListBox()->selectionModel()->select(m->index(8, 0), QItemSelectionModel::Select);
        QTest::keyClick(Parts(*w).ListBox(), Qt::Key_D, Qt::ControlModifier);
        list = Stored(*w);
        QCOMPARE(list.size(), std::size_t{3});
        QVERIFY(list[1].Place == Place(1, 1, 6, 6));
        QVERIFY(list[2].Place == Place(1, 1, 9, 9));

        // Marks belong to their chapter, and come back with it.
        w->ShowChapter(2);
        for (int row = 0; row < Parts(*w).ListBox()->Count(); ++row)
            QVERIFY(!Parts(*w).ListBox()->IsMarked(row));
        w->ShowChapter(1);
        QVERIFY(Parts(*w).ListBox()->IsMarked(5));
        QVERIFY(shown.isEmpty());
    }

    void contextMenuAsksForNoteAndLabels() {
        auto w = Open();
        w->Marks()->Add(Place(1, 1, 1, 1), QStringLiteral("старая"), {QStringLiteral("Изучение")});
        bool menuSeen = false, dialogSeen = false;
        // The menu and the dialog each run an event loop of their own and hold up the emit below
        // until they close. The timers must therefore be set beforehand: this one fires inside the
        // menu's loop, the inner one inside the dialog's.
        QTimer::singleShot(0, this, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // A failed QVERIFY in a lambda leaves only the lambda, so the two flags are checked
            // again after the menu has closed.
            QVERIFY(menu);
            menuSeen = menu->actions().value(0)->text() == QStringLiteral("Добавить закладку…");
            QTimer::singleShot(0, this, [&] {
                auto* d = qobject_cast<app::TBookmarkDialog*>(QApplication::activeModalWidget());
                QVERIFY(d);
                dialogSeen = d->Place->text() == QStringLiteral("Бытие 1:4");
                // A comma, quotes, a line break and a character outside the basic plane must all
                // come back from the store unchanged.
                d->Note->setPlainText(QStringLiteral("Заметка, \"с кавычками\"\nи строкой 🙏"));
                d->Labels->setText(QStringLiteral("Молитва, Изучение,"));
                d->accept();
            });
            menu->setActiveAction(menu->actions().value(0));
            QTest::keyClick(menu, Qt::Key_Return);
        });
        // Row 3 is verse 4. Nothing was selected beforehand, so the place in the dialog comes from
        // the row pointed at.
        const QRect r = Parts(*w).ListBox()->visualRect(Parts(*w).ListBox()->model()->index(3, 0));
        emit Parts(*w).ListBox()->customContextMenuRequested(r.center());
        QVERIFY(menuSeen);
        QVERIFY(dialogSeen);
        const auto list = Stored(*w);
        QCOMPARE(list.size(), std::size_t{2});
        QCOMPARE(QString::fromStdString(list[1].Note),
                 QStringLiteral("Заметка, \"с кавычками\"\nи строкой 🙏"));
        // Typed as "Молитва, Изучение,": the labels come back sorted, and the trailing comma makes
        // no empty third one.
        QCOMPARE(app::ToQ(list[1].Labels),
                 (QStringList{QStringLiteral("Изучение"), QStringLiteral("Молитва")}));
        QVERIFY(Parts(*w).ListBox()->IsMarked(3));
        QVERIFY(Parts(*w).ListBox()->MarkText(3).contains(QStringLiteral("с кавычками")));
    }

    void bookmarksWindowOpensEditsRemovesAndCopies() {
        auto w = Open();
        // Added in the order Psalter, Genesis, Exodus, so that the window's first order, by place,
        // differs from the order of adding.
        w->Marks()->Add(Place(19, 2, 3, 4), QStringLiteral("псалом"), {QStringLiteral("Молитва")});
        w->Marks()->Add(Place(1, 2, 5, 5), QStringLiteral("бытие заметка"), {});
        w->Marks()->Add(Place(2, 1, 1, 1), QStringLiteral("нет книги"), {});
        QTest::keyClick(w.get(), Qt::Key_B, Qt::ControlModifier);
        app::TBookmarksWindow* b = w->BookmarksWindow();
        QVERIFY(b && b->isVisible());
        const auto& model = b->Model();
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("Бытие 2:5"));
        QCOMPARE(model.data(model.index(1, 0)).toString(), QStringLiteral("Исход 1:1"));
        QCOMPARE(model.data(model.index(2, 0)).toString(), QStringLiteral("Псалтирь 2:3-4"));

        // Filters: words of the note, a label, the order.
        b->Filter->setText(QStringLiteral("ЗАМ"));
        QCOMPARE(model.rowCount(), 1);
        b->Filter->clear();
        b->LabelFilter->setCurrentIndex(b->LabelFilter->findText(QStringLiteral("Молитва")));
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.Bookmark(0).Note, std::string("псалом"));
        // Entry 0 filters by no label, so all three rows return.
        b->LabelFilter->setCurrentIndex(0);
        b->Order->setCurrentIndex(1);
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.Bookmark(0).Note, std::string("нет книги")); // the newest first
        b->Order->setCurrentIndex(0);

        // Open: its chapter with its verses selected.
        b->List->setCurrentIndex(model.index(2, 0));
        QTest::keyClick(b->List, Qt::Key_Return);
        QCOMPARE(w->CurBook(), 19);
        QCOMPARE(w->CurChapter(), 2);
        // Verses 3-4 are rows 2 and 3.
        QCOMPARE(Parts(*w).ListBox()->SelectedRows(), (std::vector<int>{2, 3}));
        QVERIFY(Parts(*w).ListBox()->IsMarked(2));
        // A bookmark of a missing book says so and leaves the reading as it was.
        b->List->setCurrentIndex(model.index(1, 0));
        // Called under Guarded so that the error for the book without a file reaches `shown`
        // instead of leaving the test.
        app::Guarded([&] { b->OpenCurrent(); });
        QCOMPARE(shown.size(), 1);
        shown.clear();
        QCOMPARE(w->CurBook(), 19);

        // Copy: the reading window's lines, then the note.
        b->List->setCurrentIndex(model.index(2, 0));
        // Rows 1 and 2 are copied in list order. Exodus has no text, so it gives its bare
        // reference and note; the Psalm bookmark gives one line for each of its two verses and its
        // note once.
        b->List->selectionModel()->select(model.index(1, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        b->List->selectionModel()->select(model.index(2, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QTest::keyClick(b->List, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(
            QApplication::clipboard()->text(),
            QStringLiteral(
                "[Исход 1:1]\r\nнет книги\r\n[Псалтирь 2:3] Пс 2:3\r\n[Псалтирь 2:4] Пс 2:4\r\nпсалом\r\n"));

        // Edit.
        b->List->clearSelection();
        b->List->setCurrentIndex(model.index(0, 0));
        // Stands in for the edit dialog. Returning false acts as a cancel, so a wrong place or a
        // missing known label leaves the note as it was and the check below fails.
        b->Ask = [](QWidget*, const QString& place, const QStringList& known, QString& note,
                    QStringList& labels) {
            if (place != QStringLiteral("Бытие 2:5") || !known.contains(QStringLiteral("Молитва")))
                return false;
            note += QStringLiteral(" (исправлена)");
            labels = QStringList{QStringLiteral("Изучение")};
            return true;
        };
        b->EditCurrent();
        QCOMPARE(model.Bookmark(0).Note, std::string("бытие заметка (исправлена)"));
        QCOMPARE(app::ToQ(model.Bookmark(0).Labels), QStringList{QStringLiteral("Изучение")});
        // The entry for no filter plus the two labels now in use: the new label has joined the
        // filter without reopening the window.
        QCOMPARE(b->LabelFilter->count(), 3);

        // Remove: asked first; "no" keeps it.
        int asked = 0;
        bool answer = false;
        // Captures by reference, so changing `answer` later is enough to turn the refusal into
        // consent.
        b->Confirm = [&](int count) {
            asked = count;
            return answer;
        };
        b->List->setCurrentIndex(model.index(0, 0));
        QTest::keyClick(b->List, Qt::Key_Delete);
        QCOMPARE(asked, 1);
        QCOMPARE(model.rowCount(), 3);
        answer = true;
        // The refused removal left row 0 current, so the key is simply pressed again.
        QTest::keyClick(b->List, Qt::Key_Delete);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(Stored(*w).size(), std::size_t{2});
        QVERIFY(shown.isEmpty());
    }

    void anotherCopysChangesShowWhenShownAgain() {
        auto w = Open();
        w->OpenBookmarks();
        app::TBookmarksWindow* b = w->BookmarksWindow();
        QCOMPARE(b->Model().rowCount(), 0);
        {
            // A second store on the same file while the window has it open. The block ends its
            // life before the window is shown again, and encodeName gives the path as the bytes
            // the file system uses.
            marks::TMarksStore other(QFile::encodeName(database).toStdString());
            other.Add(Place(1, 1, 7, 7), "из другой копии", {});
        }
        // Hiding and reopening keeps the same window object, so `b` stays valid; its list is read
        // afresh when it is shown.
        b->hide();
        w->OpenBookmarks();
        QCOMPARE(b->Model().rowCount(), 1);
        // The reading window shows it with its chapter.
        w->ShowChapter(2);
        w->ShowChapter(1);
        QVERIFY(Parts(*w).ListBox()->IsMarked(6));
    }

    void exportAndImportThroughTheWindow() {
        auto w = Open();
        // The note holds a comma, quotes and a line break, which a CSV field can carry only when
        // quoted.
        w->Marks()->Add(Place(1, 1, 1, 2), QStringLiteral("a, \"b\"\nc"), {QStringLiteral("Метка")});
        w->Marks()->Add(Place(19, 1, 1, 1), QString(), {});
        w->OpenBookmarks();
        app::TBookmarksWindow* b = w->BookmarksWindow();
        // Each pass ends with the two bookmarks it began with, so the text format starts from the
        // same state as the CSV one.
        for (const char* name : {"out.csv", "out.txt"}) {
            const QString path = QString::fromStdString((dir.Path() / name).string());
            app::Guarded([&] { b->ExportTo(path); });
            QVERIFY(QFile::exists(path));
            // -1 tells an import that threw inside Guarded from one that added nothing.
            int added = -1;
            app::Guarded([&] { added = b->ImportFrom(path); });
            // Every bookmark in the file is already there, so none is added twice. With one
            // removed, the same file adds back exactly that one.
            QCOMPARE(added, 0);
            w->Marks()->Remove({Stored(*w)[0].Id});
            app::Guarded([&] { added = b->ImportFrom(path); });
            QCOMPARE(added, 1);
            QCOMPARE(b->Model().rowCount(), 2);
            // Row 0 is the Genesis note even if it was added back last, since the window orders by
            // place.
            QCOMPARE(b->Model().Bookmark(0).Note, std::string("a, \"b\"\nc"));
        }
        QVERIFY(shown.isEmpty());
        // The third line is no bookmark. The two good lines before it must not be kept either: the
        // count stays at 2.
        dir.Write("bad.txt", "[Бытие 1:1] x\n[Бытие 1:9] y\nплохо\n");
        app::Guarded([&] { b->ImportFrom(QString::fromStdString((dir.Path() / "bad.txt").string())); });
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].contains(QStringLiteral("Строка 3")), qPrintable(shown[0]));
        QCOMPARE(b->Model().rowCount(), 2);
    }

    // A note of megabytes: the list shows its first line and the tooltip
    // its start, each cut, so that a repaint costs what a short note does.
    void aHugeNoteShowsItsStartCut() {
        auto w = Open();
        const QString line = QString(1000, QChar(0x0436)); // "ж", two bytes each
        w->Marks()->Add(Place(1, 1, 1, 1), line + QStringLiteral("\n") + QString(3'000'000, QLatin1Char('x')),
                        {});
        w->Marks()->Add(Place(1, 1, 2, 2), QStringLiteral("короткая\r\nвторая строка"), {});
        w->OpenBookmarks();
        const auto& model = w->BookmarksWindow()->Model();
        const QString row = model.data(model.index(0, app::TBookmarksModel::colNote)).toString();
        // The first line alone has 1000 characters, so a row of at most 260 that ends in " …"
        // proves the cut falls within that line.
        QVERIFY2(row.size() <= 260 && row.size() > 200, qPrintable(QString::number(row.size())));
        QVERIFY(row.startsWith(line.left(200)));
        QVERIFY(row.endsWith(QStringLiteral(" …")));
        const QString tip =
            model.data(model.index(0, app::TBookmarksModel::colNote), Qt::ToolTipRole).toString();
        // The tooltip runs past the first line, 1000 characters and a line break, into the x's,
        // yet stops near 4000 of the three million.
        QVERIFY2(tip.size() <= 4002 && tip.startsWith(line + QStringLiteral("\nxx")),
                 qPrintable(QString::number(tip.size())));
        // The first line is short enough to show whole; the " …" here says that another line
        // follows, and the \r is not shown.
        QCOMPARE(model.data(model.index(1, app::TBookmarksModel::colNote)).toString(),
                 QStringLiteral("короткая …"));
        // A file that is no bookmark file is refused before it is read.
        app::Guarded([&] { w->BookmarksWindow()->ImportFrom(QString::fromStdString(dir.Str())); });
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].contains(QStringLiteral("это папка")), qPrintable(shown[0]));
    }

    void historyGoesBackAndForwardWithSelections() {
        auto w = Open();
        QCOMPARE(w->CurChapter(), 1);
        // Selected after the chapter was opened, so the history has to record the verses on
        // leaving a place, not on arriving.
        Select(*w, 4, 6);
        app::Guarded([&] { w->Navigation(*Parts(*w).bNextChapter()); });
        QCOMPARE(w->CurChapter(), 2);
        app::Guarded([&] { w->ShowVerses(19, 3, 2, 2); });
        QCOMPARE(w->CurBook(), 19);

        QTest::keyClick(w.get(), Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(w->CurBook(), 1);
        QCOMPARE(w->CurChapter(), 2);
        QTest::keyClick(w.get(), Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(w->CurChapter(), 1);
        QCOMPARE(Parts(*w).ListBox()->SelectedRows(), (std::vector<int>{4, 5, 6}));
        // A step back at the start of the history must do nothing and also leave the way forward
        // whole: the two steps forward below still work.
        QTest::keyClick(w.get(), Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(w->CurChapter(), 1); // nothing further back

        // The mouse's forward button.
        QTest::mouseClick(Parts(*w).ListBox()->viewport(), Qt::ForwardButton, {}, QPoint(20, 5));
        QCOMPARE(w->CurChapter(), 2);
        QTest::keyClick(w.get(), Qt::Key_Right, Qt::AltModifier);
        QCOMPARE(w->CurBook(), 19);
        QCOMPARE(Parts(*w).ListBox()->SelectedRows(), (std::vector<int>{1}));
        QTest::mouseClick(Parts(*w).ListBox()->viewport(), Qt::BackButton, {}, QPoint(20, 5));
        QCOMPARE(w->CurBook(), 1);

        // A new jump forgets the way forward; the history outlives the window.
        app::Guarded([&] { w->Navigation(*Parts(*w).bLastChapter()); });
        QVERIFY(!w->Marks()->History().CanGoForward());
        const marks::THistory kept = w->Marks()->History().State();
        // The first window must be gone before the second opens, so that the second can know the
        // history only from what was saved. `kept` is a copy and outlives it.
        w.reset();
        auto again = Open();
        QVERIFY(again->Marks()->History().State().Back == kept.Back);
        QCOMPARE(kept.Back.size(), std::size_t{2});
        QVERIFY(shown.isEmpty());
    }

    // A jump to other verses of the chapter on show (a search result, a
    // bookmark) is one the way back returns from, with the verses left.
    void aJumpWithinTheChapterIsRecorded() {
        auto w = Open();
        Select(*w, 4, 6);
        app::Guarded([&] { w->ShowVerses(1, 1, 100, 101); });
        // Verses 100 and 101 are rows 99 and 100.
        QCOMPARE(Parts(*w).ListBox()->SelectedRows(), (std::vector<int>{99, 100}));
        QVERIFY(w->Marks()->History().CanGoBack());
        QTest::keyClick(w.get(), Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(w->CurChapter(), 1);
        QCOMPARE(Parts(*w).ListBox()->SelectedRows(), (std::vector<int>{4, 5, 6}));
        QVERIFY(shown.isEmpty());
    }

    void textSizeStepsIsKeptAndKeepsTheTopVerse() {
        auto w = Open();
        const QFont before = Parts(*w).ListBox()->font();
        Parts(*w).ListBox()->scrollTo(Parts(*w).ListBox()->model()->index(20, 0),
                                      QAbstractItemView::PositionAtTop);
        QCOMPARE(Parts(*w).ListBox()->indexAt(QPoint(0, 0)).row(), 20);
        QTest::keyClick(w.get(), Qt::Key_Equal, Qt::ControlModifier);
        // QFontInfo gives the size really used, also where the font was set in pixels and has no
        // point size of its own.
        QCOMPARE(w->TextSize()->Size(), app::NextTextSize(QFontInfo(before).pointSizeF(), 1));
        QCOMPARE(Parts(*w).ListBox()->font().pointSize(), w->TextSize()->Size());
        // Larger text makes the rows taller, so an unchanged scroll position would show another
        // verse at the top.
        QCOMPARE(Parts(*w).ListBox()->indexAt(QPoint(0, 0)).row(), 20);
        QCOMPARE(QSettings(SettingsFile(), QSettings::NativeFormat).value("View/FontSize").toInt(),
                 w->TextSize()->Size());

        // Ctrl with the wheel, up to the top size and no further.
        for (int i = 0; i < 30; ++i) {
            QWheelEvent wheel(QPointF(20, 20), Parts(*w).ListBox()->viewport()->mapToGlobal(QPointF(20, 20)),
                              QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase,
                              false);
            QApplication::sendEvent(Parts(*w).ListBox()->viewport(), &wheel);
        }
        QCOMPARE(w->TextSize()->Size(), app::kMaxTextSize);
        QCOMPARE(Parts(*w).ListBox()->indexAt(QPoint(0, 0)).row(), 20);
        QTest::keyClick(w.get(), Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(w->TextSize()->Size(), 44);

        // The search results follow.
        w->OpenSearch();
        // The search window is opened after the size changed, so it has to take the current size
        // on opening.
        QCOMPARE(w->SearchWindow()->Results->font().pointSize(), 44);

        // Kept for the next window; Ctrl+0 brings back the list's own size.
        w.reset();
        auto again = Open();
        QCOMPARE(Parts(*again).ListBox()->font().pointSize(), 44);
        QTest::keyClick(again.get(), Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(Parts(*again).ListBox()->font(), before);
        // The key is removed rather than set to the default size, so later windows go on using the
        // list's own font.
        QVERIFY(!QSettings(SettingsFile(), QSettings::NativeFormat).contains("View/FontSize"));
        QVERIFY(shown.isEmpty());
    }

    void damagedDatabaseIsReportedAndSetAside() {
        // QFile does not create folders, and init() only named this one.
        QDir().mkpath(QFileInfo(database).absolutePath());
        QFile f(database);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a database at all, just some text that is long enough to be read as a header........");
        // Closed first so that the whole text is on disk when the window reads it.
        f.close();
        auto w = Open();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].contains(QStringLiteral("повреждён")), qPrintable(shown[0]));
        // The damaged file is renamed, not deleted, and a new database takes its place: the
        // bookmark added below is the only one in it.
        QVERIFY(!QDir(QFileInfo(database).absolutePath())
                     .entryList({QStringLiteral("marks.sqlite.damaged-*")})
                     .isEmpty());
        Select(*w, 0, 0);
        QTest::keyClick(Parts(*w).ListBox(), Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(Stored(*w).size(), std::size_t{1});
    }
};

// The class is defined in a .cpp file, so its generated meta-object code has to be included after
// it, as the .moc file below.
QTEST_MAIN(TestMarks)
#include "lumeria_access.h"
#include "tst_marks.moc"
