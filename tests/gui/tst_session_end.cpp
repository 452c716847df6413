// The real program run as a child on the offscreen platform, with a home of
// its own: SIGTERM, SIGHUP and SIGINT end it as closing its window does (the
// place written, the marks database closed), and a program killed outright a
// moment after the place changed reopens there.
#include "book_bytes.h"
#include "temp_dir.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTest>

#include <csignal>
#include <functional>
#include <memory>

#include <signal.h>

using namespace lumeria::test;

class TestSessionEnd : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDir> home;

    QString At(const char* path) const { return QString::fromStdString((home->Path() / path).string()); }
    QString SettingsFile() const { return At("config/Orlentis/Lumeria.conf"); }
    QString MarksFile() const { return At("data/Orlentis/Lumeria/marks.sqlite"); }
    QString Stored(const char* name) const {
        return QSettings(SettingsFile(), QSettings::IniFormat).value(QLatin1String(name)).toString();
    }

    static bool WaitFor(const std::function<bool()>& done, int ms) {
        QDeadlineTimer deadline(ms);
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            QTest::qSleep(20);
        }
        return true;
    }

    // Starts the reader on Exodus (3 chapters) with chapter 9 stored, which
    // it has not: it opens at chapter 1, a change of the place. Returns once
    // the window is painted (it opens the marks database just after).
    std::unique_ptr<QProcess> StartReader() {
        auto reader = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), At(""));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), At("config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), At("data"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), At("cache"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), At("run"));
        reader->setProcessEnvironment(env);
        reader->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        reader->start(QStringLiteral(LUMERIA_PROGRAM), {});
        if (!reader->waitForStarted(10000))
            qWarning("the reader did not start");
        if (!WaitFor([&] { return QFileInfo::exists(MarksFile()); }, 20000))
            qWarning("the reader did not open its window");
        return reader;
    }

private slots:
    void initTestCase() {
        if (QFileInfo(QFileInfo(QStringLiteral(LUMERIA_PROGRAM)).absolutePath() + QStringLiteral("/Books"))
                .isDir())
            QSKIP("a Books folder beside the built program would be read instead of the test's books");
    }
    void init() {
        home = std::make_unique<TempDir>();
        const auto chapters = std::vector<std::vector<std::string>>{
            {"Стих 1:1", "Стих 1:2"}, {"Стих 2:1"}, {"Стих 3:1", "Стих 3:2"}};
        home->Write("data/Orlentis/Lumeria/Books/Book1.boo", BookBytes(chapters));
        home->Write("data/Orlentis/Lumeria/Books/Book2.boo", BookBytes(chapters));
        home->Write("config/Orlentis/Lumeria.conf", "[General]\nBook=2\nChapter=9\n");
        std::filesystem::create_directories(home->Path() / "run");
        std::filesystem::permissions(home->Path() / "run", std::filesystem::perms::owner_all);
    }
    void cleanup() { home.reset(); }

    void endSignalsCloseTheProgram_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
        QTest::newRow("SIGINT") << SIGINT;
    }
    void endSignalsCloseTheProgram() {
        QFETCH(int, signal);
        auto reader = StartReader();
        QCOMPARE(::kill(static_cast<pid_t>(reader->processId()), signal), 0);
        QVERIFY(reader->waitForFinished(10000));
        QCOMPARE(reader->exitStatus(), QProcess::NormalExit);
        QCOMPARE(reader->exitCode(), 0);
        QCOMPARE(Stored("Book"), QStringLiteral("2"));
        QCOMPARE(Stored("Chapter"), QStringLiteral("1"));
        // Closed cleanly: the last connection folds the log into the file.
        QVERIFY(QFileInfo::exists(MarksFile()));
        QVERIFY(!QFileInfo::exists(MarksFile() + QStringLiteral("-wal")));
    }

    void killedAMomentAfterAChangeReopensThere() {
        auto reader = StartReader();
        // The place shown is written a second after it changed, while the
        // program runs on.
        QVERIFY2(WaitFor([&] { return Stored("Chapter") == QLatin1String("1"); }, 5000),
                 qPrintable(Stored("Chapter")));
        reader->kill();
        QVERIFY(reader->waitForFinished(10000));
        QCOMPARE(reader->exitStatus(), QProcess::CrashExit);
        QCOMPARE(Stored("Book"), QStringLiteral("2"));
        QCOMPARE(Stored("Chapter"), QStringLiteral("1"));
        QCOMPARE(Stored("Texts/Main"), QStringLiteral("main"));
    }
};

QTEST_GUILESS_MAIN(TestSessionEnd)
#include "tst_session_end.moc"
