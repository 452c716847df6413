#include "Guard.h"
#include "core/errors.h"

#include <QApplication>
#include <QTest>

#include <stdexcept>

using namespace lumeria;

class TestGuard : public QObject {
    Q_OBJECT

private slots:
    void init() {
        shown.clear();
        app::SetErrorPresenter([this](const QString& text) { shown << text; });
    }
    void cleanup() { app::SetErrorPresenter({}); }

    void showsTheMessageAndSkipsTheRestOfTheHandler_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("file error") << 0 << QStringList{"Cannot open file /x/Book3.boo."};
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
        QCOMPARE(runs, 3);
        QCOMPARE(shown.size(), 3);
    }

private:
    QStringList shown;
};

QTEST_MAIN(TestGuard)
#include "tst_guard.moc"
