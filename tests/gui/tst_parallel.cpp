// Parallel reading in the reading window: the main text and the texts of the
// library beside it in columns lined up through their numberings, on small
// texts made here, and the real Synodal text beside the Debian KJV module.
#include "core/bible.h"
#include "core/book_names.h"
#include "core/cp1251.h"
#include "core/versification.h"
#include "dialogs/SelectBook.h"
#include "import/library.h"
#include "modal_script.h"
#include "reader_fixture.h"
#include "reader_window.h"
#include "session/MarksController.h"
#include "session/SearchIndex.h"
#include "session/TextFonts.h"
#include "support/Guard.h"
#include "widgets/SpeedBar.h"
#include "widgets/SpeedItem.h"
#include "widgets/VerseList.h"
#include "windows/BookmarksWindow.h"
#include "windows/Lumeria.h"
#include "windows/SearchWindow.h"

#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMimeData>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <filesystem>
#include <memory>

using namespace lumeria;
using namespace lumeria::app;
using namespace lumeria::test;

namespace {

// A book file whose name line is `name` (UTF-8), its chapters holding
// verses "<tag> c:v", as many as `system` counts in each of its first
// `chapters` chapters of book `book`.
std::string NumberedBook(const std::string& name, const std::string& tag, const char* system, int book,
                         int chapters) {
    std::vector<std::vector<std::string>> text;
    for (int c = 1; c <= chapters; ++c) {
        auto& verses = text.emplace_back();
        for (int v = 1; v <= VersificationVerseCount(system, book, c); ++v)
            verses.push_back(tag + " " + std::to_string(c) + ":" + std::to_string(v));
    }
    const std::string bytes = BookBytes(text);
    return Cp1251(name) + bytes.substr(bytes.find("\r\n"));
}

// What the import writes for a book its source lacks: the name, no chapter.
std::string EmptyBook(const std::string& name) {
    return Cp1251(name) + "\r\n" + Cp1251(name) + "\r\n";
}

std::string Manifest(const char* shortName, const char* versification) {
    return std::string("[Text]\r\nName=") + shortName + " text\r\nShortName=" + shortName +
           "\r\nLanguage=en\r\nVersification=" + versification + "\r\n";
}

const int kRomans = BookFromSpelling("Rom");

// The rows of a list as laid out, and the height each should have.
struct TVerseListAccess {
    const app::TVerseList* list;
    QRect Rect(int row) const { return list->visualRect(list->model()->index(row, 0)); }
    // The wrapped height of the tallest cell of a row of one verse a cell.
    int TallestCell(int row) const {
        const std::vector<QRect> cells = list->CellRects(QRect(0, 0, list->viewport()->width(), 1));
        int tallest = list->WrappedHeight(list->Text(row), cells[0].width());
        for (int c = 1; c < list->ColumnCount(); ++c)
            for (const app::TCellVerse& verse : list->Cell(row, c))
                tallest = std::max(tallest, list->WrappedHeight(verse.Text, cells[std::size_t(c)].width() -
                                                                                list->Gutter(c)));
        return tallest;
    }
};

} // namespace

class TestParallel : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDir> dir;
    QString books;
    QStringList shown;

    std::unique_ptr<TfLumeria> Open(const QByteArray& texts, int book, int chapter) {
        WriteSettingsFile(QStringLiteral("[General]\nBook=%1\nChapter=%2\n").arg(book).arg(chapter).toUtf8() +
                          texts);
        return ShowReader(books);
    }
    static QStringList Headers(const TfLumeria& w) {
        QStringList headers;
        if (Parts(w).ListBox()->ColumnCount() == 1)
            return headers;
        for (int c = 0; c < Parts(w).ListBox()->ColumnCount(); ++c)
            headers << Parts(w).ListBox()->Header(c);
        return headers;
    }
    static std::vector<int> Marked(const TfLumeria& w) {
        std::vector<int> rows;
        for (int r = 0; r < Parts(w).ListBox()->Count(); ++r)
            if (Parts(w).ListBox()->IsMarked(r))
                rows.push_back(r);
        return rows;
    }
    static marks::TPlace Place(int chapter, int first, int last, const char* versification) {
        marks::TPlace p;
        p.Book = kPsalterBook;
        p.Chapter = chapter;
        p.FirstVerse = first;
        p.LastVerse = last;
        p.Versification = versification;
        return p;
    }
    static void Select(TfLumeria& w, int first, int last) {
        Parts(w).ListBox()->setCurrentIndex(Parts(w).ListBox()->model()->index(first, 0));
        Parts(w).ListBox()->selectionModel()->select(
            QItemSelection(Parts(w).ListBox()->model()->index(first, 0),
                           Parts(w).ListBox()->model()->index(last, 0)),
            QItemSelectionModel::ClearAndSelect);
    }

private slots:
    void initTestCase() {
        dir = std::make_unique<TempDir>();
        RedirectSettings(QString::fromStdString((dir->Path() / "settings").string()));
        books = QString::fromStdString((dir->Path() / "Books").string());
        // The main text, Synodal numbering (no manifest: read as the
        // Synodal text); a KJV-numbered text with its own book names and
        // without Genesis; a second Synodal-numbered text of the Psalms only.
        dir->Write("Books/Book1.boo", BookBytes(Chapters("Быт", 2, 3)));
        dir->Write("Books/Book19.boo", NumberedBook("Псалтирь", "С", "Synodal", kPsalterBook, 24));
        dir->Write("Books/" + BookFileName(kRomans), NumberedBook("Римлянам", "Рим", "Synodal", kRomans, 16));
        dir->Write("Texts/kjv/Text.ini", Manifest("KJV", "KJV"));
        std::string psalms = NumberedBook("Psalms", "K", "KJV", kPsalterBook, 24);
        // KJV Psalm 23:3 runs long: its row grows to hold it.
        const std::string short3 = "K 23:3\r\n";
        psalms.replace(psalms.find(short3), short3.size(), Cp1251(LongVerse(60)) + "\r\n");
        dir->Write("Texts/kjv/Book19.boo", psalms);
        dir->Write("Texts/kjv/" + BookFileName(kRomans), NumberedBook("Romans", "K", "KJV", kRomans, 16));
        // A damaged book (a NUL byte) that the search leaves out and names.
        dir->Write("Texts/kjv/Book2.boo",
                   Cp1251("Exodus\r\nExodus\r\nK 1:1") + std::string(1, '\0') + "\r\n");
        dir->Write("Texts/ubt/Text.ini", Manifest("UBT", "Synodal"));
        dir->Write("Texts/ubt/Book19.boo", NumberedBook("Псалми", "У", "Synodal", kPsalterBook, 24));
        // A Greek Psalter in UTF-8, Synodal-numbered; verse 22:3 says more.
        dir->Write("Texts/grc/Text.ini", Manifest("GRC", "Synodal") + "Encoding=UTF-8\r\n");
        std::string greek = "Ψαλμοί\r\n";
        for (int c = 1; c <= 24; ++c) {
            greek += "\r\n";
            for (int v = 1; v <= VersificationVerseCount("Synodal", kPsalterBook, c); ++v)
                greek += "Ψ " + std::to_string(c) + ":" + std::to_string(v) +
                         (c == 22 && v == 3 ? " Ἐν ἀρχῇ ἦν ὁ λόγος" : " ᾠδή") + "\r\n";
        }
        dir->Write("Texts/grc/Book19.boo", greek + "Ψαλμοί\r\n");
        // A text of the Bible's own languages, its manifest tagged "en" like
        // the others: Hebrew Psalms, Greek Romans; its letters tell which.
        dir->Write("Texts/heb/Text.ini", Manifest("HEB", "Synodal") + "Encoding=UTF-8\r\n");
        const auto utf8Book = [](const std::string& name, int book, int chapters, const std::string& words) {
            std::string text = name + "\r\n";
            for (int c = 1; c <= chapters; ++c) {
                text += "\r\n";
                for (int v = 1; v <= VersificationVerseCount("Synodal", book, c); ++v)
                    text += std::to_string(c) + ":" + std::to_string(v) + " " + words + "\r\n";
            }
            return text + name + "\r\n";
        };
        dir->Write("Texts/heb/Book19.boo", utf8Book("תהלים", kPsalterBook, 24, "מזמור לדוד"));
        dir->Write("Texts/heb/" + BookFileName(kRomans), utf8Book("Ῥωμαίους", kRomans, 16, "Παῦλος δοῦλος"));
        for (int n = 1; n <= kBookCount; ++n) {
            const std::string file = BookFileName(n);
            for (const char* text : {"kjv", "ubt", "grc", "heb"}) {
                const auto path = dir->Path() / "Texts" / text / file;
                if (!std::filesystem::exists(path))
                    dir->Write(std::string("Texts/") + text + "/" + file, EmptyBook("Book"));
            }
        }
        app::SetErrorPresenter([this](const QString& text) { shown << text; });
    }
    void cleanupTestCase() {
        app::SetErrorPresenter({});
        dir.reset();
    }
    void init() {
        shown.clear();
        if (!VersificationMappingAvailable())
            QSKIP("built without libsword: no numbering is mapped");
    }

    void storedTextsAreRestored_data() {
        QTest::addColumn<QByteArray>("texts");
        QTest::addColumn<QString>("main");
        QTest::addColumn<QStringList>("parallel");
        QTest::addColumn<QStringList>("headers");
        QTest::newRow("none: the Books folder's text alone")
            << QByteArray() << "main" << QStringList{} << QStringList{};
        QTest::newRow("one beside") << QByteArray("[Texts]\nMain=main\nParallel=kjv\n") << "main"
                                    << QStringList{"kjv"} << QStringList{"СП", "KJV"};
        QTest::newRow("order kept") << QByteArray("[Texts]\nParallel=ubt,kjv\n") << "main"
                                    << QStringList{"ubt", "kjv"} << QStringList{"СП", "UBT", "KJV"};
        QTest::newRow("unknown, repeated and the main one dropped")
            << QByteArray("[Texts]\nMain=kjv\nParallel=gone, main,kjv,main,../Books,ubt\n") << "kjv"
            << QStringList{"main", "ubt"} << QStringList{"KJV", "СП", "UBT"};
        QTest::newRow("an unknown main text: the Books folder's")
            << QByteArray("[Texts]\nMain=gone\nParallel=kjv\n") << "main" << QStringList{"kjv"}
            << QStringList{"СП", "KJV"};
    }
    void storedTextsAreRestored() {
        QFETCH(QByteArray, texts);
        QFETCH(QString, main);
        QFETCH(QStringList, parallel);
        QFETCH(QStringList, headers);
        auto w = Open(texts, kPsalterBook, 22);
        QCOMPARE(w->MainTextId(), main);
        QCOMPARE(w->ParallelTextIds(), parallel);
        QCOMPARE(Headers(*w), headers);
        QCOMPARE(Parts(*w).StatusPanel2()->text(),
                 main == "kjv" ? QStringLiteral("KJV") : QStringLiteral("СП"));
        QCOMPARE(Parts(*w).ListBox()->Text(0),
                 main == "kjv" ? QStringLiteral("K 22:1") : QStringLiteral("С 22:1"));
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join('\n')));
    }

    void columnsLineUpAcrossTheNumberings() {
        auto w = Open({}, kPsalterBook, 22);
        w->ApplyTexts("main", {"kjv", "ubt"});
        QCOMPARE(Headers(*w), (QStringList{"СП", "KJV", "UBT"}));
        QCOMPARE(w->CurChapter(), 22);
        // Psalm 22 beside KJV Psalm 23, each cell numbered in its own text.
        QCOMPARE(Parts(*w).ListBox()->CellText(0, 0), QStringLiteral("С 22:1"));
        QCOMPARE(Parts(*w).ListBox()->CellText(0, 1), QStringLiteral("23:1 K 23:1"));
        QCOMPARE(Parts(*w).ListBox()->CellText(1, 1), QStringLiteral("23:2 K 23:2"));
        QCOMPARE(Parts(*w).ListBox()->CellText(1, 2), QStringLiteral("2 У 22:2"));
        // Each row as tall as its tallest cell: the long KJV verse's.
        QVERIFY(Parts(*w).ListBox()->IsMeasured(2));
        const std::vector<QRect> cells =
            Parts(*w).ListBox()->CellRects(QRect(0, 0, Parts(*w).ListBox()->viewport()->width(), 1));
        const int kjvWidth = cells[1].width() - Parts(*w).ListBox()->Gutter(1);
        const int tall =
            Parts(*w).ListBox()->WrappedHeight(Parts(*w).ListBox()->Cell(2, 1).front().Text, kjvWidth);
        QVERIFY(tall > 3 * Parts(*w).ListBox()->MeasuredHeight(1));
        QCOMPARE(Parts(*w).ListBox()->MeasuredHeight(2), tall);
        QCOMPARE(Parts(*w).ListBox()->visualRect(Parts(*w).ListBox()->model()->index(2, 0)).height(), tall);

        // The title of Psalm 3 has no KJV verse: an empty cell.
        w->ShowVerses(kPsalterBook, 3, 0, 0);
        QCOMPARE(Parts(*w).ListBox()->CellText(0, 1), QString());
        QCOMPARE(Parts(*w).ListBox()->CellText(1, 1), QStringLiteral("1 K 3:1"));
        // Psalm 9:22 is KJV Psalm 10:1.
        w->ShowVerses(kPsalterBook, 9, 0, 0);
        QCOMPARE(Parts(*w).ListBox()->CellText(21, 1), QStringLiteral("10:1 K 10:1"));
        // Romans 14:24-26 is the end of KJV Romans 16.
        w->ShowVerses(kRomans, 14, 0, 0);
        QCOMPARE(Parts(*w).ListBox()->Count(), VersificationVerseCount("Synodal", kRomans, 14));
        QCOMPARE(Parts(*w).ListBox()->CellText(22, 1), QStringLiteral("23 K 14:23"));
        QCOMPARE(Parts(*w).ListBox()->CellText(23, 1), QStringLiteral("16:25 K 16:25"));
        QCOMPARE(Parts(*w).ListBox()->CellText(25, 1), QStringLiteral("16:27 K 16:27"));
        QCOMPARE(Parts(*w).ListBox()->CellText(0, 2), QString()); // a book the text lacks
        // A book a text lacks: its column stays, empty, saying why.
        w->ShowVerses(1, 1, 0, 0);
        QCOMPARE(Headers(*w), (QStringList{"СП", "KJV", "UBT"}));
        QCOMPARE(Parts(*w).ListBox()->CellText(0, 1), QString());
        QVERIFY(!Parts(*w).ListBox()->ColumnNote(1).isEmpty());
        QVERIFY(Parts(*w).ListBox()->HeaderWidget()->isVisible());
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join('\n')));
    }

    void aVerseMergedInAnotherNumberingShowsBothInOneCell() {
        // The KJV as the main text, the Synodal beside it: KJV Psalm 3:1
        // holds the Synodal title and first verse, each with its number.
        auto w = Open("[Texts]\nMain=kjv\nParallel=main\n", kPsalterBook, 3);
        QCOMPARE(Parts(*w).ListBox()->CellText(0, 1), QStringLiteral("1 С 3:1\n2 С 3:2"));
        QCOMPARE(Parts(*w).ListBox()->CellText(1, 1), QStringLiteral("3 С 3:3"));
        QVERIFY(Parts(*w).ListBox()->MeasuredHeight(0) >= 2 * Parts(*w).ListBox()->MeasuredHeight(1));
    }

    void copyNamesEachTextsOwnPlace() {
        auto w = Open("[Texts]\nParallel=kjv\n", kPsalterBook, 22);
        Select(*w, 0, 1);
        QGuiApplication::clipboard()->setText(QStringLiteral("left over"));
        QTest::mouseClick(Parts(*w).bClipboard(), Qt::LeftButton);
        const QString expected = QStringLiteral("[Псалтирь 22:1] С 22:1\r\n[Psalms 23:1 KJV] K 23:1\r\n"
                                                "[Псалтирь 22:2] С 22:2\r\n[Psalms 23:2 KJV] K 23:2\r\n");
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);
        QGuiApplication::clipboard()->setText(QStringLiteral("left over"));
        QTest::keySequence(Parts(*w).ListBox(), QKeySequence::Copy);
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);
        // The title beside nothing: the main line alone.
        w->ShowVerses(kPsalterBook, 3, 1, 2);
        QTest::keySequence(Parts(*w).ListBox(), QKeySequence::Copy);
        QCOMPARE(
            QGuiApplication::clipboard()->text(),
            QStringLiteral("[Псалтирь 3:1] С 3:1\r\n[Псалтирь 3:2] С 3:2\r\n[Psalms 3:1 KJV] K 3:1\r\n"));
    }

    // A text in UTF-8 shows its letters beside the main text and as the main
    // text, is copied as shown, and is searched by its own words.
    void aUtf8TextShowsCopiesAndSearchesItsLetters() {
        auto w = Open("[Texts]\nParallel=grc\n", kPsalterBook, 22);
        QCOMPARE(Parts(*w).ListBox()->CellText(2, 1), QStringLiteral("3 Ψ 22:3 Ἐν ἀρχῇ ἦν ὁ λόγος"));
        Select(*w, 2, 2);
        Parts(*w).Copy().Copy();
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("[Псалтирь 22:3] С 22:3\r\n[Ψαλμοί 22:3 GRC] Ψ 22:3 Ἐν ἀρχῇ ἦν ὁ λόγος\r\n"));

        w->ApplyTexts("grc", {"main"});
        QCOMPARE(Parts(*w).ListBox()->Text(2), QStringLiteral("Ψ 22:3 Ἐν ἀρχῇ ἦν ὁ λόγος"));
        QCOMPARE(Parts(*w).ListBox()->CellText(2, 1), QStringLiteral("3 С 22:3"));
        Select(*w, 2, 2);
        Parts(*w).Copy().Copy();
        // Its own book name, which Windows-1251 cannot hold, in the copied
        // line, the status panel and the book dialog.
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("[Ψαλμοί 22:3] Ψ 22:3 Ἐν ἀρχῇ ἦν ὁ λόγος\r\n"
                                "[Псалтирь 22:3 СП] С 22:3\r\n"));
        QCOMPARE(Parts(*w).StatusPanel1()->text(), QStringLiteral("Ψαλμοί (24 гл.)"));
        QPointer<TfSelectBook> dialog = SelectBookDialog(w.get());
        const ModalRun run = RunModal(
            dialog,
            [&] {
                QCOMPARE(dialog->SelectedBook(), kPsalterBook);
                QCOMPARE(dialog->Books->selectedItems().value(0)->text(), QStringLiteral("Ψαλμοί"));
                PressKey(Qt::Key_Escape);
            },
            [&] {
                w->Navigation(*Parts(*w).bSelectBook());
                return true;
            });
        VERIFY_MODAL_RUN(run);
        QCOMPARE(w->VersesOf(Place(22, 3, 3, "Synodal")),
                 std::vector<std::string>{"Ψ 22:3 Ἐν ἀρχῇ ἦν ὁ λόγος"});

        w->OpenSearch();
        app::TSearchWindow* s = w->SearchWindow();
        QTRY_VERIFY_WITH_TIMEOUT(s->IsIndexReady(), 10000);
        s->Query->setText(QStringLiteral("ΛΌΓΟΣ"));
        s->RunSearch();
        QCOMPARE(s->Model().rowCount(), 1);
        QCOMPARE(s->Model().Text(0), QStringLiteral("Ψ 22:3 Ἐν ἀρχῇ ἦν ὁ λόγος"));
        const std::vector<TWordSpan> spans = s->Model().Spans(0);
        QCOMPARE(spans.size(), std::size_t{1});
        QCOMPARE(s->Model().Text(0).mid(static_cast<qsizetype>(spans[0].start),
                                        static_cast<qsizetype>(spans[0].length)),
                 QStringLiteral("λόγος"));
        s->Results->selectionModel()->select(s->Model().index(0, 0), QItemSelectionModel::ClearAndSelect);
        s->CopySelected();
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("[Ψαλμοί 22:3] Ψ 22:3 Ἐν ἀρχῇ ἦν ὁ λόγος\r\n"));
        // A reference naming the book as this text does, in capitals or
        // without accents, or by the start of the name.
        for (const QString& query : {QStringLiteral("ΨΑΛΜΟΙ 22:3"), QStringLiteral("Ψαλμοι 22:3"),
                                     QStringLiteral("ψαλ 22:3"), QStringLiteral("Пс 22:3")}) {
            s->Query->setText(query);
            s->RunSearch();
            QCOMPARE(s->Model().rowCount(), 1);
            QCOMPARE(s->Model().data(s->Model().index(0, 0)).toString(),
                     QStringLiteral("Ψαλμοί 22:3  Ψ 22:3 Ἐν ἀρχῇ ἦν ὁ λόγος"));
        }
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join('\n')));
    }

    // A row of three scripts copies as UTF-8 text, each text's line in its
    // own letters under its own name of the book; the search over the
    // Hebrew text shows its verses in theirs.
    void aRowOfThreeScriptsCopiesEachLineInItsOwn() {
        auto w = Open("[Texts]\nParallel=grc,heb\n", kPsalterBook, 22);
        Select(*w, 2, 2);
        QTest::mouseClick(Parts(*w).bClipboard(), Qt::LeftButton);
        const QString expected = QStringLiteral("[Псалтирь 22:3] С 22:3\r\n"
                                                "[Ψαλμοί 22:3 GRC] Ψ 22:3 Ἐν ἀρχῇ ἦν ὁ λόγος\r\n"
                                                "[תהלים 22:3 HEB] 22:3 מזמור לדוד\r\n");
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data != nullptr && data->hasText());
        QCOMPARE(data->data(QStringLiteral("text/plain")), expected.toUtf8());

        w->ApplyTexts("heb", {});
        w->OpenSearch();
        app::TSearchWindow* s = w->SearchWindow();
        QTRY_VERIFY_WITH_TIMEOUT(s->IsIndexReady(), 10000);
        // Pointed, the word finds the unpointed text.
        s->Query->setText(QStringLiteral("לְדָוִד"));
        s->RunSearch();
        QVERIFY(s->Model().rowCount() > 0);
        QCOMPARE(s->Model().data(s->Model().index(0, 0)).toString(),
                 QStringLiteral("תהלים 1:1  1:1 מזמור לדוד"));
        s->Query->setText(QStringLiteral("תהלים 22:3"));
        s->RunSearch();
        QCOMPARE(s->Model().rowCount(), 1);
        QCOMPARE(s->Model().Text(0), QStringLiteral("22:3 מזמור לדוד"));
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join('\n')));
    }

    // The place kept from the last run in a book the main text lacks (a
    // Psalter as the main text, Genesis or Romans kept): the window opens
    // at the text's first book with a chapter, with no error.
    void aKeptBookTheMainTextLacksOpensItsFirstBook_data() {
        QTest::addColumn<int>("book");
        QTest::addColumn<int>("chapter");
        QTest::newRow("Genesis 1") << 1 << 1;
        QTest::newRow("Genesis 50") << 1 << 50;
        QTest::newRow("Romans 3") << kRomans << 3;
    }
    void aKeptBookTheMainTextLacksOpensItsFirstBook() {
        QFETCH(int, book);
        QFETCH(int, chapter);
        auto w = Open("[Texts]\nMain=grc\n", book, chapter);
        QCOMPARE(w->MainTextId(), QStringLiteral("grc"));
        QCOMPARE(w->CurBook(), kPsalterBook);
        QCOMPARE(w->CurChapter(), 1);
        QCOMPARE(Parts(*w).ListBox()->Text(0), QStringLiteral("Ψ 1:1 ᾠδή"));
        QCOMPARE(Parts(*w).StatusPanel1()->text(), QStringLiteral("Ψαλμοί (24 гл.)"));
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join('\n')));
    }

    // The verse menu opened from the keyboard (Shift+F10, the Menu key)
    // stands where the current verse's text starts after its number: at
    // its left in a main text read left to right, and in a Hebrew one at
    // its right, the menu opening leftward from there. The name over a
    // column read right to left stands at the right of the column.
    void theKeyboardsMenuAndTheHeadersFollowTheMainTextsDirection_data() {
        QTest::addColumn<QByteArray>("texts");
        QTest::addColumn<bool>("rightToLeft");
        QTest::newRow("Hebrew main text") << QByteArray("[Texts]\nMain=heb\nParallel=main\n") << true;
        QTest::newRow("Hebrew beside the Synodal") << QByteArray("[Texts]\nParallel=heb\n") << false;
    }
    void theKeyboardsMenuAndTheHeadersFollowTheMainTextsDirection() {
        QFETCH(QByteArray, texts);
        QFETCH(bool, rightToLeft);
        auto w = Open(texts, kPsalterBook, 1);
        TVerseList* list = Parts(*w).ListBox();
        QCOMPARE(list->ColumnCount(), 2);
        QCOMPARE(list->Look(0).RightToLeft, rightToLeft);
        QCOMPARE(list->Look(1).RightToLeft, !rightToLeft);
        list->setFocus();
        list->setCurrentIndex(list->model()->index(1, 0));
        const QRect item = list->visualRect(list->currentIndex());
        const TVerseList::TVersePlace place = list->MainVersePlace(item);
        for (int how = 0; how < 2; ++how) {
            QRect menu;
            QTimer::singleShot(0, this, [&menu] {
                if (QWidget* popup = QApplication::activePopupWidget()) {
                    menu = popup->geometry();
                    popup->close();
                }
            });
            if (how == 0) {
                QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
            } else {
                QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(0, 0),
                                        list->mapToGlobal(QPoint(0, 0)));
                QApplication::sendEvent(list, &event);
            }
            QVERIFY2(menu.isValid(), how == 0 ? "Shift+F10" : "the Menu key");
            const QPoint verse = list->viewport()->mapToGlobal(item.center());
            // At the verse's height (moved up only as far as the screen needs).
            QVERIFY(menu.top() <= verse.y() && menu.bottom() >= verse.y());
            if (rightToLeft) {
                QCOMPARE(menu.right(), list->viewport()->mapToGlobal(place.Text.topRight()).x());
                QVERIFY(menu.left() < list->viewport()->mapToGlobal(place.Number.topLeft()).x());
            } else {
                QCOMPARE(menu.left(),
                         list->viewport()->mapToGlobal(QPoint(item.left() + list->NumberWidth(), 0)).x());
            }
        }
        // Each header's ink on the side its column's lines start from.
        QWidget* header = list->HeaderWidget();
        QVERIFY(header->isVisible());
        const QImage image = header->grab().toImage();
        const std::vector<QRect> cells = list->CellRects(QRect(0, 0, header->width(), header->height()));
        for (int c = 0; c < 2; ++c) {
            int left = -1, right = -1;
            for (int y = 0; y < image.height() - 2; ++y)
                for (int x = cells[std::size_t(c)].left(); x <= cells[std::size_t(c)].right(); ++x)
                    if (qGray(image.pixel(x, y)) < 128) {
                        left = left < 0 ? x : std::min(left, x);
                        right = std::max(right, x);
                    }
            QVERIFY2(left >= 0, qPrintable(list->Header(c)));
            const int middle = cells[std::size_t(c)].center().x();
            if (list->Look(c).RightToLeft)
                QVERIFY2(left > middle && right >= cells[std::size_t(c)].right() - 3,
                         qPrintable(QStringLiteral("%1: %2..%3").arg(list->Header(c)).arg(left).arg(right)));
            else
                QVERIFY2(right < middle && left <= cells[std::size_t(c)].left() + 3,
                         qPrintable(QStringLiteral("%1: %2..%3").arg(list->Header(c)).arg(left).arg(right)));
        }
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join('\n')));
    }

    void rowsFarDownAreMeasuredWhenShownAndCopiedUnpainted() {
        // A chapter of 200 long verses beside a text of as many: far more
        // than the list measures at once, so the rows far down are guessed
        // until they come into view.
        TempDir big;
        std::vector<std::string> main, beside;
        for (int v = 0; v < 200; ++v) {
            main.push_back(LongVerse(30 + v % 40, v));
            beside.push_back(LongVerse(20 + (v * 7) % 50, v + 5));
        }
        const auto book = [](const std::string& name, const std::vector<std::string>& verses) {
            const std::string bytes = BookBytes({verses, {"x"}});
            return Cp1251(name) + bytes.substr(bytes.find("\r\n"));
        };
        big.Write("Books/Book1.boo", book("Бытие", main));
        big.Write("Texts/two/Book1.boo", book("Genesis", beside));
        big.Write("Texts/two/Text.ini", Manifest("T2", "Synodal"));
        WriteSettingsFile("[General]\nBook=1\nChapter=2\n[Texts]\nParallel=two\n");
        auto w = ShowReader(QString::fromStdString((big.Path() / "Books").string()));
        QCOMPARE(Parts(*w).ListBox()->ColumnCount(), 2);
        TVerseListAccess list{Parts(*w).ListBox()};

        w->ShowVerses(1, 1, 170, 170);
        QVERIFY2(Parts(*w).ListBox()->PendingCount() > 0,
                 "the fixture is larger than what is measured at once");
        QVERIFY(!Parts(*w).ListBox()->IsMeasured(120));
        // The verse asked for is at the top, measured, as tall as its
        // tallest cell; so is every row on show below it, each cell numbered.
        QCOMPARE(Parts(*w).ListBox()->SelectedRows(), std::vector<int>{169});
        QCOMPARE(list.Rect(169).top(), 0);
        const int bottom = Parts(*w).ListBox()->viewport()->height();
        for (int row = 169; row < 200 && list.Rect(row).top() < bottom; ++row) {
            QVERIFY2(Parts(*w).ListBox()->IsMeasured(row), qPrintable(QString::number(row)));
            QCOMPARE(list.Rect(row).height(), list.TallestCell(row));
            if (row > 169)
                QCOMPARE(list.Rect(row).top(), list.Rect(row - 1).bottom() + 1);
            QCOMPARE(Parts(*w).ListBox()->CellText(row, 1),
                     QString::number(row + 1) + ' ' + QString::fromStdString(beside[std::size_t(row)]));
        }
        // Rows never measured nor painted copy with their own texts.
        Select(*w, 119, 120);
        QTest::keySequence(Parts(*w).ListBox(), QKeySequence::Copy);
        QString expected;
        for (int row : {119, 120})
            expected += QStringLiteral("[Бытие 1:%1] %2\r\n[Genesis 1:%1 T2] %3\r\n")
                            .arg(row + 1)
                            .arg(QString::fromStdString(main[std::size_t(row)]),
                                 QString::fromStdString(beside[std::size_t(row)]));
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join('\n')));
    }

    void everyCommandMovesAllColumns() {
        auto w = Open("[Texts]\nParallel=kjv\n", kPsalterBook, 22);
        QCOMPARE(Parts(*w).ListBox()->CellText(0, 1), QStringLiteral("23:1 K 23:1"));
        QTest::mouseClick(Parts(*w).bNextChapter(), Qt::LeftButton);
        QCOMPARE(w->CurChapter(), 23);
        QCOMPARE(Parts(*w).ListBox()->CellText(0, 1), QStringLiteral("24:1 K 24:1"));
        QTest::mouseClick(Parts(*w).bPrevChapter(), Qt::LeftButton);
        QTest::mouseClick(Parts(*w).bPrevChapter(), Qt::LeftButton);
        QCOMPARE(w->CurChapter(), 21);
        QCOMPARE(Parts(*w).ListBox()->CellText(1, 1), QStringLiteral("22:1 K 22:1"));
        QTest::mouseClick(Parts(*w).bFirstChapter(), Qt::LeftButton);
        QCOMPARE(Parts(*w).ListBox()->CellText(0, 1), QStringLiteral("1 K 1:1"));
        // A reference, a search result, a bookmark: all open the place.
        w->ShowVerses(kRomans, 14, 24, 24);
        QCOMPARE(Parts(*w).ListBox()->SelectedRows(), std::vector<int>{23});
        QCOMPARE(Parts(*w).ListBox()->CellText(23, 1), QStringLiteral("16:25 K 16:25"));
        // Back through the history.
        w->GoBack();
        QCOMPARE(w->CurBook(), kPsalterBook);
        QCOMPARE(w->CurChapter(), 1);
        QCOMPARE(Parts(*w).ListBox()->CellText(0, 1), QStringLiteral("1 K 1:1"));
        // The window's size changes: the columns stay.
        w->resize(500, 400);
        QTest::qWait(0);
        QCOMPARE(Parts(*w).ListBox()->CellText(0, 1), QStringLiteral("1 K 1:1"));
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join('\n')));
    }

    void aNewMainTextKeepsTheReadingPlace() {
        auto w = Open({}, kPsalterBook, 22);
        w->ShowVerses(kPsalterBook, 22, 3, 4);
        QCOMPARE(Parts(*w).StatusPanel2()->text(), QStringLiteral("СП"));
        // The panel holds the widest short name, so the bar keeps its
        // layout from one main text to another.
        const QRect panel = Parts(*w).StatusPanel2()->geometry();
        QVERIFY(Parts(*w).StatusPanel2()->fontMetrics().horizontalAdvance(QString(8, QChar(0x0429))) <=
                Parts(*w).StatusPanel2()->contentsRect().width());
        w->ApplyTexts("kjv", {"main"});
        QTest::qWait(0);
        QCOMPARE(Parts(*w).StatusPanel2()->geometry(), panel);
        // Synodal Psalm 22:3-4 is KJV Psalm 23:3-4.
        QCOMPARE(w->MainTextId(), QStringLiteral("kjv"));
        QCOMPARE(w->CurChapter(), 23);
        QCOMPARE(Parts(*w).ListBox()->SelectedRows(), (std::vector<int>{2, 3}));
        QCOMPARE(Parts(*w).ListBox()->Text(0), QStringLiteral("K 23:1"));
        QCOMPARE(Parts(*w).ListBox()->CellText(0, 1), QStringLiteral("22:1 С 22:1"));
        QCOMPARE(Parts(*w).StatusPanel2()->text(), QStringLiteral("KJV"));
        QCOMPARE(Parts(*w).StatusPanel0()->text(), QStringLiteral("Псалом 23"));
        // Stored once the chapter is on show.
        QTRY_VERIFY(ReadSettingsFile().contains("Main=kjv"));
        // And back, the columns dropped.
        w->ApplyTexts("main", {});
        QCOMPARE(w->CurChapter(), 22);
        QCOMPARE(Parts(*w).ListBox()->SelectedRows(), (std::vector<int>{2, 3}));
        QCOMPARE(Parts(*w).ListBox()->ColumnCount(), 1);
        QVERIFY(!Parts(*w).ListBox()->HeaderWidget()->isVisible());
        // A text the main text lacks the book of: the first book it holds.
        w->ShowVerses(1, 2, 0, 0);
        w->ApplyTexts("kjv", {});
        QCOMPARE(w->CurBook(), kPsalterBook);
        QCOMPARE(w->CurChapter(), 1);
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join('\n')));
    }

    // Each text is drawn in its own script, judged from its letters (every
    // manifest here says "en") once per book: a change of the texts on show
    // or of the book judges it again, another chapter of the book keeps it.
    void eachTextIsDrawnInItsOwnScript() {
        struct TStep {
            const char* main;
            QStringList parallel;
            int book, chapter;
            const char* mainScript;
            const char* besideScript;
        };
        const TStep steps[] = {
            {"main", {"heb"}, kPsalterBook, 22, "Cyrl", "Hebr"},
            {"heb", {"grc"}, kPsalterBook, 22, "Hebr", "Grek"},
            {"heb", {"grc"}, kPsalterBook, 23, "Hebr", "Grek"},
            {"grc", {"heb"}, kPsalterBook, 23, "Grek", "Hebr"},
            {"heb", {"kjv"}, kRomans, 2, "Grek", "Latn"},
            {"heb", {"kjv"}, kPsalterBook, 3, "Hebr", "Latn"},
            {"main", {"grc"}, kPsalterBook, 3, "Cyrl", "Grek"},
            {"main", {"kjv"}, kPsalterBook, 3, "Cyrl", "Latn"},
        };
        const auto look = [](const char* code) {
            return TextLook(std::nullopt, TTextScript{code, false, std::string(code) == "Hebr"});
        };
        auto w = Open({}, kPsalterBook, 22);
        for (const TStep& step : steps) {
            const QString at = QStringLiteral("%1 beside %2, book %3 chapter %4")
                                   .arg(step.main, step.parallel.join(','))
                                   .arg(step.book)
                                   .arg(step.chapter);
            if (w->MainTextId() != step.main || w->ParallelTextIds() != step.parallel)
                w->ApplyTexts(step.main, step.parallel);
            w->ShowVerses(step.book, step.chapter, 1, 1);
            QCOMPARE(w->CurBook(), step.book);
            const TVerseList& list = *Parts(*w).ListBox();
            QVERIFY2(list.Look(0) == look(step.mainScript), qPrintable(at));
            QVERIFY2(list.Look(1) == look(step.besideScript), qPrintable(at));
            QVERIFY2(list.Look(0).RightToLeft == (std::string(step.mainScript) == "Hebr"), qPrintable(at));
        }
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join('\n')));
    }

    // The verse at the top, nothing selected, stays at the top under a main
    // text of another numbering: Synodal Psalm 3:5 is KJV Psalm 3:4 (the
    // title has no verse of its own there).
    void aNewMainTextKeepsTheTopVerse() {
        WriteSettingsFile(QStringLiteral("[General]\nBook=%1\nChapter=3\n").arg(kPsalterBook).toUtf8());
        auto w = ShowReader(books, QSize(640, 140));
        const auto top = [&] { return Parts(*w).ListBox()->indexAt(QPoint(0, 0)).row() + 1; };
        Parts(*w).ListBox()->scrollTo(Parts(*w).ListBox()->model()->index(4, 0),
                                      QAbstractItemView::PositionAtTop);
        QCOMPARE(top(), 5);
        w->ApplyTexts("kjv", {});
        QCOMPARE(w->CurChapter(), 3);
        QCOMPARE(Parts(*w).ListBox()->Text(top() - 1), QStringLiteral("K 3:4"));
        w->ApplyTexts("main", {});
        QCOMPARE(Parts(*w).ListBox()->Text(top() - 1), QStringLiteral("С 3:5"));
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join('\n')));
    }

    void anUnknownMainTextChangesNothing() {
        auto w = Open("[Texts]\nParallel=kjv\n", kPsalterBook, 22);
        const QByteArray stored = ReadSettingsFile();
        bool failed = false;
        try {
            w->ApplyTexts("gone", {"ubt"});
        } catch (const std::exception& e) {
            failed = QString::fromUtf8(e.what()).contains("gone");
        }
        QVERIFY(failed);
        QCOMPARE(w->MainTextId(), QStringLiteral("main"));
        QCOMPARE(w->ParallelTextIds(), QStringList{"kjv"});
        QCOMPARE(Parts(*w).ListBox()->CellText(0, 1), QStringLiteral("23:1 K 23:1"));
        QCOMPARE(ReadSettingsFile(), stored);
    }

    void theChoiceIsKeptForTheNextRun() {
        {
            auto w = Open({}, kPsalterBook, 22);
            w->ApplyTexts("kjv", {"ubt", "main"});
        }
        const QByteArray stored = ReadSettingsFile();
        QVERIFY2(stored.contains("[Texts]"), stored.constData());
        auto w = ShowReader(books);
        QCOMPARE(w->MainTextId(), QStringLiteral("kjv"));
        QCOMPARE(w->ParallelTextIds(), (QStringList{"ubt", "main"}));
        QCOMPARE(w->CurChapter(), 23); // the place in the main text's numbering
        QCOMPARE(Headers(*w), (QStringList{"KJV", "UBT", "СП"}));
        QCOMPARE(Parts(*w).ListBox()->CellText(0, 2), QStringLiteral("22:1 С 22:1"));
    }

    // Bookmarks keep the numbering of the text they were made in, and show
    // on the same verses under a main text of another numbering.
    void bookmarksShowOnTheSameVersesUnderAnotherNumbering() {
        auto w = Open({}, kPsalterBook, 22);
        w->Marks()->SetPath(QString::fromStdString((dir->Path() / "marks-mapped" / "marks.sqlite").string()));
        app::Guarded([&] { w->OpenMarks(); });
        Select(*w, 0, 0);
        QTest::keyClick(Parts(*w).ListBox(), Qt::Key_D, Qt::ControlModifier);
        w->Marks()->Add(Place(3, 1, 1, "Synodal"), QStringLiteral("title"), {});
        auto stored = w->Marks()->Store().List();
        QCOMPARE(stored.size(), std::size_t{2});
        QVERIFY(stored[1].Place == Place(22, 1, 1, "Synodal"));

        // Synodal Psalm 22:1 is KJV Psalm 23:1.
        w->ApplyTexts("kjv", {});
        QCOMPARE(w->CurChapter(), 23);
        QCOMPARE(Marked(*w), std::vector<int>{0});
        QVERIFY2(Parts(*w).ListBox()->MarkText(0).startsWith(
                     QStringLiteral("Psalms 23:1 (Псалтирь 22:1, Synodal)")),
                 qPrintable(Parts(*w).ListBox()->MarkText(0)));
        // A title the KJV has no verse for marks the verse after it.
        w->ShowVerses(kPsalterBook, 3, 0, 0);
        QCOMPARE(Marked(*w), std::vector<int>{0});
        // One made here is stored in the KJV numbering.
        w->ShowVerses(kPsalterBook, 23, 2, 2);
        QTest::keyClick(Parts(*w).ListBox(), Qt::Key_D, Qt::ControlModifier);
        stored = w->Marks()->Store().List();
        QCOMPARE(stored.size(), std::size_t{3});
        QVERIFY(stored[2].Place == Place(23, 2, 2, "KJV"));
        QCOMPARE(Marked(*w), (std::vector<int>{0, 1}));

        // The bookmarks window numbers, copies and opens them as the KJV
        // text has them.
        w->OpenBookmarks();
        app::TBookmarksWindow* b = w->BookmarksWindow();
        QVERIFY(b);
        const auto row = [&](const char* versification, int chapter) {
            for (int r = 0; r < b->Model().rowCount(); ++r)
                if (b->Model().Bookmark(r).Place.Versification == versification &&
                    b->Model().Bookmark(r).Place.Chapter == chapter)
                    return r;
            return -1;
        };
        const int synodal = row("Synodal", 22);
        QVERIFY(synodal >= 0);
        QCOMPARE(b->Model().data(b->Model().index(synodal, app::TBookmarksModel::colPlace)).toString(),
                 QStringLiteral("Psalms 23:1 (Псалтирь 22:1, Synodal)"));
        QCOMPARE(b->ClipboardText({synodal}), QStringLiteral("[Psalms 23:1] K 23:1\r\n"));
        QCOMPARE(b->Model().data(b->Model().index(row("KJV", 23), app::TBookmarksModel::colPlace)).toString(),
                 QStringLiteral("Psalms 23:2"));
        // In the order of the verses the KJV text shows.
        w->Marks()->Add(Place(22, 5, 5, "KJV"), {}, {});
        const auto places = [&] {
            QStringList texts;
            for (int r = 0; r < b->Model().rowCount(); ++r)
                texts << b->Model().data(b->Model().index(r, app::TBookmarksModel::colPlace)).toString();
            return texts;
        };
        QCOMPARE(places(), (QStringList{"Psalms 3:1 (Псалтирь 3:1, Synodal)", "Psalms 22:5",
                                        "Psalms 23:1 (Псалтирь 22:1, Synodal)", "Psalms 23:2"}));
        // A copy of KJV verses imported here is a KJV place.
        const QString copy = QString::fromStdString((dir->Path() / "copied.txt").string());
        QFile file(copy);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Psalms 23:4] K 23:4\r\n");
        file.close();
        QCOMPARE(b->ImportFrom(copy), 1);
        QVERIFY(w->Marks()->Store().List().back().Place == Place(23, 4, 4, "KJV"));
        w->ShowVerses(1, 1, 0, 0);
        b->List->setCurrentIndex(b->Model().index(row("Synodal", 22), 0));
        b->OpenCurrent();
        QCOMPARE(w->CurChapter(), 23);
        QCOMPARE(Parts(*w).ListBox()->SelectedRows(), std::vector<int>{0});

        // Back to the Synodal text: the KJV bookmark on Psalm 22:2.
        w->ApplyTexts("main", {});
        QCOMPARE(w->CurChapter(), 22);
        QCOMPARE(Marked(*w), (std::vector<int>{0, 1, 3}));
        QVERIFY2(
            Parts(*w).ListBox()->MarkText(1).startsWith(QStringLiteral("Псалтирь 22:2 (Псалтирь 23:2, KJV)")),
            qPrintable(Parts(*w).ListBox()->MarkText(1)));
        QCOMPARE(w->VersesOf(Place(23, 2, 2, "KJV")), std::vector<std::string>{"С 22:2"});
        QCOMPARE(places(),
                 (QStringList{"Псалтирь 3:1", "Псалтирь 21:6 (Псалтирь 22:5, KJV)", "Псалтирь 22:1",
                              "Псалтирь 22:2 (Псалтирь 23:2, KJV)", "Псалтирь 22:4 (Псалтирь 23:4, KJV)"}));
        // A copy naming the book as the main text does, by a name the usual
        // spellings lack.
        w->ApplyTexts("ubt", {});
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[Псалми 22:3] У 22:3\r\n");
        file.close();
        QCOMPARE(b->ImportFrom(copy), 1);
        const std::vector<marks::TBookmark> all = w->Marks()->Store().List();
        QVERIFY(std::any_of(all.begin(), all.end(), [&](const marks::TBookmark& m) {
            return m.Place == Place(22, 3, 3, "Synodal");
        }));
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join('\n')));
    }

    // libsword maps Revelation 13:1 of most numberings into Segond's with
    // no book (and 12:18 of some): no verse there. A Segond text beside that
    // chapter, and bookmarks on those verses imported and listed under a
    // Segond main text, show without them.
    void versesTheMappingGivesNoBookForAreShownWithout() {
        const int rev = BookFromSpelling("Rev");
        dir->Write("segond/Books/Book1.boo", BookBytes(Chapters("Быт", 1, 3)));
        dir->Write("segond/Books/" + BookFileName(rev), NumberedBook("Откровение", "С", "Synodal", rev, 22));
        dir->Write("segond/Texts/seg/Text.ini", Manifest("SEG", "Segond"));
        dir->Write("segond/Texts/seg/Book1.boo", EmptyBook("Genese"));
        dir->Write("segond/Texts/seg/" + BookFileName(rev),
                   NumberedBook("Apocalypse", "S", "Segond", rev, 22));
        WriteSettingsFile(QStringLiteral("[General]\nBook=%1\nChapter=13\n[Texts]\nMain=main\nParallel=seg\n")
                              .arg(rev)
                              .toUtf8());
        auto w = ShowReader(QString::fromStdString((dir->Path() / "segond" / "Books").string()));
        QCOMPARE(Headers(*w), (QStringList{"СП", "SEG"}));
        QCOMPARE(Parts(*w).ListBox()->CellText(0, 1), QString());
        w->ShowVerses(rev, 12, 0, 0);
        QCOMPARE(Parts(*w).ListBox()->CellText(16, 1), QStringLiteral("17 S 12:17"));

        // The Segond text made the main one on 13:1: its chapter 13, from
        // its start.
        w->ShowVerses(rev, 13, 1, 1);
        w->ApplyTexts("seg", {"main"});
        QCOMPARE(w->CurChapter(), 13);
        QCOMPARE(Parts(*w).ListBox()->CellText(0, 1), QStringLiteral("1 С 13:1"));
        w->Marks()->SetPath(QString::fromStdString((dir->Path() / "segond" / "marks.sqlite").string()));
        app::Guarded([&] { w->OpenMarks(); });
        w->OpenBookmarks();
        app::TBookmarksWindow* b = w->BookmarksWindow();
        QVERIFY(b);
        const QString file = QString::fromStdString((dir->Path() / "segond" / "marks.txt").string());
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("[Rev 13:1] x\tsynodal\t\n[Rev 12:18] x\tnrsv\t\tNRSV\n");
        out.close();
        QCOMPARE(b->ImportFrom(file), 2);
        QCOMPARE(b->Model().rowCount(), 2);
        // Each where its verse numbers are in the Segond text.
        QStringList places;
        for (int r = 0; r < b->Model().rowCount(); ++r)
            places << b->Model().data(b->Model().index(r, app::TBookmarksModel::colPlace)).toString();
        QCOMPARE(places, (QStringList{"Apocalypse 12:18 (Откровение 12:18, NRSV)",
                                      "Apocalypse 13:1 (Откровение 13:1, Synodal)"}));
        w->ShowVerses(rev, 13, 0, 0);
        QCOMPARE(Marked(*w), std::vector<int>{0});
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join('\n')));
    }

    // Back and forward across a change of the main text land on the same
    // verses, in the numbering of the text on show.
    void historyCrossesAChangeOfNumbering() {
        auto w = Open({}, kPsalterBook, 22);
        w->ShowVerses(kPsalterBook, 22, 3, 3);
        w->ShowVerses(kRomans, 14, 24, 24);
        w->ApplyTexts("kjv", {});
        QCOMPARE(w->CurChapter(), 16);
        w->GoBack(); // Synodal Psalm 22:3 is KJV Psalm 23:3
        QCOMPARE(w->CurBook(), kPsalterBook);
        QCOMPARE(w->CurChapter(), 23);
        QCOMPARE(Parts(*w).ListBox()->SelectedRows(), std::vector<int>{2});
        w->ApplyTexts("main", {});
        QCOMPARE(w->CurChapter(), 22);
        w->GoForward(); // KJV Romans 16:25, left by that step back, is Synodal Romans 14:24
        QCOMPARE(w->CurBook(), kRomans);
        QCOMPARE(w->CurChapter(), 14);
        QCOMPARE(Parts(*w).ListBox()->SelectedRows(), std::vector<int>{23});
        w->GoBack();
        QCOMPARE(w->CurBook(), kPsalterBook);
        QCOMPARE(w->CurChapter(), 22);
        QCOMPARE(Parts(*w).ListBox()->SelectedRows(), std::vector<int>{2});
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join('\n')));
    }

    // A new main text is painted before its search index is built (and the
    // old index freed) and before the settings are written: each would
    // slow the paint down. The index that comes is the new text's.
    void theNewTextIsPaintedBeforeItsIndexIsBuilt() {
        struct TOrder : QObject {
            QObject* list = nullptr;
            QObject* search = nullptr;
            QStringList seen;
            bool eventFilter(QObject* object, QEvent* event) override {
                if (object == list && event->type() == QEvent::Paint)
                    seen << (ReadSettingsFile().contains("Main=kjv") ? QStringLiteral("paint, stored")
                                                                     : QStringLiteral("paint"));
                else if (object->parent() == search && event->type() >= QEvent::User)
                    seen << QStringLiteral("build");
                return false;
            }
        } order;
        auto w = Open({}, kPsalterBook, 22);
        w->OpenSearch();
        app::TSearchWindow* s = w->SearchWindow();
        QTRY_VERIFY_WITH_TIMEOUT(s->IsIndexReady(), 10000);
        order.list = Parts(*w).ListBox()->viewport();
        // The session keeps the index, its builds and their posts.
        order.search = &w->Session()->SearchIndex();
        qApp->installEventFilter(&order);
        w->ApplyTexts("kjv", {});
        QVERIFY(!s->IsIndexReady());
        QTRY_VERIFY_WITH_TIMEOUT(s->IsIndexReady(), 10000);
        qApp->removeEventFilter(&order);
        QVERIFY2(order.seen.contains(QStringLiteral("build")), qPrintable(order.seen.join(' ')));
        QCOMPARE(order.seen.value(0), QStringLiteral("paint"));
        QTRY_VERIFY(ReadSettingsFile().contains("Main=kjv"));
        s->Query->setText(QStringLiteral("Пс 23:1"));
        s->RunSearch();
        QCOMPARE(s->Model().rowCount(), 1);
        QCOMPARE(s->Model().data(s->Model().index(0, 0)).toString(), QStringLiteral("Psalms 23:1  K 23:1"));
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join('\n')));
    }

    // The search window and the copies name the books as the main text does.
    void searchNamesTheMainTextsBooks() {
        auto w = Open("[Texts]\nMain=kjv\n", kPsalterBook, 23);
        QCOMPARE(Parts(*w).StatusPanel1()->text(), QStringLiteral("Psalms (24 гл.)"));
        w->OpenSearch();
        app::TSearchWindow* s = w->SearchWindow();
        QTRY_VERIFY_WITH_TIMEOUT(s->IsIndexReady(), 10000);
        // The note on books left out names them as the main text does.
        QCOMPARE(s->NoteLabel->text(), QStringLiteral("Не прочитаны и не участвуют в поиске: Exodus"));
        QVERIFY2(s->NoteLabel->toolTip().startsWith(QStringLiteral("Exodus: File ")),
                 qPrintable(s->NoteLabel->toolTip()));
        s->Query->setText(QStringLiteral("Пс 23:1-2"));
        s->RunSearch();
        QCOMPARE(s->Model().rowCount(), 2);
        QCOMPARE(s->Model().data(s->Model().index(0, 0)).toString(), QStringLiteral("Psalms 23:1  K 23:1"));
        QCOMPARE(s->Scope->itemText(3), QStringLiteral("Текущая книга (Psalms)"));
        s->Results->selectionModel()->select(s->Model().index(1, 0), QItemSelectionModel::ClearAndSelect);
        s->CopySelected();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("[Psalms 23:2] K 23:2\r\n"));
        s->Query->setText(QStringLiteral("Пс 23:99"));
        s->RunSearch();
        QCOMPARE(s->CountLabel->text(), QStringLiteral("В главе Psalms 23 нет стиха 99 (стихов в ней: 6)."));
        // And the reading window's own copy.
        Select(*w, 0, 0);
        Parts(*w).Copy().Copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("[Psalms 23:1] K 23:1\r\n"));
        // A reference may name the book as the main text does, where the
        // usual names and abbreviations do not know that name.
        w->ApplyTexts("ubt", {});
        QTRY_VERIFY_WITH_TIMEOUT(s->IsIndexReady(), 10000);
        s->Query->setText(QStringLiteral("Псалми 22:2"));
        s->RunSearch();
        QCOMPARE(s->Model().rowCount(), 1);
        QCOMPARE(s->Model().data(s->Model().index(0, 0)).toString(), QStringLiteral("Псалми 22:2  У 22:2"));
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join('\n')));
    }

    // The book dialog lists the books by the main text's names, on opening
    // and when a testament is chosen, and the highlight follows what is
    // typed over those names; the book chosen opens in the main text. One
    // window, so the dialog made once follows each change of main text.
    void bookDialogNamesTheMainTextsBooks() {
        struct TStep {
            const char* main;
            QString psalms, romans, typed;
            QString firstVerse;
            int oldRows, newRows; // the books listed: a text of some books lists those it holds
        };
        const TStep steps[] = {
            {"main",
             QStringLiteral("Псалтирь"),
             QStringLiteral("К Римлянам"),
             {},
             QStringLiteral("С 1:1"),
             39,
             27},
            {"kjv", QStringLiteral("Psalms"), QStringLiteral("Romans"), QStringLiteral("Ps"),
             QStringLiteral("K 1:1"), 1, 1},
            {"main",
             QStringLiteral("Псалтирь"),
             QStringLiteral("К Римлянам"),
             {},
             QStringLiteral("С 1:1"),
             39,
             27},
            // Typed with points over a name written without them.
            {"heb", QStringLiteral("תהלים"), QStringLiteral("Ῥωμαίους"), QStringLiteral("תְּהִ"),
             QStringLiteral("1:1 מזמור לדוד"), 1, 1},
        };
        auto w = Open({}, kRomans, 1);
        QPointer<TfSelectBook> dialog = SelectBookDialog(w.get());
        for (const TStep& step : steps) {
            w->ApplyTexts(step.main, {});
            w->ShowVerses(kRomans, 1, 0, 0);
            const ModalRun run = RunModal(
                dialog,
                [&] {
                    QListWidget* list = dialog->Books;
                    // The row of a book, by the book it names.
                    auto item = [list](int book) -> QListWidgetItem* {
                        for (int row = 0; row < list->count(); ++row)
                            if (list->item(row)->data(Qt::UserRole).toInt() == book)
                                return list->item(row);
                        return nullptr;
                    };
                    // It opens on the book being read.
                    QVERIFY(dialog->NewTestament->isChecked());
                    QCOMPARE(dialog->SelectedBook(), kRomans);
                    QVERIFY(item(kRomans));
                    QCOMPARE(item(kRomans)->text(), step.romans);
                    QCOMPARE(list->count(), step.newRows);
                    ClickButton(dialog->OldTestament);
                    QCOMPARE(list->count(), step.oldRows);
                    QVERIFY(item(kPsalterBook));
                    QCOMPARE(item(kPsalterBook)->text(), step.psalms);
                    ClickButton(dialog->NewTestament);
                    QCOMPARE(item(kRomans)->text(), step.romans);
                    ClickButton(dialog->OldTestament);
                    QCOMPARE(item(kPsalterBook)->text(), step.psalms);
                    list->setFocus();
                    if (step.typed.isEmpty()) {
                        list->scrollToItem(item(kPsalterBook));
                        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                          list->visualItemRect(item(kPsalterBook)).center());
                    } else {
                        PressKey(Qt::Key_Home);
                        TypeText(step.typed);
                    }
                    PressKey(Qt::Key_Return);
                },
                [&] {
                    w->Navigation(*Parts(*w).bSelectBook());
                    return true;
                });
            VERIFY_MODAL_RUN(run);
            QCOMPARE(w->CurBook(), kPsalterBook);
            QCOMPARE(Parts(*w).ListBox()->Text(0), step.firstVerse);
            QCOMPARE(Parts(*w).StatusPanel1()->text(), step.psalms + QStringLiteral(" (24 гл.)"));
        }
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join('\n')));
    }

    // The shared Synodal text as the main text, the Debian KJV module beside
    // it, both imported here through the import library.
    void realSynodalBesideTheKjvModule() {
#if defined(__SANITIZE_ADDRESS__)
        // The whole module is read through libsword, whose every allocation
        // the sanitizer records: over a minute, against 5 s in the plain
        // build, which runs it (as ImportToolLibrary.RealSynodalBesideTheKjvModule).
        QSKIP("the import of the whole KJV module runs in the plain build only");
#endif
        const QString source = QStringLiteral(LUMERIA_TEST_DATA_DIR "/synodal");
        if (!QFileInfo(source).isDir())
            QSKIP("the real text is not there (../shared/data/synodal)");
        if (!QFileInfo::exists(QStringLiteral("/usr/share/sword/mods.d/engKJV2006eb.conf")))
            QSKIP("needs the SWORD module sword-text-kjv");
        TempDir real;
        const QString realBooks = QString::fromStdString((real.Path() / "Books").string());
        import::ImportText(source, realBooks, QString::fromLatin1(import::kMainTextId), {});
        import::ImportText(QStringLiteral("sword:engKJV2006eb"), realBooks, QStringLiteral("kjv"), {});
        WriteSettingsFile("[General]\nBook=19\nChapter=22\n[Texts]\nParallel=kjv\n");
        auto w = ShowReader(realBooks);
        QCOMPARE(Headers(*w), (QStringList{"СП", "KJV"}));
        QVERIFY(
            Parts(*w).ListBox()->Text(0).startsWith(QStringLiteral("Псалом Давида. Господь – Пастырь мой")));
        QCOMPARE(Parts(*w).ListBox()->CellText(0, 1),
                 QStringLiteral("23:1 The LORD is my shepherd; I shall not want."));
        QVERIFY2(
            Parts(*w).ListBox()->CellText(1, 1).startsWith(QStringLiteral("23:2 He maketh me to lie down")),
            qPrintable(Parts(*w).ListBox()->CellText(1, 1)));
        w->ShowVerses(kPsalterBook, 3, 0, 0);
        QCOMPARE(Parts(*w).ListBox()->CellText(0, 1), QString());
        QVERIFY(
            Parts(*w).ListBox()->CellText(1, 1).startsWith(QStringLiteral("1 LORD, how are they increased")));
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join('\n')));
    }
};

QTEST_MAIN(TestParallel)
#include "lumeria_access.h"
#include "tst_parallel.moc"
