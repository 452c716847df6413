// The chapter, the verses selected, the texts side by side and the bookmarks
// on paper and in a PDF file: each file written through the window's
// commands and read back (its pages counted in the file itself, its text
// with poppler's pdftotext where it is installed).
#include "import/manifest.h"
#include "lumeria_access.h"
#include "reader_fixture.h"
#include "reader_window.h"
#include "session/MarksController.h"
#include "support/Guard.h"
#include "support/Printing.h"
#include "windows/BookmarksWindow.h"

#include <QAction>
#include <QFile>
#include <QItemSelectionModel>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <memory>

using namespace lumeria;
using namespace lumeria::app;
using namespace lumeria::test;

class TestPrint : public QObject {
    Q_OBJECT

    TempDir dir;
    QString books;
    QStringList shown;
    QString asked; // the file name the PDF command suggested
    int run = 0;

    QString Pdf() const {
        return QString::fromStdString((dir.Path() / ("out" + std::to_string(run) + ".pdf")).string());
    }

    // The pages of a PDF file, counted in the file: its page objects.
    static int PageCount(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray bytes = file.readAll();
        if (!bytes.startsWith("%PDF-"))
            return -1;
        static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
        return static_cast<int>(QString::fromLatin1(bytes).count(page));
    }
    // The text of pages first..last (0: to the end), as pdftotext lays it
    // out; a null string when pdftotext is not there.
    static QString TextOf(const QString& path, int first = 1, int last = 0) {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            return QString();
        QStringList args{QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(first)};
        if (last > 0)
            args << QStringLiteral("-l") << QString::number(last);
        QProcess tool;
        tool.start(QStringLiteral("pdftotext"), args << path << QStringLiteral("-"));
        tool.waitForFinished(20000);
        return QString::fromUtf8(tool.readAllStandardOutput());
    }
    static QString FirstLine(const QString& text) {
        for (const QString& line : text.split(u'\n'))
            if (!line.trimmed().isEmpty())
                return line.trimmed();
        return QString();
    }
    static bool HavePdftotext() {
        return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
    }

    static void Select(TfLumeria& w, int first, int last) {
        TVerseList* list = Parts(w).ListBox();
        QAbstractItemModel* m = list->model();
        list->setCurrentIndex(m->index(first, 0));
        list->selectionModel()->select(QItemSelection(m->index(first, 0), m->index(last, 0)),
                                       QItemSelectionModel::ClearAndSelect);
    }
    static QAction* Command(TfLumeria& w, const char* name) {
        return w.findChild<QAction*>(QString::fromLatin1(name));
    }

private slots:
    void initTestCase() {
        RedirectSettings(QString::fromStdString((dir.Path() / "config").string()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(QString::fromStdString((dir.Path() / "xdg").string())));
        // Genesis 1: 150 long verses, the second one looking like markup.
        std::vector<std::vector<std::string>> genesis(2);
        for (int v = 1; v <= 150; ++v)
            genesis[0].push_back(v == 2 ? "<b>жирный</b> &amp; <i>курсив</i>" : LongVerse(40, v));
        genesis[1] = {"вторая глава"};
        dir.Write("data/Books/Book1.boo", BookBytes(genesis));
        std::vector<std::vector<std::string>> beside(1);
        for (int v = 1; v <= 150; ++v)
            beside[0].push_back("KJV verse " + std::to_string(v));
        dir.Write("data/Texts/kjv/Book1.boo", BookBytes(beside));
        dir.Write("data/Texts/kjv/Text.ini",
                  import::ManifestBytes({"King James", "KJV", "en", "Synodal", "", "", "", "", ""}));
        books = QString::fromStdString((dir.Path() / "data/Books").string());
    }
    void init() {
        ++run;
        shown.clear();
        asked.clear();
        app::SetErrorPresenter([this](const QString& text) { shown << text; });
        app::SetPdfPathAsker([this](QWidget*, const QString& suggested) {
            asked = suggested;
            return Pdf();
        });
        WriteSettingsFile({});
    }
    void cleanup() {
        app::SetErrorPresenter({});
        app::SetPdfPathAsker({});
        app::SetPrintDialogRunner({});
    }

    // The chapter into a PDF file: numbered pages, the book and chapter as
    // the first line, each verse with its number, outside text as it is.
    void savesTheChapterAsPdf() {
        auto w = ShowReader(books);
        QCOMPARE(w->CurBook(), 1);
        Select(*w, 0, 0); // one verse selected: where the reader is, the chapter goes
        Command(*w, "aSavePdf")->trigger();
        QCOMPARE(shown, QStringList());
        QVERIFY2(asked.endsWith(QStringLiteral("/Бытие 1.pdf")), qPrintable(asked));
        const int pages = PageCount(Pdf());
        QVERIFY2(pages >= 5, qPrintable(QString::number(pages)));
        if (!HavePdftotext())
            QSKIP("pdftotext (Debian's poppler-utils) is not installed: the pages are counted, their text "
                  "is not read back");
        const QString first = TextOf(Pdf(), 1, 1);
        QCOMPARE(FirstLine(first), QStringLiteral("Бытие 1"));
        QVERIFY2(first.contains(QStringLiteral("<b>жирный</b> &amp; <i>курсив</i>")), qPrintable(first));
        QVERIFY(first.contains(QStringLiteral("стр. 1 из %1").arg(pages)));
        const QString last = TextOf(Pdf(), pages, pages);
        QVERIFY2(last.contains(QStringLiteral("стр. %1 из %1").arg(pages)), qPrintable(last));
        QVERIFY(QRegularExpression(QStringLiteral("(^|\\n)\\s*150\\s")).match(last).hasMatch());
        QVERIFY(!last.contains(QStringLiteral("Бытие 1\n")) || pages == 1);
    }

    // Two verses or more selected: the PDF holds them alone; the print
    // dialog offers them as its selection and prints the pages asked for.
    void printsTheSelectionAndPageRanges() {
        auto w = ShowReader(books);
        Select(*w, 2, 3);
        Command(*w, "aSavePdf")->trigger();
        QCOMPARE(PageCount(Pdf()), 1);
        if (HavePdftotext()) {
            const QString text = TextOf(Pdf());
            QCOMPARE(FirstLine(text), QStringLiteral("Бытие 1"));
            QVERIFY(text.contains(QRegularExpression(QStringLiteral("(^|\\n)\\s*3\\s"))));
            QVERIFY(!text.contains(QStringLiteral("жирный")));
        }

        struct Case {
            const char* name;
            bool selection;
            int from, to;
            bool expectSelectable;
        };
        const Case cases[] = {{"the selection", true, 0, 0, true}, {"pages 2 to 3", false, 2, 3, true}};
        for (const Case& tc : cases) {
            ++run;
            bool offered = false;
            app::SetPrintDialogRunner([&](QWidget*, QPrinter& printer, bool canSelect) {
                offered = canSelect;
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(Pdf());
                if (tc.from > 0) {
                    printer.setPrintRange(QPrinter::PageRange);
                    printer.setFromTo(tc.from, tc.to);
                } else if (!tc.selection) {
                    printer.setPrintRange(QPrinter::AllPages);
                }
                return true;
            });
            Command(*w, "aPrint")->trigger();
            QCOMPARE(shown, QStringList());
            QVERIFY2(offered == tc.expectSelectable, tc.name);
            QCOMPARE(PageCount(Pdf()), tc.selection ? 1 : tc.to - tc.from + 1);
        }
        // Cancelled: nothing is printed.
        ++run;
        app::SetPrintDialogRunner([](QWidget*, QPrinter&, bool) { return false; });
        Command(*w, "aPrint")->trigger();
        QVERIFY(!QFile::exists(Pdf()));
    }

    // Texts side by side: each in its column under its short name, a verse
    // level with the one beside it.
    void printsTheParallelViewInColumns() {
        auto w = ShowReader(books);
        app::Guarded([&] { w->ApplyTexts(QStringLiteral("main"), {QStringLiteral("kjv")}); });
        QCOMPARE(w->ParallelTextIds(), QStringList{QStringLiteral("kjv")});
        const TPrintDocument document = Parts(*w).Print().PrintedChapter(false);
        QCOMPARE(document.columnHeaders.size(), std::size_t(2));
        QCOMPARE(QString::fromStdString(document.columnHeaders[1]), QStringLiteral("KJV"));
        Command(*w, "aSavePdf")->trigger();
        QCOMPARE(shown, QStringList());
        QVERIFY(PageCount(Pdf()) >= 5);
        if (!HavePdftotext())
            QSKIP("pdftotext (Debian's poppler-utils) is not installed: the columns are not read back");
        const QString text = TextOf(Pdf(), 1, 1);
        QVERIFY2(QRegularExpression(QStringLiteral("СП\\s+KJV")).match(text).hasMatch(), qPrintable(text));
        // Verse 1 of each text on one line, the main text's first.
        QVERIFY2(QRegularExpression(QStringLiteral("\\n\\s*1\\s+\\S[^\\n]*\\s1 KJV verse 1\\n"))
                     .match(text)
                     .hasMatch(),
                 qPrintable(text));
    }

    // The bookmarks window prints its list: each place over its verses and
    // its note.
    void savesTheBookmarksAsPdf() {
        auto w = ShowReader(books);
        w->Marks()->SetPath(QString::fromStdString((dir.Path() / "marks.sqlite").string()));
        app::Guarded([&] { w->OpenMarks(); });
        marks::TPlace place;
        place.Book = 1;
        place.Chapter = 2;
        place.FirstVerse = place.LastVerse = 1;
        w->Marks()->Add(place, QStringLiteral("заметка <u>не разметка</u>\nвторая строка"),
                        {QStringLiteral("Изучение")});
        w->OpenBookmarks();
        TBookmarksWindow* bookmarks = w->BookmarksWindow();
        QVERIFY(bookmarks != nullptr);
        QTest::mouseClick(bookmarks->PdfButton, Qt::LeftButton);
        QCOMPARE(shown, QStringList());
        QVERIFY2(asked.endsWith(QStringLiteral("/Закладки.pdf")), qPrintable(asked));
        QCOMPARE(PageCount(Pdf()), 1);
        if (!HavePdftotext())
            QSKIP("pdftotext (Debian's poppler-utils) is not installed: the list is not read back");
        const QString text = TextOf(Pdf());
        QCOMPARE(FirstLine(text), QStringLiteral("Закладки"));
        for (const char* part : {"Бытие 2:1 — Изучение", "1 вторая глава", "заметка <u>не разметка</u>",
                                 "вторая строка", "стр. 1 из 1"})
            QVERIFY2(text.contains(QString::fromUtf8(part)), part);
    }

    // A file that cannot be written says so, and leaves nothing behind.
    void aFailedWriteIsReported() {
        dir.Write("file", "x");
        app::SetPdfPathAsker([this](QWidget*, const QString&) {
            return QString::fromStdString((dir.Path() / "file/out.pdf").string());
        });
        auto w = ShowReader(books);
        Command(*w, "aSavePdf")->trigger();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].contains(QStringLiteral("out.pdf")), qPrintable(shown[0]));
    }
};

QTEST_MAIN(TestPrint)
#include "tst_print.moc"
