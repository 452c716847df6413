// Drives the real main window offscreen: start-up and the stored position,
// book and chapter changes, resize, and the verse list's measured heights.
#include "dialogs/ImportInputDialog.h"
#include "reader_fixture.h"
#include "reader_window.h"
#include "session/ImportText.h"
#include "support/Guard.h"
#include "widgets/DockPanel.h"
#include "widgets/NoBooksPanel.h"
#include "widgets/SpeedBar.h"
#include "widgets/VerseList.h"
#include "windows/Lumeria.h"

#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace lumeria;
using namespace lumeria::app;
using namespace lumeria::test;

// Each test gets fresh book files and an empty settings file from init, may then write its own
// settings, and opens a reader window through Open. It works the window by button clicks or direct
// calls and compares the list, the status panels and the current place with expected texts. Error
// messages are gathered in one shared list, so a test can ask for an exact set of messages or for
// none. The place is written to the settings when the window goes away, so tests that check it
// close the window in an inner scope first.
class TestMain : public QObject {
    Q_OBJECT

private:
    // Shared by the whole run: settings go under config and books under Books. Only Books is
    // deleted and rebuilt between tests.
    TempDir dir;
    QString books;
    // Texts handed to the error presenter since the current test or data row began. Tests compare
    // the whole list, so a message reported twice fails as surely as a missing one.
    QStringList shown;

    // Genesis (book 1): 3 chapters; its chapter 2 holds long verses.
    // The Psalter (19): 30 chapters; Deuteronomy (5): one chapter;
    // Judges (7): no chapter; Ruth (8): an empty file; book 2 and the rest
    // are missing.
    void WriteBooks() {
        auto genesis = Chapters("Быт", 3, 4);
        // Index 1 is chapter 2. Rows matter here: the height test counts on row 1 being the short
        // verse and row 3 the longest, so keep that order when changing the texts.
        genesis[1] = {LongVerse(60, 1), "Коротко.", LongVerse(25, 2), LongVerse(120, 3), LongVerse(9, 4)};
        dir.Write("Books/Book1.boo", BookBytes(genesis));
        dir.Write("Books/Book19.boo", BookBytes(Chapters("Пс", 30, 3)));
        dir.Write("Books/Book5.boo", BookBytes(Chapters("Втор", 1, 6)));
        dir.Write("Books/Book7.boo", Cp1251("Судьи\r\nбез глав\r\nend\r\n"));
        dir.Write("Books/Book8.boo", "");
    }

    // The caller owns the window. Dropping the pointer is what ends the session and stores the
    // place, so write the settings file before this call and read stored values after the window
    // is gone.
    std::unique_ptr<TfLumeria> Open(QSize size = QSize(640, 480)) { return ShowReader(books, size); }

    // Builds the texts that Chapters puts in the book files, so Verses("Пс", 7, 2) gives "Пс 7:1"
    // and "Пс 7:2".
    static QStringList Verses(const QString& tag, int chapter, int count) {
        QStringList out;
        for (int v = 1; v <= count; ++v)
            out << QStringLiteral("%1 %2:%3").arg(tag).arg(chapter).arg(v);
        return out;
    }
    // Reads through a new QSettings object each time, under the same organisation and application
    // names as the program. A key that is absent gives "-", which keeps it apart from a key stored
    // with an empty value.
    static QString Stored(const char* name) {
        QSettings s(QSettings::NativeFormat, QSettings::UserScope, QLatin1String(app::kOrganizationName),
                    QLatin1String(app::kApplicationName));
        if (!s.contains(name))
            return QStringLiteral("-");
        const QVariant v = s.value(name);
        // QSettings returns an INI value with unquoted commas as a string list, which toString
        // would turn into an empty text; joining the parts makes it comparable again.
        return v.metaType().id() == QMetaType::QStringList ? v.toStringList().join(", ") : v.toString();
    }
    // Runs a direct call on the window under the program's own guard, so that a failure such as a
    // missing book file arrives in shown as a message.
    static void Run(const std::function<void()>& f) { app::Guarded(f); }

    // Every verse is as tall as its text wrapped to the width beside the
    // number column, and its rectangle in the list is that tall.
    static void CheckHeights(const TfLumeria& w) {
        const auto* list = Parts(w).ListBox();
        const int textWidth = list->viewport()->width() - VerseTextLeft(*list);
        // A failed check returns from this helper only. The calling test is marked as failed but
        // goes on with its next line.
        QVERIFY(textWidth > 0);
        QCOMPARE(list->TextWidth(), textWidth);
        int top = 0;
        for (int i = 0; i < list->Count(); ++i) {
            const QString text = list->Text(i);
            // The height of 100000 is only room to grow: the width alone decides where lines
            // break, and the returned rectangle is as tall as the wrapped lines need.
            const QRect wrapped =
                list->fontMetrics().boundingRect(QRect(0, 0, textWidth, 100000), Qt::TextWordWrap, text);
            QCOMPARE(list->MeasuredHeight(i), wrapped.height());
            const QRect r = list->visualRect(list->model()->index(i, 0));
            QCOMPARE(r.height(), wrapped.height());
            QCOMPARE(r.width(), list->viewport()->width());
            // The first top is taken as found because the list may be scrolled, which puts row 0
            // above the view at a negative position. From there on the rows must follow each other
            // without gap or overlap.
            if (i == 0)
                top = r.top();
            QCOMPARE(r.top(), top);
            // QRect::bottom is the last row of pixels inside the rectangle, hence the 1: an item
            // at top 0 and 20 high has bottom 19, and the next must start at 20.
            top = r.bottom() + 1;
        }
    }

private slots:
    void initTestCase() {
        RedirectSettings(QString::fromStdString((dir.Path() / "config").string()));
        // Guards the user's own settings: if the redirection did not take, initTestCase fails and
        // Qt Test runs none of the tests that write and read settings.
        QVERIFY2(SettingsFile().startsWith(QString::fromStdString(dir.Str())), qPrintable(SettingsFile()));
        books = QString::fromStdString((dir.Path() / "Books").string());
    }
    void init() {
        shown.clear();
        // Replaces the program's way of showing errors, so that messages can be compared as texts.
        // It must be in place before a window opens, as start-up itself can report errors.
        app::SetErrorPresenter([this](const QString& text) { shown << text; });
        // Tests add and delete book files, for example Book20.boo and Book1.boo, so the folder is
        // rebuilt from nothing before every test and every data row.
        std::filesystem::remove_all(dir.Path() / "Books");
        WriteBooks();
        // An empty settings file makes a first start the default. Tests that need a stored place
        // overwrite it before calling Open.
        WriteSettingsFile({});
    }
    // The presenter holds a pointer to this object, so it is taken away again. Qt Test calls
    // cleanup after a failed test too.
    void cleanup() { app::SetErrorPresenter({}); }

    // What the session manager's request to save runs: the place and the
    // texts written at once, the window going on as it was.
    void savingForTheSessionWritesThePlaceAndGoesOn() {
        auto w = Open();
        w->OpenBook(19);
        Run([&] { w->ShowChapter(17); });
        // Changing book and chapter writes nothing by itself, so the values read below can only
        // come from StoreReadingState.
        QCOMPARE(Stored("Chapter"), QStringLiteral("-"));
        Run([&] { w->StoreReadingState(); });
        QCOMPARE(Stored("Book"), QStringLiteral("19"));
        QCOMPARE(Stored("Chapter"), QStringLiteral("17"));
        QCOMPARE(Stored("Texts/Main"), QStringLiteral("main"));
        QVERIFY(w->isVisible());
        QCOMPARE(w->CurChapter(), 17);
        QVERIFY(shown.isEmpty());
    }

    void firstStartOpensGenesisAtChapterOne() {
        {
            auto w = Open();
            QCOMPARE(w->windowTitle(), QStringLiteral("Лумерия"));
            QVERIFY(!w->windowIcon().isNull());
            QCOMPARE(w->CurBook(), 1);
            QCOMPARE(w->CurChapter(), 1);
            QCOMPARE(Parts(*w).StatusPanel0()->text(), QStringLiteral("Глава 1"));
            QCOMPARE(Parts(*w).StatusPanel1()->text(), QStringLiteral("Бытие (3 гл.)"));
            QCOMPARE(Parts(*w).StatusPanel0()->width(), 100);
            QCOMPARE(ListItems(*w), Verses("Быт", 1, 4));
            QVERIFY(!Parts(*w).bFirstChapter()->isEnabled());
            QVERIFY(!Parts(*w).bPrevChapter()->isEnabled());
            QVERIFY(Parts(*w).bNextChapter()->isEnabled());
            QVERIFY(Parts(*w).bLastChapter()->isEnabled());
            QVERIFY(Parts(*w).bGotoChapter()->isEnabled());
            QVERIFY(shown.isEmpty());
            // Opening has stored nothing yet. The values checked after this block are written as
            // the window is destroyed at its end.
            QCOMPARE(Stored("Book"), QStringLiteral("-"));
            // The next chapter button takes the reader on.
            QTest::mouseClick(Parts(*w).bLastChapter(), Qt::LeftButton);
            // One click on bLastChapter goes from chapter 1 straight to 3, the last of Genesis,
            // where there is no next chapter and its button is disabled.
            QCOMPARE(w->CurChapter(), 3);
            QCOMPARE(Parts(*w).StatusPanel0()->text(), QStringLiteral("Глава 3"));
            QVERIFY(!Parts(*w).bNextChapter()->isEnabled());
        }
        QCOMPARE(Stored("Book"), QStringLiteral("1"));
        QCOMPARE(Stored("Chapter"), QStringLiteral("3"));
        // ... and the next start is there again.
        auto w = Open();
        QCOMPARE(w->CurChapter(), 3);
        QCOMPARE(ListItems(*w), Verses("Быт", 3, 4));
    }

    // The stored place read from and kept in the real settings file. The
    // rules for a place out of range (chapter 0, book 67, ...) belong to the
    // reader and are tested with it.
    void storedPosition_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("book");
        QTest::addColumn<int>("chapter");
        QTest::addColumn<QString>("status0");
        QTest::addColumn<QString>("status1");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("storedBook"); // after exit; "-" for none
        QTest::addColumn<QString>("storedChapter");

        const QString genesis = QStringLiteral("Бытие (3 гл.)");
        const QString psalter = QStringLiteral("Псалтирь (30 гл.)");
        const QStringList none;
        const QStringList badBook{QStringLiteral("Invalid data type for 'Book'")};
        const QStringList badChapter{QStringLiteral("Invalid data type for 'Chapter'")};
        // QSettings maps the [General] section of an INI file to keys without a group, so Book
        // here is the plain key "Book". The missing key row passes no bytes at all, not even the
        // section line.
        auto ini = [](const char* body) { return QByteArray("[General]\n") + body; };

        QTest::newRow("missing key") << QByteArray() << 1 << 1 << "Глава 1" << genesis << none << "1"
                                     << "1";
        // The chapter panel says "Псалом" for the Psalter and "Глава" for the other books, so its
        // text depends on the book as well as the number.
        QTest::newRow("19/23") << ini("Book=19\nChapter=23\n") << 19 << 23 << "Псалом 23" << psalter << none
                               << "19"
                               << "23";
        // A stored book that names no book opens Genesis 1, and its place
        // replaces the bad one at exit; a value that is no number is
        // reported as well.
        QTest::newRow("book 0") << ini("Book=0\nChapter=5\n") << 1 << 1 << "Глава 1" << genesis << none << "1"
                                << "1";
        QTest::newRow("book 67") << ini("Book=67\nChapter=5\n") << 1 << 1 << "Глава 1" << genesis << none
                                 << "1"
                                 << "1";
        QTest::newRow("book as text")
            << ini("Book=abc\nChapter=2\n") << 1 << 1 << "Глава 1" << genesis << badBook << "1"
            << "1";
        // Genesis opens whether 1.5 is refused or cut down to 1, so only the expected message
        // shows that it was refused.
        QTest::newRow("book as fraction")
            << ini("Book=1.5\n") << 1 << 1 << "Глава 1" << genesis << badBook << "1"
            << "1";
        // The quotes keep the trailing blank, which QSettings would strip from a bare value. The
        // blank makes 19 invalid, so Genesis opens and not the Psalter.
        QTest::newRow("book with a blank")
            << ini("Book=\"19 \"\n") << 1 << 1 << "Глава 1" << genesis << badBook << "1"
            << "1";
        // A key that is present but empty counts as bad data and is reported, while a missing key
        // is an ordinary first start with no message.
        QTest::newRow("book empty") << ini("Book=\n") << 1 << 1 << "Глава 1" << genesis << badBook << "1"
                                    << "1";
        // QSettings splits the unquoted value at the comma and returns a list of two strings,
        // which must not pass for book 1.
        QTest::newRow("book as list")
            << ini("Book=1, 2\n") << 1 << 1 << "Глава 1" << genesis << badBook << "1"
            << "1";
        // The value is 2 to the power 32 plus 1. Cut to 32 bits it would become 1 and open Genesis
        // without complaint, so the message is what proves the range check.
        QTest::newRow("book beyond 32 bits")
            << ini("Book=4294967297\n") << 1 << 1 << "Глава 1" << genesis << badBook << "1"
            << "1";
        // A stored book whose file holds no chapter shows nothing, and the
        // stored place stays as it was.
        QTest::newRow("stored book holds no chapter")
            << ini("Book=7\nChapter=23\n") << 7 << 2 << "" << QStringLiteral("Судьи (0 гл.)") << none << "7"
            << "23";
        // An empty file is a book of no chapters, not a missing one: no message appears and
        // CurBook is 8. CurChapter reads 2 here, yet the 23 in the settings must survive the exit.
        QTest::newRow("stored book's file is empty")
            << ini("Book=8\nChapter=23\n") << 8 << 2 << "" << QStringLiteral("Руфь (0 гл.)") << none << "8"
            << "23";
        // A bad chapter does not spoil a good book: the Psalter still opens, at psalm 1, and that
        // 1 replaces the bad value at exit.
        QTest::newRow("chapter as text")
            << ini("Book=19\nChapter=x\n") << 19 << 1 << "Псалом 1" << psalter << badChapter << "19"
            << "1";
    }
    void storedPosition() {
        QFETCH(QByteArray, ini);
        QFETCH(int, book);
        QFETCH(int, chapter);
        QFETCH(QString, status0);
        QFETCH(QString, status1);
        QFETCH(QStringList, messages);
        QFETCH(QString, storedBook);
        QFETCH(QString, storedChapter);
        WriteSettingsFile(ini);
        {
            auto w = Open();
            QVERIFY(w->isVisible());
            QCOMPARE(w->CurBook(), book);
            if (book != 0) // with no book, every resize raises the chapter by one
                QCOMPARE(w->CurChapter(), chapter);
            QCOMPARE(Parts(*w).StatusPanel0()->text(), status0);
            QCOMPARE(Parts(*w).StatusPanel1()->text(), status1);
            QCOMPARE(shown, messages);
            // The expected verses come from Chapters, so a new row for Genesis must not use
            // chapter 2, whose texts WriteBooks replaces with long ones.
            if (book == 19)
                QCOMPARE(ListItems(*w), Verses("Пс", chapter, 3));
            else if (book == 1)
                QCOMPARE(ListItems(*w), Verses("Быт", chapter, 4));
            else
                QCOMPARE(Parts(*w).ListBox()->Count(), 0);
        }
        QCOMPARE(Stored("Book"), storedBook);
        QCOMPARE(Stored("Chapter"), storedChapter);
        // Compared again after the window is gone, because storing the place at exit must not add
        // a message.
        QCOMPARE(shown, messages);
    }

    void reopeningTheCurrentBookChangesNothing() {
        WriteSettingsFile("[General]\nBook=19\nChapter=7\n");
        auto w = Open();
        // The selected row serves as a mark: it must still be selected after the book is opened a
        // second time.
        Parts(*w).ListBox()->selectionModel()->select(Parts(*w).ListBox()->model()->index(1, 0),
                                                      QItemSelectionModel::Select);
        Run([&] { w->OpenBook(19); });
        QCOMPARE(w->CurChapter(), 7);
        QCOMPARE(ListItems(*w), Verses("Пс", 7, 3));
        QVERIFY(Parts(*w).ListBox()->selectionModel()->isRowSelected(1, {}));
        // Another book opens at chapter 1, also from chapter 1.
        Run([&] { w->ShowChapter(1); });
        // The chapter number is 1 before and after, so the list must be refreshed because the book
        // changed, not because the chapter did.
        Run([&] { w->OpenBook(1); });
        QCOMPARE(w->CurBook(), 1);
        QCOMPARE(w->CurChapter(), 1);
        QCOMPARE(ListItems(*w), Verses("Быт", 1, 4));
        QCOMPARE(Parts(*w).StatusPanel1()->text(), QStringLiteral("Бытие (3 гл.)"));
        // Moving to another book releases the one before it.
        QVERIFY(!w->Bible()->IsBookLoaded(19));
        QVERIFY(shown.isEmpty());
    }

    void aBookOfOneChapterDisablesTheChapterButtons() {
        WriteSettingsFile("[General]\nBook=5\n");
        auto w = Open();
        QCOMPARE(Parts(*w).StatusPanel0()->text(), QStringLiteral("Глава 1"));
        QCOMPARE(Parts(*w).StatusPanel1()->text(), QStringLiteral("Второзаконие (1 гл.)"));
        // With a single chapter there is nowhere to go, so even bGotoChapter is disabled, though
        // it stays enabled in a book of three.
        for (TSpeedItem* b : {Parts(*w).bFirstChapter(), Parts(*w).bPrevChapter(), Parts(*w).bNextChapter(),
                              Parts(*w).bLastChapter(), Parts(*w).bGotoChapter()})
            QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
        for (TSpeedItem* b : {Parts(*w).bSelectBook(), Parts(*w).bClipboard(), Parts(*w).SpeedItem1()})
            QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));
    }

    void aBookWithoutChaptersKeepsWhatWasShown() {
        WriteSettingsFile("[General]\nBook=19\nChapter=30\n");
        auto w = Open();
        Run([&] { w->OpenBook(7); });
        QVERIFY(shown.isEmpty());
        QCOMPARE(w->CurBook(), 7);
        // The book has changed but the list has not: the count and the second panel speak of
        // Judges, while the first panel and the verses below still belong to psalm 30.
        QCOMPARE(w->ChapterCount(), 0);
        QCOMPARE(Parts(*w).StatusPanel1()->text(), QStringLiteral("Судьи (0 гл.)"));
        QCOMPARE(Parts(*w).StatusPanel0()->text(), QStringLiteral("Псалом 30"));
        QCOMPARE(ListItems(*w), Verses("Пс", 30, 3));
        QVERIFY(Parts(*w).bFirstChapter()->isEnabled());
        QVERIFY(!Parts(*w).bNextChapter()->isEnabled());
        // The chapter commands find nothing to show.
        for (TSpeedItem* b : {Parts(*w).bFirstChapter(), Parts(*w).bPrevChapter()})
            QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(ListItems(*w), Verses("Пс", 30, 3));
    }

    // A resize shows the chapter again with every verse wrapped to the new
    // width, and the reader stays where he was: the verse at the top of the
    // view, the selection and the current verse.
    void resizeKeepsThePlace_data() {
        // Each row is a series of sizes given in turn to one window that starts at 500 by 300. A
        // negative width stands for maximising.
        QTest::addColumn<QList<QSize>>("sizes");
        QTest::newRow("wider") << QList<QSize>{{900, 300}};
        QTest::newRow("narrower") << QList<QSize>{{380, 300}};
        QTest::newRow("a few pixels") << QList<QSize>{{503, 302}};
        QTest::newRow("taller only") << QList<QSize>{{500, 600}};
        QTest::newRow("there and back") << QList<QSize>{{1100, 800}, {500, 300}};
        QTest::newRow("maximised and restored") << QList<QSize>{{-1, -1}, {500, 300}};
    }
    void resizeKeepsThePlace() {
        QFETCH(QList<QSize>, sizes);
        std::vector<std::string> psalm;
        for (int v = 0; v < 40; ++v)
            psalm.push_back(LongVerse(10 + (v * 13) % 50, v));
        dir.Write("Books/Book20.boo", BookBytes({psalm}));
        WriteSettingsFile("[General]\nBook=20\nChapter=1\n");
        auto w = Open(QSize(500, 300));
        TVerseList* list = Parts(*w).ListBox();
        QAbstractItemModel* model = list->model();
        // The current row is set first because doing so can change the selection as well;
        // ClearAndSelect then leaves exactly rows 19 to 21, and row 25 is added apart from them.
        list->setCurrentIndex(model->index(21, 0));
        list->selectionModel()->select(QItemSelection(model->index(19, 0), model->index(21, 0)),
                                       QItemSelectionModel::ClearAndSelect);
        list->selectionModel()->select(model->index(25, 0), QItemSelectionModel::Select);
        list->scrollTo(model->index(17, 0), QAbstractItemView::PositionAtTop);
        // Five pixels further down, the top verse is partly cut off. This is the harder case,
        // since the place is then more than just a row number.
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->value() + 5);
        QCOMPARE(list->indexAt(QPoint(5, 0)).row(), 17);
        QCOMPARE(list->visualRect(model->index(17, 0)).top(), -5);
        // Measured once at the starting size, so each later size is compared with the start and
        // small shifts cannot add up over several resizes unseen.
        const int before = list->MeasuredHeight(17);
        for (const QSize& size : sizes) {
            if (size.width() < 0)
                w->showMaximized();
            else {
                // Leaves the maximised state first, so that the size asked for applies to a normal
                // window.
                w->showNormal();
                w->resize(size);
            }
            // Lets pending resize and layout events run before anything is measured.
            QCoreApplication::processEvents();
            QCOMPARE(w->CurChapter(), 1);
            QCOMPARE(list->Count(), 40);
            CheckHeights(*w);
            QCOMPARE(list->indexAt(QPoint(5, 0)).row(), 17);
            // Cut by the top edge as much, for its height, as it was.
            const int top = list->visualRect(model->index(17, 0)).top();
            // The hidden part scales with the verse's height: if row 17 was 100 pixels tall and is
            // now 60, its top should be at -5 * 60 / 100 = -3. One pixel either way is allowed for
            // rounding.
            QVERIFY2(qAbs(top - -5 * list->MeasuredHeight(17) / before) <= 1,
                     qPrintable(QString::number(top)));
            QCOMPARE(list->SelectedRows(), (std::vector<int>{19, 20, 21, 25}));
            QCOMPARE(list->currentIndex().row(), 21);
        }
        QVERIFY(shown.isEmpty());
    }

    void longVersesAreExactlyAsTallAsTheirText_data() {
        QTest::addColumn<int>("width");
        for (int width : {180, 260, 333, 480, 751, 1200})
            QTest::newRow(qPrintable(QString::number(width))) << width;
    }
    void longVersesAreExactlyAsTallAsTheirText() {
        QFETCH(int, width);
        WriteSettingsFile("[General]\nBook=1\nChapter=2\n");
        auto w = Open(QSize(width, 700));
        CheckHeights(*w);
        const int line = Parts(*w).ListBox()->fontMetrics().lineSpacing();
        // These two checks make sure the chapter holds both a wrapped and an unwrapped verse at
        // every width tried; otherwise equal heights would prove little.
        QVERIFY2(Parts(*w).ListBox()->MeasuredHeight(3) > 2 * line, "the longest verse wraps");
        QVERIFY2(Parts(*w).ListBox()->MeasuredHeight(1) < line * 3 / 2, "a short verse is one line");

        // What is drawn fits what was measured: each item has ink in its last
        // text line and none below the text of the item before it.
        const QImage image = Parts(*w).ListBox()->viewport()->grab().toImage();
        const int textLeft = VerseTextLeft(*Parts(*w).ListBox());
        // Looks for a dark pixel in rows y0 up to but not including y1, clipped to the image. It
        // starts at the text's left edge, so the verse number cannot pass for text.
        auto inkInRows = [&](int y0, int y1) {
            for (int y = std::max(0, y0); y < std::min(image.height(), y1); ++y)
                for (int x = textLeft; x < image.width(); ++x)
                    if (qGray(image.pixel(x, y)) < 128)
                        return true;
            return false;
        };
        for (int i = 0; i < Parts(*w).ListBox()->Count(); ++i) {
            const QRect r = Parts(*w).ListBox()->visualRect(Parts(*w).ListBox()->model()->index(i, 0));
            // Stops at the first verse not wholly inside the view, since its last line is not in
            // the picture.
            if (r.bottom() >= image.height())
                break;
            // With a line of 20 and an item covering rows 0 to 59, this looks at rows 40 to 59. An
            // item measured one line too tall would have that band empty.
            QVERIFY2(inkInRows(r.bottom() - line + 1, r.bottom() + 1), qPrintable(QString::number(i)));
            QVERIFY2(inkInRows(r.top(), r.top() + line), qPrintable(QString::number(i)));
        }
    }

    void drawsNumbersInRedAndSelectedTextInWhite() {
        WriteSettingsFile("[General]\nBook=1\nChapter=1\n");
        auto w = Open();
        auto* list = Parts(*w).ListBox();
        list->selectionModel()->select(list->model()->index(1, 0), QItemSelectionModel::Select);
        const QImage image = list->viewport()->grab().toImage();
        const QColor highlight = list->palette().color(QPalette::Active, QPalette::Highlight);
        // Counts the pixels of one row's rectangle that satisfy pred, which also gets the x
        // position so that it can tell the number column from the text.
        auto count = [&](int row, auto pred) {
            const QRect r = list->visualRect(list->model()->index(row, 0));
            int n = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    n += pred(QColor(image.pixel(x, y)), x) ? 1 : 0;
            return n;
        };
        const int numberEnd = VerseTextLeft(*list);
        // Limits rather than exact colours, because smoothed glyph edges blend with the
        // background.
        auto red = [&](QColor c, int x) {
            return x < numberEnd && c.red() > 200 && c.green() < 80 && c.blue() < 80;
        };
        auto white = [&](QColor c, int x) { return x >= numberEnd && c.lightness() > 240; };
        auto black = [&](QColor c, int x) { return x >= numberEnd && c.lightness() < 40; };
        auto background = [&](QColor c, int) { return c == highlight; };
        QVERIFY(count(0, red) > 0);
        QVERIFY(count(1, red) > 0);
        QVERIFY(count(0, black) > 0);
        QCOMPARE(count(1, black), 0);
        QVERIFY(count(1, white) > 0);
        // Only an exact match with the highlight colour counts, and the selected row is measured
        // against an unselected one rather than against a fixed number.
        QVERIFY(count(1, background) > count(0, background));
    }

    // A missing book file in the folder is reported by its full path; with
    // no Books folder at all (nothing imported yet) the window opens on its
    // panel with no message. Either way the stored place stays.
    void missingBookFileAtStart_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("noFolder");
        QTest::addColumn<QString>("file"); // the message's file; empty for no message
        QTest::addColumn<QString>("storedBook");
        QTest::newRow("stored book missing")
            << QByteArray("[General]\nBook=2\nChapter=9\n") << false << "Book2.boo"
            << "2";
        QTest::newRow("first start, Genesis missing") << QByteArray() << false << "Book1.boo"
                                                      << "-";
        QTest::newRow("no Books folder, first start") << QByteArray() << true << ""
                                                      << "-";
        QTest::newRow("no Books folder, stored place")
            << QByteArray("[General]\nBook=19\nChapter=23\n") << true << ""
            << "19";
    }
    void missingBookFileAtStart() {
        QFETCH(QByteArray, ini);
        QFETCH(bool, noFolder);
        QFETCH(QString, file);
        QFETCH(QString, storedBook);
        WriteSettingsFile(ini);
        // In the row with book 2 stored, Genesis is deleted too, yet only Book2.boo may be
        // reported: the window does not go on to complain about Genesis.
        if (noFolder)
            std::filesystem::remove_all(dir.Path() / "Books");
        else
            std::filesystem::remove(dir.Path() / "Books" / "Book1.boo");
        const QStringList messages =
            file.isEmpty() ? QStringList() : QStringList{"Cannot open file " + books + "/" + file + "."};
        {
            auto w = Open();
            QVERIFY(w->isVisible());
            QCOMPARE(shown, messages);
            // Book 0 means that no book is open. The panel, the empty list and the blank status
            // texts all go with that state.
            QCOMPARE(w->CurBook(), 0);
            QVERIFY(Parts(*w).NoBooksPanel()->isVisible());
            QCOMPARE(Parts(*w).ListBox()->Count(), 0);
            QCOMPARE(Parts(*w).StatusPanel0()->text(), QString());
            QCOMPARE(Parts(*w).StatusPanel1()->text(), QString());
            // Resizing and the chapter commands find nothing and say nothing.
            w->resize(700, 500);
            QTest::mouseClick(Parts(*w).bNextChapter(), Qt::LeftButton);
            QCOMPARE(Parts(*w).ListBox()->Count(), 0);
        }
        // The same messages as before: neither the resize, the click nor the closing of the window
        // may report the missing file again.
        QCOMPARE(shown, messages);
        // The place the reader had is still stored.
        QCOMPARE(Stored("Book"), storedBook);
    }

    void missingBookFileOnABookChangeKeepsThePreviousBook() {
        WriteSettingsFile("[General]\nBook=19\nChapter=23\n");
        auto w = Open();
        // Marks the list, so that the check further down can tell that the failed change left the
        // reader's selection alone.
        Parts(*w).ListBox()->selectionModel()->select(Parts(*w).ListBox()->model()->index(2, 0),
                                                      QItemSelectionModel::Select);
        Run([&] { w->OpenBook(2); });
        QCOMPARE(shown, QStringList{"Cannot open file " + books + "/Book2.boo."});
        QCOMPARE(w->CurBook(), 19);
        QCOMPARE(w->CurChapter(), 23);
        QCOMPARE(w->ChapterCount(), 30);
        // The old book must stay loaded until the new one has been read; if it were released
        // first, the failed change would leave nothing to show.
        QVERIFY(w->Bible()->IsBookLoaded(19));
        QCOMPARE(w->Bible()->GetChapterCount(19), 30);
        QCOMPARE(ListItems(*w), Verses("Пс", 23, 3));
        QVERIFY(Parts(*w).ListBox()->selectionModel()->isRowSelected(2, {}));
        QCOMPARE(Parts(*w).StatusPanel0()->text(), QStringLiteral("Псалом 23"));
        QCOMPARE(Parts(*w).StatusPanel1()->text(), QStringLiteral("Псалтирь (30 гл.)"));
        // Every command goes on with the Psalter.
        QTest::mouseClick(Parts(*w).bNextChapter(), Qt::LeftButton);
        QCOMPARE(ListItems(*w), Verses("Пс", 24, 3));
        QCOMPARE(Parts(*w).StatusPanel0()->text(), QStringLiteral("Псалом 24"));
        QTest::mouseClick(Parts(*w).bLastChapter(), Qt::LeftButton);
        QCOMPARE(ListItems(*w), Verses("Пс", 30, 3));
        // A resize shows the chapter again, so it would reveal a window that had kept the number
        // of the book that failed to open.
        w->resize(w->width() + 50, w->height());
        QCOMPARE(ListItems(*w), Verses("Пс", 30, 3));
        QCOMPARE(shown.size(), 1);
    }

    void chapterButtonsMoveThroughTheBook() {
        WriteSettingsFile("[General]\nBook=19\nChapter=15\n");
        auto w = Open();
        struct Step {
            TSpeedItem* button;
            int chapter;
        };
        // The steps build on each other from chapter 15, so each expected number depends on the
        // step before: 16, 15, 14, 30, 1, 2. Inserting a step means adjusting those after it.
        const Step steps[] = {{Parts(*w).bNextChapter(), 16}, {Parts(*w).bPrevChapter(), 15},
                              {Parts(*w).bPrevChapter(), 14}, {Parts(*w).bLastChapter(), 30},
                              {Parts(*w).bFirstChapter(), 1}, {Parts(*w).bNextChapter(), 2}};
        for (const Step& s : steps) {
            QTest::mouseClick(s.button, Qt::LeftButton);
            QCOMPARE(w->CurChapter(), s.chapter);
            QCOMPARE(ListItems(*w), Verses("Пс", s.chapter, 3));
        }
        QVERIFY(shown.isEmpty());
    }
};

// Creates the application and runs the private slots, with each _data slot supplying the rows for
// its test. The moc output is included below because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_MAIN(TestMain)
#include "lumeria_access.h"
#include "tst_main.moc"
