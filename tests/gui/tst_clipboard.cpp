// The copy command's text on the system clipboard: on a small chapter of our
// own, and on chapters of the real text read from the shared test data (those
// rows are skipped when the data is absent).
#include "core/bible.h"
#include "core/clipboard_text.h"
#include "core/cp1251.h"
#include "support/Clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QTest>

#include <algorithm>
#include <vector>

using namespace lumeria;
using namespace lumeria::app;

namespace {

// A chapter written for the test: the letters and signs of Windows-1251 that
// a copy must carry over (Ё, guillemets, dashes, the numero sign), short and
// long verses.
const QStringList kOwnChapter = {
    QStringLiteral("Ёж вышел к реке, и был вечер."),
    QStringLiteral("«Куда идёшь?» — спросил старик у дороги."),
    QStringLiteral("Дом № 5 стоял у самой воды – за ним начинался лес."),
    QStringLiteral("И сказал он: «Завтра пойдём дальше, а сегодня отдохнём у огня, потому что путь долог и "
                   "никто из нас не знает, где кончится эта дорога»."),
    QStringLiteral("Тишина."),
    QStringLiteral("Утром они ушли; ёлки шумели им вслед."),
};

// The verses of one chapter from a test data file ("Abbr C:V text" lines),
// in UTF-8; empty when the file cannot be read.
QStringList ReadChapter(const QString& file, const QString& abbr, int chapter) {
    QFile f(QStringLiteral(LUMERIA_TEST_DATA_DIR "/synodal/") + file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString prefix = QStringLiteral("%1 %2:").arg(abbr).arg(chapter);
    QStringList verses;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (line.startsWith(prefix))
            verses << line.section(QLatin1Char(' '), 2);
    }
    return verses;
}

std::string ToCp1251(const QString& s) {
    std::string out;
    if (!Utf8ToCp1251(s.toStdString(), out))
        qFatal("not Windows-1251: %s", qPrintable(s));
    return out;
}

} // namespace

class TestClipboard : public QObject {
    Q_OBJECT

private:
    // Runs the copy as the main window does: the list's verses and its
    // selection, the book and chapter, decoded to UTF-8 for the clipboard;
    // returns the clipboard's text.
    QString Copy(int book, int chapter, const QStringList& verses, const std::vector<int>& selected) {
        std::vector<std::string> texts;
        for (const QString& v : verses)
            texts.push_back(TextToUtf8(ToCp1251(v), ETextEncoding::Cp1251));
        std::vector<TSelectedVerse> picked;
        for (int i : selected)
            picked.push_back({i, texts[static_cast<std::size_t>(i)]});
        app::PlaceTextOnClipboard(BuildClipboardText(Cp1251ToUtf8(GetBookName(book)), chapter, picked));
        return QGuiApplication::clipboard()->text();
    }

    // Puts something else on the clipboard first: text and another format.
    void FillClipboard() {
        auto* old = new QMimeData;
        old->setText(QStringLiteral("прежнее содержимое"));
        old->setHtml(QStringLiteral("<b>прежнее</b>"));
        QGuiApplication::clipboard()->setMimeData(old);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("прежнее содержимое"));
    }

private slots:
    // The verses of a row: the chapter of our own when `file` is empty.
    static QStringList RowVerses(const QString& file, const QString& abbr, int chapter) {
        return file.isEmpty() ? kOwnChapter : ReadChapter(file, abbr, chapter);
    }

    void copiesTheSelectedVersesWithReferences_data() {
        QTest::addColumn<int>("book");
        QTest::addColumn<QString>("file"); // empty: the chapter of our own
        QTest::addColumn<QString>("abbr");
        QTest::addColumn<int>("chapter");
        QTest::addColumn<std::vector<int>>("selected"); // in the order the user picked them
        QTest::newRow("own: none") << 40 << QString() << QString() << 2 << std::vector<int>{};
        QTest::newRow("own: one") << 40 << QString() << QString() << 2 << std::vector<int>{1};
        QTest::newRow("own: separate runs, picked backwards")
            << 40 << QString() << QString() << 2 << std::vector<int>{5, 3, 0};
        QTest::newRow("own: all") << 40 << QString() << QString() << 2 << std::vector<int>{-1};
        QTest::newRow("own: in the Psalter")
            << kPsalterBook << QString() << QString() << 22 << std::vector<int>{2};
        QTest::newRow("none") << 40 << "40-Matt.txt"
                              << "Matt" << 2 << std::vector<int>{};
        QTest::newRow("one") << 40 << "40-Matt.txt"
                             << "Matt" << 2 << std::vector<int>{0};
        QTest::newRow("separate runs") << 40 << "40-Matt.txt"
                                       << "Matt" << 2 << std::vector<int>{1, 4, 5};
        QTest::newRow("picked backwards") << 40 << "40-Matt.txt"
                                          << "Matt" << 2 << std::vector<int>{5, 2, 0};
        QTest::newRow("all") << 40 << "40-Matt.txt"
                             << "Matt" << 2 << std::vector<int>{-1};
        QTest::newRow("Psalter") << kPsalterBook << "19-Ps.txt"
                                 << "Ps" << 22 << std::vector<int>{0, 5};
        QTest::newRow("all of a psalm") << kPsalterBook << "19-Ps.txt"
                                        << "Ps" << 22 << std::vector<int>{-1};
    }
    void copiesTheSelectedVersesWithReferences() {
        QFETCH(int, book);
        QFETCH(QString, file);
        QFETCH(QString, abbr);
        QFETCH(int, chapter);
        QFETCH(std::vector<int>, selected);
        const QStringList verses = RowVerses(file, abbr, chapter);
        if (verses.isEmpty())
            QSKIP("the shared test data (" LUMERIA_TEST_DATA_DIR "/synodal) is absent");
        QVERIFY(verses.size() > 5);
        if (selected == std::vector<int>{-1}) {
            selected.clear();
            for (int i = 0; i < verses.size(); ++i)
                selected.push_back(i);
        }
        // The expected text, written out in Unicode, in verse order.
        std::vector<int> ordered = selected;
        std::sort(ordered.begin(), ordered.end());
        const QString name = book == kPsalterBook ? QStringLiteral("Псалтирь") : QStringLiteral("От Матфея");
        QString expected;
        for (int i : ordered)
            expected += QStringLiteral("[%1 %2:%3] ").arg(name).arg(chapter).arg(i + 1) + verses[i] +
                        QStringLiteral("\r\n");

        FillClipboard();
        QCOMPARE(Copy(book, chapter, verses, selected), expected);
        // The copy replaced everything that was there.
        const QMimeData* now = QGuiApplication::clipboard()->mimeData();
        QVERIFY(now != nullptr);
        QVERIFY(!now->hasHtml());
    }

    void formatCharactersInAVerseAreCopiedUnchanged() {
        const QStringList verses = {QStringLiteral("Сто %s и %d, 100% и %n."), QStringLiteral("%%")};
        FillClipboard();
        QCOMPARE(Copy(40, 2, verses, {0, 1}), QStringLiteral("[От Матфея 2:1] Сто %s и %d, 100% и %n.\r\n"
                                                             "[От Матфея 2:2] %%\r\n"));
    }

    void copyingAgainGivesTheSameText() {
        const QStringList verses = kOwnChapter;
        const QString first = Copy(40, 2, verses, {2, 3});
        FillClipboard();
        QCOMPARE(Copy(40, 2, verses, {2, 3}), first);
    }
};

QTEST_MAIN(TestClipboard)
#include "tst_clipboard.moc"
