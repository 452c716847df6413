// Where the reading window and the windows it opens stand: the search and
// texts windows beside it or over its verses, never over its toolbar nor off
// the screen; the book dialog on the book being read; the go-to dialog's
// word on a chapter the book lacks; the window's size, state and toolbar
// edge kept between runs; the empty window's panel at any size.
#include "dialogs/GotoChapter.h"
#include "dialogs/SelectBook.h"
#include "lumeria_access.h"
#include "modal_script.h"
#include "reader_fixture.h"
#include "reader_window.h"
#include "support/Guard.h"
#include "support/WindowPlace.h"
#include "widgets/DockPanel.h"
#include "widgets/NoBooksPanel.h"
#include "widgets/SpeedBar.h"
#include "widgets/SpinEdit.h"
#include "windows/Lumeria.h"
#include "windows/SearchWindow.h"
#include "windows/TextsWindow.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>

using namespace lumeria;
using namespace lumeria::app;
using namespace lumeria::test;

// Runs table-driven GUI checks against real TfLumeria windows reading a small library in a
// temporary folder. The four books are written once, while the settings and the list of error
// messages are reset before each row, so a row doesn't depend on the one before it. Each "_data"
// slot fills the table for the slot of the same name, which fetches a row, builds its window and
// compares geometry, dialog state or messages. Modal dialogs are driven through RunModal, which
// takes the dialog, the steps to perform in it and the call that opens it. Error text lands in a
// shared list, so a test can demand an exact message or none.
class TestWindowPlaces : public QObject {
    Q_OBJECT

    TempDir dir;
    QString books;
    // Messages caught by the presenter that init() installs, oldest first; a test expecting no
    // error checks that this is empty.
    QStringList shown;

    // The toolbar's rectangle in global coordinates, the system frameGeometry() uses for a
    // top-level window, so the two can be intersected directly.
    static QRect BarOnScreen(const TfLumeria& w) {
        const TSpeedBar* bar = Parts(w).SpeedBar();
        return QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size());
    }
    // Rectangles are compared and reported as text such as "900,100 608x468", so a failure shows
    // the numbers.
    static QString Text(const QRect& r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }

private slots:
    void initTestCase() {
        RedirectSettings(QString::fromStdString((dir.Path() / "config").string()));
        books = QString::fromStdString((dir.Path() / "Books").string());
        // The chapter counts matter: the go-to test expects its messages to name 3 chapters here,
        // 30 in book 19 and a single one in book 66. Changing them means changing those rows.
        dir.Write("Books/Book1.boo", BookBytes(Chapters("Быт", 3, 4)));
        dir.Write("Books/Book19.boo", BookBytes(Chapters("Пс", 30, 3)));
        dir.Write("Books/Book40.boo", BookBytes(Chapters("Мф", 2, 3)));
        dir.Write("Books/Book66.boo", BookBytes(Chapters("Откр", 1, 3)));
    }
    void init() {
        shown.clear();
        SetErrorPresenter([this](const QString& text) { shown << text; });
        // Qt Test calls init() before each data row too, so every row starts at book 1, chapter 1,
        // with no window size, state or toolbar edge stored by an earlier row.
        WriteSettingsFile("[General]\nBook=1\nChapter=1\n");
    }
    // The presenter's lambda captures this object, so it is replaced after each row and not left
    // installed.
    void cleanup() { SetErrorPresenter({}); }

    // The rule on its own: a 600x440 window framed 4/24/4/4 by a reading
    // window on a 1920x1040 screen.
    void placeBeside_data() {
        QTest::addColumn<QRect>("reader");
        QTest::addColumn<QRect>("verses");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("placed");
        const QSize size(600, 440);
        // The frame adds 4+4 to the width and 24+4 to the height, so 600x440 becomes 608x468. The
        // reader covers x from 100 to 899, and the window starts at 900, level with the reader's
        // top.
        QTest::newRow("room on the right")
            << QRect(100, 100, 800, 600) << QRect(104, 160, 792, 500) << size << QRect(900, 100, 608, 468);
        // Only 120 pixels remain to the right of x = 1800, so the window goes left: 1000 - 608 =
        // 392.
        QTest::newRow("room on the left only")
            << QRect(1000, 100, 800, 600) << QRect(1004, 160, 792, 500) << size << QRect(392, 100, 608, 468);
        // With no room on either side the window goes over the verses, at their top right corner:
        // 1920 - 608 = 1312, and y = 80 keeps it under the toolbar.
        QTest::newRow("maximised, toolbar at the top")
            << QRect(0, 0, 1920, 1040) << QRect(0, 80, 1920, 940) << size << QRect(1312, 80, 608, 468);
        // The corner is that of the verses, not of the screen: 1875 - 608 = 1267 leaves the
        // toolbar's 45 pixels free.
        QTest::newRow("maximised, toolbar at the right")
            << QRect(0, 0, 1920, 1040) << QRect(0, 30, 1875, 990) << size << QRect(1267, 30, 608, 468);
        // The verses are only 300 high, so the frame is cut from 468 to 300 and stays within them.
        QTest::newRow("maximised, verses lower than the window")
            << QRect(0, 0, 1920, 1040) << QRect(45, 30, 1875, 300) << size << QRect(1312, 30, 608, 300);
        // Only the part of the verses on the screen counts. They end at x = 1944 and begin at y =
        // -250, which the screen limits to 1920 and 0, giving 1312,0.
        QTest::newRow("reader above the screen's top")
            << QRect(-50, -300, 2000, 1200) << QRect(-46, -250, 1990, 1100) << size
            << QRect(1312, 0, 608, 468);
        // The wider side wins, 1220 pixels on the right against 300 on the left. The frame is
        // narrowed to that room and cut to the screen's height, which moves its top from 200 to 0.
        QTest::newRow("bigger than the screen") << QRect(300, 200, 400, 300) << QRect(304, 250, 392, 250)
                                                << QSize(3000, 2000) << QRect(700, 0, 1220, 1040);
        // The 420 pixels beside the reader are more than half of 608, so the window is narrowed to
        // fit there and covers no verses.
        QTest::newRow("half of it beside")
            << QRect(0, 0, 1500, 900) << QRect(4, 60, 1492, 830) << size << QRect(1500, 0, 420, 468);
        // Here only 220 pixels are left, less than half of 608, so the window keeps its full size
        // and goes over the verses: 4 + 1692 - 608 = 1088.
        QTest::newRow("less than half beside")
            << QRect(0, 0, 1700, 900) << QRect(4, 60, 1692, 830) << size << QRect(1088, 60, 608, 468);
    }
    void placeBeside() {
        QFETCH(QRect, reader);
        QFETCH(QRect, verses);
        QFETCH(QSize, size);
        QFETCH(QRect, placed);
        const QRect screen(0, 0, 1920, 1040);
        const QRect got = PlaceBeside(reader, verses, size, QMargins(4, 24, 4, 4), screen, QSize(200, 150));
        QCOMPARE(Text(got), Text(placed));
        QVERIFY(screen.contains(got));
    }

    // The real windows, from a reading window maximised with its toolbar at
    // each edge (over its verses), and from one with room beside it.
    void searchAndTextsWindowsOpenOffTheToolbar_data() {
        QTest::addColumn<bool>("maximised");
        QTest::addColumn<int>("edge");
        QTest::newRow("maximised, top") << true << int(TDockEdge::deTop);
        QTest::newRow("maximised, left") << true << int(TDockEdge::deLeft);
        QTest::newRow("maximised, right") << true << int(TDockEdge::deRight);
        QTest::newRow("maximised, bottom") << true << int(TDockEdge::deBottom);
        QTest::newRow("room beside") << false << int(TDockEdge::deTop);
    }
    void searchAndTextsWindowsOpenOffTheToolbar() {
        QFETCH(bool, maximised);
        QFETCH(int, edge);
        auto w = std::make_unique<TfLumeria>(nullptr, books);
        const QRect free = w->screen()->availableGeometry();
        if (maximised) {
            w->showMaximized();
        } else {
            // A third of the screen's width leaves two thirds free on the right for the windows to
            // open in.
            w->setGeometry(free.left(), free.top(), free.width() / 3, free.height() / 2);
            w->show();
        }
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        Parts(*w).DockPanel()->Dock(static_cast<TDockEdge>(edge));
        // Lets the layout settle after docking, so that the toolbar's place is current when the
        // windows are opened and measured.
        QCoreApplication::processEvents();
        w->OpenSearch();
        w->OpenTexts();
        for (QWidget* opened : std::initializer_list<QWidget*>{w->SearchWindow(), w->TextsWindow()}) {
            const QRect frame = opened->frameGeometry();
            QVERIFY2(free.contains(frame), qPrintable(opened->objectName() + ' ' + Text(frame)));
            QVERIFY2(!frame.intersects(BarOnScreen(*w)),
                     qPrintable(opened->objectName() + ' ' + Text(frame) + " bar " + Text(BarOnScreen(*w))));
            // QRect::right() is the last pixel inside the rectangle, so one more is the first
            // pixel beside the reader: the frames touch without a gap.
            if (!maximised)
                QCOMPARE(frame.left(), w->frameGeometry().right() + 1);
        }
        QVERIFY(shown.isEmpty());
    }

    void bookDialogOpensOnTheBookBeingRead_data() {
        QTest::addColumn<int>("book");
        QTest::addColumn<bool>("newTestament");
        QTest::addColumn<int>("row");
        // Rows count from 0 within a testament: book 19 is row 18, while the New Testament starts
        // at book 40, so book 66 is row 66 - 40 = 26.
        QTest::newRow("Genesis") << 1 << false << 0;
        QTest::newRow("Psalms") << 19 << false << 18;
        QTest::newRow("Matthew") << 40 << true << 0;
        QTest::newRow("Revelation") << 66 << true << 26;
    }
    void bookDialogOpensOnTheBookBeingRead() {
        QFETCH(int, book);
        QFETCH(bool, newTestament);
        QFETCH(int, row);
        auto w = ShowReader(books);
        w->OpenBook(book);
        QPointer<TfSelectBook> dialog = SelectBookDialog(w.get());
        // Left at another testament's book the time before.
        const ModalRun before = RunModal(
            dialog, [&] { PressKey(Qt::Key_Escape); },
            [&] {
                int chosen = 0;
                // Books up to 39 are preceded by book 50 and the others by book 5, so the dialog
                // must switch testament as well as row when it opens again.
                return ExecSelectBook(chosen, w.get(), {}, book <= 39 ? 50 : 5);
            });
        VERIFY_MODAL_RUN(before);
        const ModalRun run = RunModal(
            dialog,
            [&] {
                QCOMPARE(dialog->NewTestament->isChecked(), newTestament);
                QCOMPARE(dialog->Books->currentRow(), row);
                QCOMPARE(dialog->SelectedBook(), book);
                // The whole row must be visible, not merely selected; rows 18 and 26 may need the
                // list to scroll.
                QVERIFY(dialog->Books->viewport()->rect().contains(
                    dialog->Books->visualItemRect(dialog->Books->item(row))));
                PressKey(Qt::Key_Escape);
            },
            [&] {
                w->Navigation(*Parts(*w).bSelectBook());
                return true;
            });
        VERIFY_MODAL_RUN(run);
        // Escape must leave the reader on the book it had.
        QCOMPARE(w->CurBook(), book);
        QVERIFY(shown.isEmpty());
    }

    // A number past the book's chapters is said so; the place stays.
    void gotoChapterTheBookLacksSaysSo_data() {
        QTest::addColumn<int>("book");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("chapter");
        QTest::addColumn<QString>("said");
        QTest::newRow("one past the last") << 1 << "4" << 1 << "Главы 4 нет: в книге «Бытие» главы с 1 по 3.";
        QTest::newRow("far past the last")
            << 19 << "151" << 1 << "Главы 151 нет: в книге «Псалтирь» главы с 1 по 30.";
        QTest::newRow("a book of one chapter")
            << 66 << "2" << 1 << "Главы 2 нет: в книге «Откровение» одна глава.";
        // The boundary case: chapter 30 of 30 is accepted, and an empty text here means that no
        // message is expected.
        QTest::newRow("the last is there") << 19 << "30" << 30 << "";
    }
    void gotoChapterTheBookLacksSaysSo() {
        QFETCH(int, book);
        QFETCH(QString, typed);
        QFETCH(int, chapter);
        QFETCH(QString, said);
        auto w = ShowReader(books);
        w->OpenBook(book);
        QPointer<TfGotoChapter> dialog = GotoChapterDialog(w.get());
        const ModalRun run = RunModal(
            dialog,
            [&] {
                // The typed digits must replace the number already in the field, not join it.
                dialog->ChapterNo->selectAll();
                TypeText(typed);
                PressKey(Qt::Key_Return);
            },
            [&] {
                Guarded([&] { w->Navigation(*Parts(*w).bGotoChapter()); });
                return true;
            });
        VERIFY_MODAL_RUN(run);
        QCOMPARE(w->CurBook(), book);
        QCOMPARE(w->CurChapter(), chapter);
        // The whole list is compared, so a repeated message fails too. An empty text becomes an
        // empty list, since a list holding one empty string would not equal it.
        QCOMPARE(shown, said.isEmpty() ? QStringList() : QStringList{said});
    }

    // Closed at a size, state and toolbar edge, the window opens at them
    // the next time; maximised with the toolbar at the top the first time.
    void theWindowOpensAsItWasClosed_data() {
        QTest::addColumn<bool>("maximised");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("edge");
        QTest::newRow("restored, toolbar at the top") << false << QSize(520, 410) << int(TDockEdge::deTop);
        QTest::newRow("restored, toolbar at the left") << false << QSize(700, 450) << int(TDockEdge::deLeft);
        // The size is left unset because it is compared only for a restored window.
        QTest::newRow("maximised, toolbar at the bottom") << true << QSize() << int(TDockEdge::deBottom);
    }
    void theWindowOpensAsItWasClosed() {
        QFETCH(bool, maximised);
        QFETCH(QSize, size);
        QFETCH(int, edge);
        {
            // The inner scope destroys the first window before the second is built, so the second
            // can learn the state only from what was stored.
            auto first = std::make_unique<TfLumeria>(nullptr, books);
            first->ShowAsLastClosed();
            QVERIFY(QTest::qWaitForWindowExposed(first.get()));
            // init() stored only a book and a chapter, so this is the state used when none has
            // been saved.
            QVERIFY(first->isMaximized());
            QCOMPARE(Parts(*first).DockPanel()->Edge(), TDockEdge::deTop);
            if (!maximised) {
                first->showNormal();
                first->resize(size);
            }
            Parts(*first).DockPanel()->Dock(static_cast<TDockEdge>(edge));
            QCoreApplication::processEvents();
            // close() returns false when the window refuses to close, which would make the rest of
            // the test meaningless.
            QVERIFY(first->close());
        }
        auto again = std::make_unique<TfLumeria>(nullptr, books);
        again->ShowAsLastClosed();
        QVERIFY(QTest::qWaitForWindowExposed(again.get()));
        QCOMPARE(again->isMaximized(), maximised);
        if (!maximised)
            QCOMPARE(again->size(), size);
        QCOMPARE(int(Parts(*again).DockPanel()->Edge()), edge);
        // The window is closed and destroyed before the settings are emptied, so nothing it stores
        // on the way out can outlast this test.
        again->close();
        again.reset();
        WriteSettingsFile({});
        QVERIFY(shown.isEmpty());
    }

    // The empty window's panel at the design's size and smaller: nothing
    // wider than the panel, a long folder shortened with its whole name in
    // the tooltip, the last control reachable by scrolling.
    void thePanelFitsTheWindow_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("459x375") << QSize(459, 375);
        QTest::newRow("300x240") << QSize(300, 240);
        QTest::newRow("1000x700") << QSize(1000, 700);
    }
    void thePanelFitsTheWindow() {
        QFETCH(QSize, size);
        // This folder is never created, which is what brings up the panel, and its long name
        // forces the shortening.
        const QString missing = QString::fromStdString(
            (dir.Path() / "a-folder-with-a-rather-long-name-nobody-would-type" / "Books").string());
        auto w = ShowReader(missing, size);
        TNoBooksPanel* panel = Parts(*w).NoBooksPanel();
        QVERIFY(panel->isVisible());
        QCoreApplication::processEvents();
        QWidget* content = panel->Scroller->widget();
        // The viewport's width leaves out a visible vertical scroll bar, so controls hidden behind
        // the bar would count as too wide.
        const int width = panel->Scroller->viewport()->width();
        QVERIFY2(content->width() <= width,
                 qPrintable(QStringLiteral("%1 > %2").arg(content->width()).arg(width)));
        QCOMPARE(panel->Text->toolTip(), QDir::toNativeSeparators(missing));
        const bool wholeFolder = panel->Text->text().contains(QDir::toNativeSeparators(missing));
        // Exactly one of the two must hold: the full path is shown, or the text contains an
        // ellipsis (U+2026).
        QCOMPARE(!wholeFolder, panel->Text->text().contains(QChar(0x2026)));
        // Shortening is demanded only of the narrow sizes; at 1000 pixels either form passes, as
        // the temporary folder's own path length varies.
        if (size.width() < 500)
            QVERIFY2(!wholeFolder, qPrintable(panel->Text->text()));
        // The order matters: the scrolling check below takes the last entry, which is the last of
        // SwordButtons, or ImportButton when there are none.
        QList<QWidget*> controls{panel->Text, panel->Inputs, panel->Sources, panel->ImportButton};
        for (QPushButton* button : panel->SwordButtons) {
            controls << button;
            QVERIFY(button->toolTip().startsWith(QStringLiteral("Импортировать ")));
            // A button shows its full caption or a shortened one ending in an ellipsis; the
            // tooltip holds the full caption either way.
            QVERIFY(button->text() == button->toolTip() || button->text().endsWith(QChar(0x2026)));
        }
        for (QWidget* control : controls) {
            const QRect r(control->mapTo(content, QPoint(0, 0)), control->size());
            QVERIFY2(r.left() >= 0 && r.right() < width, qPrintable(control->objectName() + ' ' + Text(r)));
        }
        // Scrolled to its end, the last control is in view.
        QScrollBar* bar = panel->Scroller->verticalScrollBar();
        bar->setValue(bar->maximum());
        QWidget* last = controls.back();
        const QRect inView(last->mapTo(panel->Scroller->viewport(), QPoint(0, 0)), last->size());
        QVERIFY2(panel->Scroller->viewport()->rect().contains(inView), qPrintable(Text(inView)));
    }
};

QTEST_MAIN(TestWindowPlaces)
#include "tst_window_places.moc"
