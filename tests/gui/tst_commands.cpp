// The toolbar commands of the reading window, run from its real buttons:
// choosing a book, going to a chapter, copying verses, the About box, and
// moving the bar to another edge.
#include "dialogs/About.h"
#include "dialogs/GotoChapter.h"
#include "dialogs/SelectBook.h"
#include "modal_script.h"
#include "reader_fixture.h"
#include "reader_window.h"
#include "support/Guard.h"
#include "widgets/DockPanel.h"
#include "widgets/SpeedBar.h"
#include "widgets/SpinEdit.h"
#include "widgets/VerseList.h"
#include "windows/Lumeria.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

using namespace lumeria;
using namespace lumeria::app;
using namespace lumeria::test;

class TestCommands : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDir> dir;
    QString books;
    QStringList shown;

    std::unique_ptr<TfLumeria> Open(int book, int chapter) {
        WriteSettingsFile(QStringLiteral("[General]\nBook=%1\nChapter=%2\n").arg(book).arg(chapter).toUtf8());
        return ShowReader(books);
    }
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
        dir->Write("Books/Book1.boo", BookBytes(Chapters("Быт", 3, 4)));
        dir->Write("Books/Book19.boo", BookBytes(Chapters("Пс", 30, 3)));
        dir->Write("Books/Book40.boo", BookBytes(Chapters("Мф", 5, 4)));
        // John 1: verses that wrap to more lines when the list gets narrower.
        dir->Write("Books/Book43.boo",
                   BookBytes({{LongVerse(70, 1), "Коротко.", LongVerse(30, 2), LongVerse(140, 3),
                               LongVerse(12, 4), LongVerse(90, 5), LongVerse(55, 6), LongVerse(120, 7),
                               LongVerse(80, 8), LongVerse(100, 9), LongVerse(60, 10)},
                              {"Ин 2:1", "Ин 2:2"}}));
        dir->Write("Books/Book66.boo", BookBytes({{"Откр 1:1 с 100% уверенностью, %s и %d", "Откр 1:2"}}));
        app::SetErrorPresenter([this](const QString& text) { shown << text; });
    }
    void cleanupTestCase() {
        app::SetErrorPresenter({});
        dir.reset();
    }
    void init() { shown.clear(); }

    void bookCommandOpensTheChosenBook() {
        auto w = Open(1, 3);
        TfSelectBook* dialog = SelectBookDialog(w.get());
        const ModalRun run = RunModal(
            dialog,
            [&] {
                QTest::mouseClick(dialog->NewTestament, Qt::LeftButton);
                QCOMPARE(dialog->Books->count(), 27);
                QTest::mouseClick(dialog->Books->viewport(), Qt::LeftButton, {},
                                  dialog->Books->visualItemRect(dialog->Books->item(0)).center());
                QTest::keyClick(dialog->Books, Qt::Key_Return);
            },
            [&] {
                QTest::mouseClick(Parts(*w).bSelectBook(), Qt::LeftButton);
                return true;
            });
        VERIFY_MODAL_RUN(run);
        QCOMPARE(w->CurBook(), 40);
        QCOMPARE(w->CurChapter(), 1);
        QCOMPARE(Parts(*w).StatusPanel1()->text(), QStringLiteral("От Матфея (5 гл.)"));
        QCOMPARE(Parts(*w).StatusPanel0()->text(), QStringLiteral("Глава 1"));
        QCOMPARE(Parts(*w).ListBox()->Text(0), QStringLiteral("Мф 1:1"));

        // Cancelled, the book on show stays; the dialog kept its testament and row.
        const ModalRun cancelled = RunModal(
            dialog,
            [&] {
                QVERIFY(dialog->NewTestament->isChecked());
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
                dialog->Books->setCurrentRow(1); // Исход: no file
                QTest::mouseClick(dialog->bSelect, Qt::LeftButton);
            },
            [&] {
                QTest::mouseClick(Parts(*w).bSelectBook(), Qt::LeftButton);
                return true;
            });
        VERIFY_MODAL_RUN(run);
        QCOMPARE(shown, QStringList{"Cannot open file " + books + "/Book2.boo."});
        QCOMPARE(w->CurBook(), 19);
        QCOMPARE(w->CurChapter(), 23);
        QCOMPARE(Parts(*w).StatusPanel1()->text(), QStringLiteral("Псалтирь (30 гл.)"));
        QTest::mouseClick(Parts(*w).bNextChapter(), Qt::LeftButton);
        QCOMPARE(Parts(*w).ListBox()->Text(0), QStringLiteral("Пс 24:1"));
    }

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
                QCOMPARE(dialog->ChapterNo->text(), QStringLiteral("23"));
                QCOMPARE(dialog->ChapterNo->selectedText(), QStringLiteral("23"));
                QCOMPARE(dialog->ChapterNo->MaxValue(), 30);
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
        QCOMPARE(Parts(*w).StatusPanel0()->text(), QStringLiteral("Псалом %1").arg(chapter));
        QCOMPARE(Parts(*w).ListBox()->Text(0), QStringLiteral("Пс %1:1").arg(chapter));
    }

    void copyPlacesTheSelectedVersesWithTheirReferences_data() {
        QTest::addColumn<int>("book");
        QTest::addColumn<int>("chapter");
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none empties the clipboard") << 40 << 2 << QList<int>{} << QString();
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
        QGuiApplication::clipboard()->setText(QStringLiteral("left over"));
        auto w = Open(book, chapter);
        for (int row : rows)
            Select(*w, {row});
        QTest::mouseClick(Parts(*w).bClipboard(), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);
        // The copy keys in the list copy the same text, references and all.
        QGuiApplication::clipboard()->setText(QStringLiteral("left over"));
        QTest::keySequence(Parts(*w).ListBox(), QKeySequence::Copy);
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);
        // Copying changes neither the selection nor the place.
        QCOMPARE(static_cast<int>(Parts(*w).ListBox()->SelectedRows().size()), static_cast<int>(rows.size()));
        QCOMPARE(w->CurChapter(), chapter);
        QVERIFY(shown.isEmpty());
    }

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

    void holdingPreviousStepsBackToTheFirstChapterAndStops() {
        auto w = Open(19, 5);
        QWindow* window = w->windowHandle();
        const QPoint centre =
            Parts(*w).bPrevChapter()->mapTo(w.get(), Parts(*w).bPrevChapter()->rect().center());
        QCursor::setPos(window->mapToGlobal(centre));
        QCoreApplication::processEvents();
        QTest::mousePress(window, Qt::LeftButton, {}, centre);
        QTest::qWait(300);
        QCOMPARE(w->CurChapter(), 5);
        QVERIFY(QTest::qWaitFor([&] { return w->CurChapter() == 1; }, 3000));
        QVERIFY(!Parts(*w).bPrevChapter()->isEnabled());
        QVERIFY(!Parts(*w).bFirstChapter()->isEnabled());
        QTest::qWait(300);
        QTest::mouseRelease(window, Qt::LeftButton, {}, centre);
        QCOMPARE(w->CurChapter(), 1);
        QCOMPARE(Parts(*w).StatusPanel0()->text(), QStringLiteral("Псалом 1"));
        QCOMPARE(Parts(*w).ListBox()->Text(0), QStringLiteral("Пс 1:1"));
        QVERIFY(shown.isEmpty());
    }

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

    void barDraggedToTheLeftEdgeAndBack() {
        auto w = Open(43, 1);
        QWindow* window = w->windowHandle();
        const auto at = [&](QWidget* widget, QPoint p) { return widget->mapTo(w.get(), p); };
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
        const auto selectAndScroll = [&] {
            Select(*w, {2, 5});
            Parts(*w).ListBox()->scrollTo(Parts(*w).ListBox()->model()->index(3, 0),
                                          QAbstractItemView::PositionAtTop);
            QCOMPARE(Parts(*w).ListBox()->indexAt(QPoint(5, 0)).row(), 3);
        };
        const Heights before = heights();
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
        QCOMPARE(Parts(*w).SpeedBar()->width(), 45);
        QCOMPARE(Parts(*w).SpeedBar()->geometry().left(), 0);
        QVERIFY(Parts(*w).SpeedBar()->height() > Parts(*w).SpeedBar()->width());
        QCOMPARE(Parts(*w).ListBox()->geometry().left(), Parts(*w).SpeedBar()->geometry().right() + 1);
        QCOMPARE(Parts(*w).ListBox()->geometry().right(), Parts(*w).DockPanel()->width() - 1);
        // Buttons run top to bottom in the same order.
        QVERIFY(Parts(*w).bSelectBook()->y() < Parts(*w).bFirstChapter()->y());
        QVERIFY(Parts(*w).bClipboard()->y() < Parts(*w).SpeedItem1()->y());
        QCOMPARE(Parts(*w).bSelectBook()->x(), Parts(*w).SpeedItem1()->x());
        // Docking is no resize of the window, and the chapter stays as it is,
        // but the list is narrower: every verse is wrapped again to its new
        // width (none is cut off), with the selection and the place kept.
        const Heights left = heights();
        QVERIFY2(left.wrapped != before.wrapped, "the narrower list wraps some verse to more lines");
        QCOMPARE(left.measured, left.wrapped);
        QCOMPARE(left.drawn, left.wrapped);
        QCOMPARE(Parts(*w).ListBox()->SelectedRows(), (std::vector<int>{2, 5}));
        QCOMPARE(Parts(*w).ListBox()->indexAt(QPoint(5, 0)).row(), 3);
        QCOMPARE(Parts(*w).ListBox()->visualRect(Parts(*w).ListBox()->model()->index(3, 0)).top(), 0);
        QCOMPARE(w->CurChapter(), 1);
        // The buttons work from the side too.
        QTest::mouseClick(Parts(*w).bNextChapter(), Qt::LeftButton);
        QCOMPARE(w->CurChapter(), 2);
        QTest::mouseClick(Parts(*w).bPrevChapter(), Qt::LeftButton);
        QCOMPARE(w->CurChapter(), 1);
        selectAndScroll();

        // From the bar's surface below the last button back to the top.
        drag(at(Parts(*w).SpeedBar(), QPoint(20, Parts(*w).SpeedBar()->height() - 20)),
             at(Parts(*w).DockPanel(), QPoint(320, 10)));
        QCOMPARE(Parts(*w).SpeedBar()->height(), 45);
        QCOMPARE(Parts(*w).SpeedBar()->geometry().top(), 0);
        QCOMPARE(Parts(*w).ListBox()->geometry().top(), 45);
        const Heights back = heights();
        QCOMPARE(back.wrapped, before.wrapped);
        QCOMPARE(back.measured, back.wrapped);
        QCOMPARE(back.drawn, back.wrapped);
        QCOMPARE(Parts(*w).ListBox()->SelectedRows(), (std::vector<int>{2, 5}));
        QCOMPARE(Parts(*w).ListBox()->indexAt(QPoint(5, 0)).row(), 3);
        QVERIFY(shown.isEmpty());
    }
};

QTEST_MAIN(TestCommands)
#include "lumeria_access.h"
#include "tst_commands.moc"
