// The application's set-up and start: the names it is known by, the exact
// captions of its windows, and the start that shows the reading window
// before it builds the dialogs.
#include "dialogs/About.h"
#include "dialogs/GotoChapter.h"
#include "dialogs/SelectBook.h"
#include "reader_fixture.h"
#include "session/MarksController.h"
#include "support/Application.h"
#include "support/Guard.h"
#include "support/Hook.h"
#include "widgets/VerseList.h"
#include "windows/Lumeria.h"

#include <QMessageBox>
#include <QTest>
#include <QWindow>

#include <functional>
#include <memory>

using namespace lumeria;
using namespace lumeria::app;
using namespace lumeria::test;

// Checks what the program sets up before and during its start: its names, window captions, the
// start-up failure box, the order in which the window and dialogs appear, and the hook that lets
// callbacks be replaced. initTestCase names the application, moves settings and data into a
// temporary folder and writes one small book, so the other tests rely on it having run. Tests that
// need the reading window keep it in one shared member, and cleanup drops it together with the
// About box, so no row inherits a dialog from the one before. The type declared here lets a data
// table carry functions that open a window only when their row runs.
Q_DECLARE_METATYPE(std::function<QWidget*()>)

class TestApplication : public QObject {
    Q_OBJECT

    TempDir dir;
    QString books;
    std::unique_ptr<TfLumeria> window; // the owner of the book and chapter dialogs

private slots:
    void initTestCase() {
        app::SetUpApplication();
        RedirectSettings(QString::fromStdString((dir.Path() / "config").string()));
        // The marks database of the start-up lands in the per-user data folder.
        qputenv("XDG_DATA_HOME", QFile::encodeName(QString::fromStdString((dir.Path() / "data").string())));
        // Two chapters of five verses; the start-up test counts those five in the list.
        dir.Write("Books/Book1.boo", BookBytes(Chapters("Быт", 2, 5)));
        books = QString::fromStdString((dir.Path() / "Books").string());
    }
    // Runs after every test and every data row. The About box is freed separately because it is
    // not a child of the reading window, and the start-up test needs fAbout to be null when it
    // begins.
    void cleanup() {
        window.reset();
        FreeAbout();
    }

    void namesTheProgramWithoutADisplayNameOfItsOwn() {
        QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("Orlentis"));
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Lumeria"));
        QVERIFY(!QApplication::windowIcon().isNull());
        // A display name set by the program is what the platform appends to
        // every caption ("Выбор книги — Лумерия"); one that was never set
        // follows the application name.
        QCoreApplication::setApplicationName(QStringLiteral("probe"));
        // The name is read into a variable and the real one put back before the comparison: a
        // failing QCOMPARE returns at once and would leave "probe" as the application name for the
        // tests that follow.
        const QString followed = QGuiApplication::applicationDisplayName();
        QCoreApplication::setApplicationName(QLatin1String(app::kApplicationName));
        QCOMPARE(followed, QStringLiteral("probe"));
    }

    void captionsAreExact_data() {
        QTest::addColumn<std::function<QWidget*()>>("open");
        QTest::addColumn<QString>("caption");
        auto* self = this;
        // Makes the window on first use, in the row that asks for it, as the data function itself
        // runs before any row. The dialog rows copy this lambda, because they are called long
        // after the local one is gone.
        const auto owner = [self] {
            if (!self->window)
                self->window = std::make_unique<TfLumeria>(nullptr, self->books);
            return self->window.get();
        };
        QTest::newRow("main window") << std::function<QWidget*()>(owner) << QStringLiteral("Лумерия");
        QTest::newRow("book") << std::function<QWidget*()>([owner] { return SelectBookDialog(owner()); })
                              << QStringLiteral("Выбор книги");
        QTest::newRow("chapter") << std::function<QWidget*()>([owner] { return GotoChapterDialog(owner()); })
                                 << QStringLiteral("Выбор главы");
        QTest::newRow("about") << std::function<QWidget*()>([] { return AboutDialog(); })
                               << QStringLiteral("О программе");
        // The box comes in a smart pointer, and release() hands it over as a plain one, so the
        // test that shows it has to delete it.
        QTest::newRow("start-up failure") << std::function<QWidget*()>([] {
            return app::StartupErrorBox(QStringLiteral("std::runtime_error"), nullptr, QStringLiteral("x"))
                .release();
        }) << QStringLiteral("Application Error");
    }
    void captionsAreExact() {
        QFETCH(std::function<QWidget*()>, open);
        QFETCH(QString, caption);
        QWidget* shown = open();
        // Only the failure box is a QMessageBox and belongs to this test. The other widgets are
        // freed by cleanup, so deleting them here would free them twice.
        const bool owned = qobject_cast<QMessageBox*>(shown) != nullptr;
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        QCOMPARE(shown->windowTitle(), caption);
        // The window handle is there to ask only after show() has created the native window.
        QCOMPARE(shown->windowHandle()->title(), caption);
        QCOMPARE(shown->windowFilePath(), QString());
        shown->hide();
        if (owned)
            delete shown;
    }

    // The second message already ends in a full stop and must come out with one, not two.
    void theStartUpFailureBoxNamesTheExceptionAndEndsTheMessageWithAFullStop_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("without a full stop") << "Cannot open file X"
                                             << "Cannot open file X.";
        QTest::newRow("with one") << "Out of memory."
                                  << "Out of memory.";
    }
    void theStartUpFailureBoxNamesTheExceptionAndEndsTheMessageWithAFullStop() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        // The address is only a number to print: 0xBEEF is expected as sixteen lower-case
        // hexadecimal digits, padded with zeros.
        const auto box = app::StartupErrorBox(QStringLiteral("EFOpenError"),
                                              reinterpret_cast<const void*>(0xBEEF), message);
        QCOMPARE(box->text(),
                 QStringLiteral("Exception EFOpenError in module tst_application at 000000000000beef.\n") +
                     shown);
        QCOMPARE(box->icon(), QMessageBox::Critical);
        QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(box->windowModality(), Qt::ApplicationModal);
    }

    // The checks before QTRY_VERIFY depend on no event being processed since the start returned. A
    // wait placed among them would let the first paint happen and the dialogs be built too early
    // for the test.
    void startUpShowsTheWindowThenBuildsTheDialogs() {
        window = app::StartReadingWindow(books);
        QVERIFY(window->isVisible());
        QVERIFY(window->windowState() & Qt::WindowMaximized);
        QCOMPARE(window->CurBook(), 1);
        QCOMPARE(Parts(*window).ListBox()->Count(), 5);
        // Nothing of the dialogs before the window's first paint...
        QVERIFY(window->findChild<TfSelectBook*>() == nullptr);
        QVERIFY(window->findChild<TfGotoChapter*>() == nullptr);
        QVERIFY(fAbout.isNull());
        QVERIFY(!window->Marks()->IsOpen());
        // ...and all of them right after it, the same ones the commands use,
        // and the marks database in the per-user data folder.
        QTRY_VERIFY(window->findChild<TfSelectBook*>() != nullptr &&
                    window->findChild<TfGotoChapter*>() != nullptr && !fAbout.isNull());
        QVERIFY(window->Marks()->IsOpen());
        // The two folders under "data" are the organisation and application names, so this path
        // also depends on the names set in initTestCase still being in force.
        QCOMPARE(
            window->Marks()->Path(),
            QString::fromStdString((dir.Path() / "data" / "Orlentis" / "Lumeria" / "marks.sqlite").string()));
        QVERIFY(QFile::exists(window->Marks()->Path()));
        // Asking for a dialog again must return the one already built, not add a second child to
        // the window.
        QCOMPARE(SelectBookDialog(window.get()), window->findChild<TfSelectBook*>());
        QCOMPARE(GotoChapterDialog(window.get()), window->findChild<TfGotoChapter*>());
        QVERIFY(!window->findChild<TfSelectBook*>()->isVisible());
    }

    // The action throws on its single run, which shows that a failure neither escapes into the
    // paint handling nor makes the action run again at the next paint.
    void theActionAfterTheFirstPaintRunsOnceAndReportsItsFailure() {
        QStringList errors;
        app::SetErrorPresenter([&](const QString& text) { errors << text; });
        QWidget widget;
        int runs = 0;
        app::AfterFirstPaint(&widget, [&] {
            ++runs;
            throw std::runtime_error("dialog failed");
        });
        QTest::qWait(20);
        QCOMPARE(runs, 0); // not shown, not painted
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QTRY_COMPARE(runs, 1);
        widget.update();
        widget.repaint();
        QTest::qWait(20);
        QCOMPARE(runs, 1);
        // The presenter refers to the local list, so the default is restored before the list goes
        // out of scope.
        app::SetErrorPresenter({});
        QCOMPARE(errors, QStringList{QStringLiteral("dialog failed.")});
    }

    // The mechanism behind SetErrorPresenter, SetUrlOpener and SetBeeper.
    void aHookGivesBackWhatItReplacesAndAnEmptyOneRestoresTheDefault() {
        QStringList calls;
        app::THook<void(const QString&)> hook(
            [&](const QString& s) { calls << QStringLiteral("default ") + s; });
        hook(QStringLiteral("a"));
        // Set returns the handler that was in force. `replaced` is therefore the default and still
        // answers "c" while the hook itself answers with the test's handler; in the same way
        // `second` is the test's handler and answers "e" after the default is back.
        const auto replaced = hook.Set([&](const QString& s) { calls << QStringLiteral("test ") + s; });
        hook(QStringLiteral("b"));
        replaced(QStringLiteral("c"));
        const auto second = hook.Set({});
        hook(QStringLiteral("d"));
        second(QStringLiteral("e"));
        QCOMPARE(calls, (QStringList{"default a", "test b", "default c", "default d", "test e"}));
    }
};

// The QApplication already exists when the slots run, so SetUpApplication is called on a live
// application.
QTEST_MAIN(TestApplication)
#include "lumeria_access.h"
#include "tst_application.moc"
