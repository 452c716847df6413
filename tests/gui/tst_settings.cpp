// The settings store on QSettings: what counts as a 32-bit integer, failed
// writes, and that the file is replaced as a whole.
#include "core/errors.h"
#include "reader_fixture.h"
#include "session/PlaceKeeper.h"
#include "session/QtSettingsStore.h"

#include <QTest>

#ifdef Q_OS_UNIX
#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#endif

using namespace lumeria;
using namespace lumeria::app;
using namespace lumeria::test;

class TestSettings : public QObject {
    Q_OBJECT

    TempDir dir;

    static QString ErrorOf(const std::function<void()>& f) {
        try {
            f();
        } catch (const ERegistryException& e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }
#ifdef Q_OS_UNIX
    static ino_t Inode(const QString& file) {
        struct stat st {};
        return ::stat(file.toLocal8Bit().constData(), &st) == 0 ? st.st_ino : 0;
    }
#endif

private slots:
    void init() {
        std::filesystem::remove_all(dir.Path() / "config");
        RedirectSettings(QString::fromStdString((dir.Path() / "config").string()));
        QVERIFY(SettingsFile().startsWith(QString::fromStdString(dir.Str())));
    }

    void whatCountsAsA32BitInteger_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("number");
        QTest::newRow("int") << QVariant(19) << true << 19;
        QTest::newRow("negative int") << QVariant(-7) << true << -7;
        QTest::newRow("dword") << QVariant(4294967295u) << true << -1;
        QTest::newRow("text 23") << QVariant(QStringLiteral("23")) << true << 23;
        QTest::newRow("text -2147483648") << QVariant(QStringLiteral("-2147483648")) << true << INT_MIN;
        QTest::newRow("text 2147483648") << QVariant(QStringLiteral("2147483648")) << false << 0;
        QTest::newRow("text with a blank") << QVariant(QStringLiteral(" 23")) << false << 0;
        QTest::newRow("text with a plus") << QVariant(QStringLiteral("+23")) << false << 0;
        QTest::newRow("hex text") << QVariant(QStringLiteral("0x17")) << false << 0;
        QTest::newRow("fraction text") << QVariant(QStringLiteral("2.0")) << false << 0;
        QTest::newRow("lone minus") << QVariant(QStringLiteral("-")) << false << 0;
        QTest::newRow("empty text") << QVariant(QString()) << false << 0;
        QTest::newRow("list") << QVariant(QStringList{"1", "2"}) << false << 0;
        QTest::newRow("64-bit") << QVariant(qint64(5)) << false << 0;
        QTest::newRow("double") << QVariant(5.0) << false << 0;
        QTest::newRow("bytes") << QVariant(QByteArray("5")) << false << 0;
        QTest::newRow("nothing") << QVariant() << false << 0;
    }
    void whatCountsAsA32BitInteger() {
        QFETCH(QVariant, value);
        QFETCH(bool, ok);
        QFETCH(int, number);
        std::int32_t got = 12345;
        QCOMPARE(app::ToInt32(value, got), ok);
        if (ok)
            QCOMPARE(got, number);
    }

    void writesAndReadsBackIntegers() {
        app::TQtSettingsStore store;
        store.OpenKeyForReading();
        QVERIFY(!store.ValueExists("Book"));
        QCOMPARE(ErrorOf([&] { store.ReadInteger("Book"); }), QStringLiteral("Invalid data type for 'Book'"));
        store.CloseKey();
        QVERIFY2(!QFile::exists(SettingsFile()), "reading creates nothing");

        store.OpenKeyForWriting();
        store.WriteInteger("Book", 19);
        store.WriteInteger("Chapter", -3);
        store.CloseKey();
        QVERIFY(QFile::exists(SettingsFile()));

        app::TQtSettingsStore other;
        other.OpenKeyForReading();
        QVERIFY(other.ValueExists("Book"));
        QCOMPARE(other.ReadInteger("Book"), 19);
        QCOMPARE(other.ReadInteger("Chapter"), -3);
        other.CloseKey();
    }

    void aFailedWriteIsReported() {
        // The configuration folder cannot be created: its parent is a file.
        dir.Write("blocked", "not a folder");
        RedirectSettings(QString::fromStdString((dir.Path() / "blocked" / "config").string()));
        app::TQtSettingsStore store;
        store.OpenKeyForWriting();
        // The message names the file that could not be written.
        const QString file = SettingsFile();
        QVERIFY(file.startsWith(QString::fromStdString((dir.Path() / "blocked" / "config").string())));
        QCOMPARE(ErrorOf([&] { store.WriteInteger("Book", 1); }),
                 QStringLiteral("Failed to set data for 'Book' in ") + file);
        store.CloseKey();
        // A store that is not open fails each write as well.
        QCOMPARE(ErrorOf([&] { store.WriteInteger("Chapter", 1); }),
                 QStringLiteral("Failed to set data for 'Chapter' in ") + file);
    }

    void theFileIsReplacedNotRewritten() {
#ifndef Q_OS_UNIX
        QSKIP("the file's identity is read with stat(), which only POSIX systems have");
#else
        app::TQtSettingsStore store;
        store.OpenKeyForWriting();
        store.WriteInteger("Book", 1);
        const ino_t first = Inode(SettingsFile());
        QVERIFY(first != 0);
        store.WriteInteger("Chapter", 2);
        store.CloseKey();
        // A new file took the old one's name, so a reader never sees a
        // half-written file; nothing is left beside it.
        QVERIFY(Inode(SettingsFile()) != first);
        const QStringList files = QFileInfo(SettingsFile()).dir().entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(files, QStringList{QFileInfo(SettingsFile()).fileName()});
        QCOMPARE(ReadSettingsFile(), QByteArray("[General]\nBook=1\nChapter=2\n"));
#endif
    }

    // The position is one change: a write that fails leaves the stored pair
    // whole, and of two copies of the program the one that saves last leaves
    // its pair, never its book with the other's chapter.
    void thePositionIsWrittenAsOnePair() {
        WriteSettingsFile("[General]\nBook=1\nChapter=2\n");
        // Read past QSettings: another QSettings object on the file would
        // write the store's unsaved values when it goes.
        const QString file = SettingsFile();
        auto contents = [&file] {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        {
            // Files may not grow past a few bytes: the new settings file
            // cannot be written, the old one stays.
            signal(SIGXFSZ, SIG_IGN);
            rlimit old{};
            QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
            rlimit tiny = old;
            tiny.rlim_cur = 8;
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &tiny), 0);
            app::TQtSettingsStore store;
            store.OpenKeyForWriting();
            const QString error = ErrorOf([&] { store.WriteIntegers({{"Book", 40}, {"Chapter", 28}}); });
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &old), 0);
            QCOMPARE(error, QStringLiteral("Failed to set data for 'Book' in ") + file);
            QCOMPARE(contents(), QByteArray("[General]\nBook=1\nChapter=2\n"));
            // The store is dropped now that files may grow again: whatever
            // it writes on closing is the whole pair.
            store.CloseKey();
            const QByteArray after = contents();
            QVERIFY2(after == "[General]\nBook=1\nChapter=2\n" || after == "[General]\nBook=40\nChapter=28\n",
                     after.constData());
        }

        WriteSettingsFile("[General]\nBook=1\nChapter=2\nOther=5\n");
        app::TQtSettingsStore first;
        first.OpenKeyForWriting();
        // A second copy saves while the first is still open...
        {
            QSettings second(QSettings::NativeFormat, QSettings::UserScope, QLatin1String(kOrganizationName),
                             QLatin1String(kApplicationName));
            second.setValue(QStringLiteral("Book"), 19);
            second.setValue(QStringLiteral("Chapter"), 23);
        }
        QCOMPARE(ReadSettingsFile(), QByteArray("[General]\nBook=19\nChapter=23\nOther=5\n"));
        // ...then the first saves its pair over it, keeping the other values.
        first.WriteIntegers({{"Book", 66}, {"Chapter", 4}});
        first.CloseKey();
        QCOMPARE(ReadSettingsFile(), QByteArray("[General]\nBook=66\nChapter=4\nOther=5\n"));
    }

    // The place kept in the background, written on its own thread while the
    // GUI thread writes the same file: each lands whole, and the last place
    // handed over while a write was in progress is the one that stays.
    void placeKeptInTheBackgroundIsTheLastOneShown() {
        int chapter = 0;
        app::TPlaceKeeper keeper([&] {
            return app::TPlaceKeeper::TPlace{5, chapter, QStringLiteral("main")};
        });
        app::TQtSettingsStore store;
        for (chapter = 1; chapter <= 4; ++chapter) {
            keeper.StoreNow();
            store.OpenKeyForWriting();
            store.WriteInteger("Other", chapter);
            store.CloseKey();
        }
        --chapter;
        QTRY_VERIFY_WITH_TIMEOUT(!keeper.IsWriting(), 10000);
        const QSettings s(SettingsFile(), QSettings::NativeFormat);
        QCOMPARE(s.value("Book").toInt(), 5);
        QCOMPARE(s.value("Chapter").toInt(), 4);
        QCOMPARE(s.value("Texts/Main").toString(), QStringLiteral("main"));
        QCOMPARE(s.value("Other").toInt(), 4);
    }
};

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
