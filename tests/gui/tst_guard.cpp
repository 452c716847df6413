/*
 * Checks how errors in GUI handlers and worker threads reach the user. Guarded must stop a
 * throwing handler and pass its message to the error presenter, which here appends to `shown`
 * instead of opening a window. TWorker must run its work on another thread, then deliver posted
 * calls, its end and its failure to the GUI thread. `shown` is emptied before each test, so the
 * comparisons see that test's messages alone.
 */
#include "core/errors.h"
#include "support/Guard.h"
#include "support/Worker.h"

#include <QApplication>
#include <QTest>
#include <QThread>

#include <atomic>
#include <stdexcept>

using namespace lumeria;
using namespace lumeria::app;

class TestGuard : public QObject {
    Q_OBJECT

private slots:
    void init() {
        shown.clear();
        app::SetErrorPresenter([this](const QString& text) { shown << text; });
    }
    // The presenter captures this object, so it is taken out after each test.
    void cleanup() { app::SetErrorPresenter({}); }

    void showsTheMessageAndSkipsTheRestOfTheHandler_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("file error") << 0 << QStringList{"Cannot open file /x/Book3.boo."};
        // The expected texts differ in the final stop: the file error gains one, this message
        // keeps its single one, and the std exception's text gets none.
        QTest::newRow("message ending in a stop") << 1 << QStringList{"Already said."};
        QTest::newRow("abort shows nothing") << 2 << QStringList{};
        QTest::newRow("any std exception") << 3 << QStringList{"Invalid data type for 'Book'"};
        QTest::newRow("not an exception class") << 4 << QStringList{"Unknown error."};
    }
    void showsTheMessageAndSkipsTheRestOfTheHandler() {
        QFETCH(int, kind);
        QFETCH(QStringList, expected);
        int before = 0, after = 0;
        app::Guarded([&] {
            ++before;
            switch (kind) {
            case 0:
                throw EFOpenError("Cannot open file /x/Book3.boo");
            case 1:
                throw Exception("Already said.");
            case 2:
                throw EAbort();
            case 3:
                throw std::runtime_error("Invalid data type for 'Book'");
            default:
                throw 42;
            }
            // Every case above throws, so `after` stays 0 unless Guarded resumed the handler.
            ++after;
        });
        QCOMPARE(before, 1);
        QCOMPARE(after, 0);
        QCOMPARE(shown, expected);
    }

    void goesOnAfterAFailure() {
        int runs = 0;
        for (int i = 0; i < 3; ++i)
            app::Guarded([&] {
                ++runs;
                throw Exception("again");
            });
        // The same text three times must give three messages: repeats are not merged.
        QCOMPARE(runs, 3);
        QCOMPARE(shown.size(), 3);
    }

    // Work on a worker thread: what it posts and then its end arrive on the
    // GUI thread, in order; what escaped it is thrown again there.
    void aWorkersFailureComesBackToTheGuiThread() {
        QStringList events;
        const auto gui = QThread::currentThread();
        app::TWorker* worker = nullptr;
        app::TWorker owned([&] {
            worker->Post(
                [&] { events << (QThread::currentThread() == gui ? "posted" : "posted elsewhere"); });
            throw EFOpenError("Cannot open file /x/Book3.boo");
        });
        // Set before Start, so the work never finds the pointer null.
        worker = &owned;
        QObject::connect(&owned, &app::TWorker::finished, [&] {
            events << (QThread::currentThread() == gui ? "finished" : "finished elsewhere");
        });
        QVERIFY(!owned.IsRunning());
        owned.Start();
        QVERIFY(owned.IsRunning());
        // Waiting here runs the event loop, which lets the posted call and `finished` arrive.
        QTRY_VERIFY(!owned.IsRunning());
        QCOMPARE(events, (QStringList{"posted", "finished"}));
        app::Guarded([&] { owned.RethrowFailure(); });
        QCOMPARE(shown, QStringList{"Cannot open file /x/Book3.boo."});

        // Work that ends normally has no failure; a worker destroyed while
        // it runs waits for it, and delivers nothing afterwards.
        std::atomic<bool> stop{false}, ended{false};
        int finished = 0;
        {
            app::TWorker running([&] {
                while (!stop)
                    QThread::msleep(1);
                ended = true;
            });
            QObject::connect(&running, &app::TWorker::finished, [&] { ++finished; });
            running.Start();
            // The work may not have begun yet; the destructor at the end of this block must still
            // see it through to `ended`.
            stop = true;
        }
        QVERIFY(ended);
        // Gives a leftover `finished` its chance to arrive; without this the count of 0 would
        // prove little.
        QCoreApplication::processEvents();
        QCOMPARE(finished, 0);
        app::TWorker fine([] {});
        fine.Start();
        // No event loop is run by the test here, so Wait itself must leave the worker not running.
        fine.Wait();
        QVERIFY(!fine.IsRunning());
        QVERIFY(!fine.Failure());
    }

private:
    QStringList shown;
};

QTEST_MAIN(TestGuard)
#include "tst_guard.moc"
