// The search window driven offscreen over a small set of books: opening it,
// typing a query, opening a result and a reference in the main window,
// copying results, and the settings it keeps.
#include "core/bible.h"
#include "core/cp1251.h"
#include "core/text_layer_file.h"
#include "reader_fixture.h"
#include "reader_window.h"
#include "support/Guard.h"
#include "widgets/SpeedBar.h"
#include "widgets/VerseList.h"
#include "windows/Lumeria.h"
#include "windows/SearchWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

#include <cmath>
#include <memory>

using namespace lumeria;
using namespace lumeria::app;
using namespace lumeria::test;

// Drives the search window with keys and mouse clicks over two small books, Genesis and John,
// written to a temporary folder once for the whole run. Each test opens its own reading window,
// brings up the search window from it, enters a query and compares the result rows, the count line
// and the place the reader ends up at. A typed query runs by itself after a pause; RunSearch runs
// it at once. The settings file and the collected errors are reset before each test, while the
// folder with its books and caches is shared.
class TestSearch : public QObject {
    Q_OBJECT

private:
    TempDir dir;
    QString books;
    // Filled by the presenter that initTestCase installs and emptied in init, so an isEmpty check
    // at the end of a test speaks for that test alone.
    QStringList errors;

    // The caller owns the window. The tests hold the search window as a plain pointer taken from
    // it and use that pointer no longer than the reading window lives.
    std::unique_ptr<TfLumeria> Open() { return ShowReader(books); }

    // Opens the search window with Ctrl+F and waits for its index.
    static app::TSearchWindow* OpenSearch(TfLumeria& w) {
        // A window shortcut fires in the active window, so the reading window is activated before
        // Ctrl+F is sent to it.
        w.activateWindow();
        QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
        app::TSearchWindow* s = w.SearchWindow();
        if (s == nullptr)
            return s;
        if (!QTest::qWaitForWindowExposed(s))
            qWarning("search window not exposed");
        // The index is delivered through the event loop, which the wait keeps running for up to 5
        // seconds. The result of the wait is dropped: after a timeout the caller gets a window
        // whose index is not ready, and its own checks fail.
        if (!s->IsIndexReady())
            (void)QTest::qWaitFor([s] { return s->IsIndexReady(); }, 5000);
        return s;
    }

    // Types `text` into the field key by key (Cyrillic too).
    static void Type(app::TSearchWindow& s, const QString& text) {
        // The field is cleared first because the keys are added to what it holds, and tests type
        // several queries into one window.
        s.Query->clear();
        // The letter travels as the event's text, with an unknown key code, since Cyrillic and
        // Greek letters have no ASCII key to press. One event goes out per UTF-16 unit, which
        // suits the letters typed here: each is a single unit, the accented Greek ones too.
        for (QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, s.Query, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }

    static QStringList Rows(const app::TSearchWindow& s) {
        QStringList rows;
        // A row's text is the reference, two spaces and the verse, as in "Бытие 1:3  И сказал…";
        // comparisons elsewhere rely on the two spaces to tell 1:1 from 1:10 and the like.
        for (int i = 0; i < s.Model().rowCount(); ++i)
            rows << s.Model().data(s.Model().index(i, 0)).toString();
        return rows;
    }

    // Rows count from 0 and verses from 1, so verse 16 is expected as row 15 and verses 8–10 as
    // rows 7, 8, 9.
    static std::vector<int> Selected(const TfLumeria& w) { return Parts(w).ListBox()->SelectedRows(); }

    // Whether the list shows a pixel of `colour`.
    static bool Shows(app::TSearchWindow& s, const QColor& colour) {
        // The match is exact, so it finds flat ground painted in the colour; the blended pixels at
        // the edges of letters do not count. Pending events are run before this where a repaint
        // may still be due.
        const QImage image = s.Results->viewport()->grab().toImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == colour)
                    return true;
        return false;
    }

    // WCAG's contrast of two colours: 1 (none) to 21.
    static double Contrast(const QColor& a, const QColor& b) {
        // Relative luminance, 0 for black to 1 for white: each channel is turned from its sRGB
        // value into linear light, then weighted by how bright the eye finds it. The three weights
        // add up to 1.
        const auto luminance = [](const QColor& c) {
            const auto channel = [](double v) {
                return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
        };
        const double x = luminance(a), y = luminance(b);
        // The lighter colour goes on top, so the order of the arguments does not matter. Black and
        // white give (1 + 0.05) / (0 + 0.05) = 21; two equal colours give 1.
        return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
    }

private slots:
    void initTestCase() {
        // Comes before the first window is opened, so that settings and the word forms' cache land
        // in the temporary folder and not in the user's own.
        RedirectSettings(QString::fromStdString((dir.Path() / "config").string()));
        books = QString::fromStdString((dir.Path() / "Books").string());
        // Three chapters of thirty filler verses; chosen verses are then overwritten. Both indices
        // count from 0: genesis[0][2] is Genesis 1:3. The tests count hits exactly, so a new verse
        // holding a searched word such as "свет" changes the numbers they expect.
        auto genesis = Chapters("Быт", 3, 30);
        genesis[0][0] = "В начале сотворил Бог небо и землю.";
        genesis[0][2] = "И сказал Бог: да будет свет. И стал свет.";
        dir.Write("Books/Book1.boo", BookBytes(genesis));
        // Four chapters of forty verses. The messages about a missing chapter 30 and a missing
        // verse 41 quote these sizes.
        auto john = Chapters("Ин", 4, 40);
        john[0][0] = "В начале было Слово, и Слово было у Бога, и Слово было Бог.";
        john[0][4] = "И свет во тьме светит, и тьма не объяла его.";
        john[2][15] = "Ибо так возлюбил Бог мир, что отдал Сына Своего Единородного.";
        // A long verse whose only uncommon word comes last.
        std::string desert;
        // Sixty words of eight characters, the space included, put the name at character 480, far
        // beyond what a row can show from its start.
        for (int i = 0; i < 60; ++i)
            desert += "пустыня ";
        john[3][0] = desert + "Мелхиседек.";
        dir.Write("Books/Book43.boo", BookBytes(john));
        // Strong's numbers on some words of John.
        const auto tag = [](const std::string& verse, const std::string& word, int occurrence,
                            const char* numbers, int v) {
            // Marks are placed by byte offsets in the Windows-1251 text. The literals here are
            // UTF-8, where a Cyrillic letter takes two bytes, so both the verse and the word are
            // converted before the search. With one byte a letter, the offsets are also character
            // positions.
            const std::string bytes = Cp1251(verse);
            std::size_t at = bytes.find(Cp1251(word));
            // Occurrences are counted as plain substrings, inside longer words too. In John 1:1
            // the first "Бог" is the start of "Бога" at 36, so the last word of the verse, at 55,
            // is occurrence 2. The word must occur at least that often in the verse.
            for (int k = 1; k < occurrence; ++k)
                at = bytes.find(Cp1251(word), at + 1);
            TLayerMark mark;
            mark.kind = ELayerKind::Strong;
            mark.verse = v;
            mark.begin = static_cast<std::uint32_t>(at);
            // The end is exclusive: "Бог" at 55 gives the range 55 to 58.
            mark.end = static_cast<std::uint32_t>(at + Cp1251(word).size());
            mark.text = numbers;
            return mark;
        };
        // One entry for each of John's four chapters, counted from 0, while a mark's verse counts
        // from 1: layer[2] with verse 16 is John 3:16. Chapters 2 and 4 stay without marks.
        TBookLayer layer(4);
        layer[0] = {tag(john[0][0], "Слово", 1, "G3056", 1), tag(john[0][0], "Бога", 1, "G2316", 1),
                    tag(john[0][0], "Бог", 2, "G2316", 1)};
        layer[2] = {tag(john[2][15], "возлюбил", 1, "G25", 16), tag(john[2][15], "Бог", 1, "G2316", 16)};
        // The name of the layer file is asked of TBible, so that it is the one the program looks
        // for. The name alone is kept, because dir.Write takes a path relative to the temporary
        // folder.
        const std::string layerPath = TBible(BookFileMask(books.toStdString())).LayerPath(43);
        dir.Write("Books/" + std::filesystem::path(layerPath).filename().string(), LayerFileText(layer));
        app::SetErrorPresenter([this](const QString& text) { errors << text; });
    }
    void init() {
        // Closing a search window can leave a size, a scope and switches in the settings; an empty
        // file gives the next test the defaults.
        WriteSettingsFile({});
        errors.clear();
    }

    void ctrlFOpensTheWindowWithTheFieldFocused() {
        auto w = Open();
        QVERIFY(w->SearchWindow() == nullptr); // nothing is built at start
        app::TSearchWindow* s = OpenSearch(*w);
        QVERIFY(s != nullptr);
        QVERIFY(s->isVisible());
        QVERIFY(!s->isModal());
        QCOMPARE(s->windowTitle(), QStringLiteral("Поиск"));
        QCOMPARE(s->Query->placeholderText(),
                 QStringLiteral("Слова, ссылка (Ин 3:16) или номер Стронга (G26, H7225)"));
        // Focus arrives through the event loop, hence the retrying compare.
        QTRY_COMPARE(QApplication::focusWidget(), s->Query);
        QVERIFY(s->IsIndexReady());
        // Every book but Genesis and John is missing: named, left out.
        QVERIFY(s->NoteLabel->isVisibleTo(s));
        // Two of 66 books are there, so 64 are missing: five are named and the other 59 counted.
        QCOMPARE(s->NoteLabel->text(),
                 QStringLiteral("Не прочитаны и не участвуют в поиске: Исход, Левит, Числа, "
                                "Второзаконие, Иисус Навин и ещё 59"));
        // The tooltip goes past the five names in the label, as far as Revelation, and still
        // leaves out a book that was read.
        QVERIFY(s->NoteLabel->toolTip().contains(QStringLiteral("Откровение: ")));
        QVERIFY(!s->NoteLabel->toolTip().contains(QStringLiteral("Бытие")));
        QVERIFY(errors.isEmpty());
    }

    void toolbarButtonFollowsTheOthersAndOpensTheWindow() {
        auto w = Open();
        QVERIFY(Parts(*w).bSearch() != nullptr);
        // The button is tied to its command by its tag, so the tag is compared with the command's
        // number before the click is tried.
        QCOMPARE(Parts(*w).bSearch()->Tag(), static_cast<int>(cmSearch));
        QVERIFY(Parts(*w).bSearch()->Left() > Parts(*w).SpeedItem1()->Left());
        QVERIFY(Parts(*w).bSearch()->isVisible());
        QCOMPARE(Parts(*w).bSearch()->ShortHint(), QStringLiteral("Поиск (Ctrl+F)"));
        Parts(*w).bSearch()->click();
        QVERIFY(w->SearchWindow() != nullptr);
        QVERIFY(w->SearchWindow()->isVisible());
    }

    void typingShowsTheResultsAfterAPause() {
        auto w = Open();
        app::TSearchWindow* s = OpenSearch(*w);
        Type(*s, QStringLiteral("свет"));
        // Typing sent its events directly and the event loop has not run since, so the timer
        // behind the pause cannot have fired. The retrying compare below runs the loop and lets
        // it.
        QCOMPARE(s->Model().rowCount(), 0); // not before the pause
        QTRY_COMPARE_WITH_TIMEOUT(s->CountLabel->text(), QStringLiteral("Найдено стихов: 2"), 2000);
        QCOMPARE(
            Rows(*s),
            (QStringList{QStringLiteral("Бытие 1:3  И сказал Бог: да будет свет. И стал свет."),
                         QStringLiteral("От Иоанна 1:5  И свет во тьме светит, и тьма не объяла его.")}));
        // Words in any order, other forms; exact words when the option is off.
        Type(*s, QStringLiteral("бога сказал"));
        QTRY_COMPARE_WITH_TIMEOUT(s->CountLabel->text(), QStringLiteral("Найдено стихов: 1"), 2000);
        // Changing the switch searches again at once, so the count is read without waiting. "Бога
        // сказал" matched Genesis 1:3 through the form "Бог"; as exact words the two stand
        // together in no verse.
        s->WordForms->setChecked(false);
        QCOMPARE(s->CountLabel->text(), QStringLiteral("Найдено стихов: 0"));
        s->WordForms->setChecked(true);
        // Genesis 1:1 also begins with "В начале", so a single hit for the quoted phrase shows
        // that the scope left Genesis out.
        s->Scope->setCurrentIndex(static_cast<int>(TSearchScope::NewTestament));
        Type(*s, QStringLiteral("\"в начале\""));
        QTRY_COMPARE_WITH_TIMEOUT(s->CountLabel->text(), QStringLiteral("Найдено стихов: 1"), 2000);
        QVERIFY(Rows(*s).value(0).startsWith(QStringLiteral("От Иоанна 1:1  ")));
        s->Scope->setCurrentIndex(0);

        // The matched words are marked when the rows are painted.
        Type(*s, QStringLiteral("свет"));
        // Runs the query now, without the pause, so the rows are there when the list is grabbed.
        s->RunSearch();
        const QImage image = s->Results->viewport()->grab().toImage();
        bool marked = false;
        for (int y = 0; y < image.height() && !marked; ++y)
            for (int x = 0; x < image.width() && !marked; ++x)
                marked = image.pixelColor(x, y) == QColor(255, 226, 122);
        QVERIFY(marked);
        QVERIFY(errors.isEmpty());
    }

    void theMarkFollowsThePalette_data() {
        QTest::addColumn<QString>("look");
        // An empty look leaves the palette as it is; the other two make the same dark colours by
        // different ways, since #1e1e1e is 30, 30, 30 and #e6e6e6 is 230, 230, 230.
        QTest::newRow("light palette") << QString();
        QTest::newRow("dark palette") << QStringLiteral("palette");
        QTest::newRow("dark style sheet") << QStringLiteral("sheet");
    }
    void theMarkFollowsThePalette() {
        QFETCH(QString, look);
        auto w = Open();
        app::TSearchWindow* s = OpenSearch(*w);
        if (look == QStringLiteral("palette")) {
            QPalette dark = s->Results->palette();
            dark.setColor(QPalette::Base, QColor(30, 30, 30));
            dark.setColor(QPalette::Text, QColor(230, 230, 230));
            s->Results->setPalette(dark);
        } else if (look == QStringLiteral("sheet")) {
            s->setStyleSheet(QStringLiteral("QListView { background: #1e1e1e; color: #e6e6e6; }"));
        }
        Type(*s, QStringLiteral("свет"));
        s->RunSearch();
        // Lets the new colours settle and the list repaint. The palette is read after that,
        // because the mark's colour is worked out from it and a style sheet changes it too.
        QApplication::processEvents();
        const QPalette palette = s->Results->palette();
        const QColor mark = app::TSearchResultDelegate::MarkColor(palette);
        // The words marked stay readable: the text's colour on the mark as
        // clear as on the list's ground, at least WCAG's 4.5.
        QVERIFY2(Contrast(mark, palette.color(QPalette::Text)) >= 4.5,
                 qPrintable(mark.name() + QStringLiteral(" under ") + palette.color(QPalette::Text).name()));
        QVERIFY(Shows(*s, mark));
        if (!look.isEmpty()) {
            // Lightness runs from 0 to 255, so a mark for a dark list has to lie in the darker
            // half. The next check looks for the mark of a light palette, which would show if the
            // delegate used one fixed colour.
            QVERIFY(mark.lightness() < 128);
            QVERIFY(!Shows(*s, app::TSearchResultDelegate::MarkColor(QPalette(Qt::white))));
        }
    }

    void theFirstMatchStaysInView() {
        // A word at the end of a long verse: the row starts a few words
        // before it.
        const QFontMetrics metrics(QApplication::font());
        // The name starts at 60 × 8 = 480 and has ten letters, so the match is the range 480 to
        // 490, its end exclusive.
        const QString text = QStringLiteral("пустыня ").repeated(60) + QStringLiteral("Мелхиседек.");
        const int start = static_cast<int>(text.indexOf(QStringLiteral("Мелхиседек")));
        const int end = start + 10;
        const int at = app::TSearchResultDelegate::SnippetStart(text, start, end, metrics, 300);
        // The start is cut, yet some words before the match are kept. The two checks after it say
        // that the cut falls just after a space, and that the ellipsis with the text up to the end
        // of the match fits in the 300 pixels.
        QVERIFY(at > 0 && at < start);
        QVERIFY(text.at(at - 1).isSpace());
        QVERIFY(metrics.horizontalAdvance(QStringLiteral("…") + text.mid(at, end - at)) <= 300);
        // A match at the very beginning needs no cut, however long the text is. In the next case
        // the match is at 8 to 18, but the line is short enough to be shown whole, so the answer
        // is 0 again.
        QCOMPARE(app::TSearchResultDelegate::SnippetStart(text, 0, 7, metrics, 300), 0);
        QCOMPARE(app::TSearchResultDelegate::SnippetStart(QStringLiteral("пустыня Мелхиседек"), 8, 18,
                                                          metrics, 300),
                 0);

        // And in the window: the mark is painted in a narrow list.
        auto w = Open();
        app::TSearchWindow* s = OpenSearch(*w);
        s->resize(360, s->height());
        Type(*s, QStringLiteral("Мелхиседек"));
        s->RunSearch();
        QCOMPARE(s->Model().rowCount(), 1);
        QApplication::processEvents();
        QVERIFY(Shows(*s, app::TSearchResultDelegate::MarkColor(s->Results->palette())));
    }

    void escClosesTheWindowAndTheBookScopeNamesTheBook() {
        auto w = Open();
        w->OpenBook(43);
        app::TSearchWindow* s = OpenSearch(*w);
        QCOMPARE(s->Scope->itemText(static_cast<int>(TSearchScope::Book)),
                 QStringLiteral("Текущая книга (От Иоанна)"));
        // The scope's label follows the book open in the reading window when the search runs, not
        // the one that was open when the search window appeared.
        w->OpenBook(1);
        s->RunSearch();
        QCOMPARE(s->Scope->itemText(static_cast<int>(TSearchScope::Book)),
                 QStringLiteral("Текущая книга (Бытие)"));
        // The key goes to the query field, where the focus normally is, and the window must still
        // close.
        QTest::keyClick(s->Query, Qt::Key_Escape);
        QVERIFY(!s->isVisible());
        QVERIFY(errors.isEmpty());
    }

    void theWindowOpensOffTheToolbarAndWithinTheScreen() {
        // A stored size far beyond the screen.
        WriteSettingsFile("[Search]\nWidth=5000\nHeight=4000\n");
        auto w = Open();
        // As wide as the screen, so there is no room for the search window beside it; it can keep
        // off the toolbar only by opening lower.
        w->resize(w->screen()->availableGeometry().width(), 400);
        app::TSearchWindow* s = OpenSearch(*w);
        const QRect free = s->screen()->availableGeometry();
        QVERIFY2(free.contains(s->frameGeometry()),
                 qPrintable(
                     QStringLiteral("%1,%2 %3x%4").arg(s->x()).arg(s->y()).arg(s->width()).arg(s->height())));
        // The strip from the reading window's top edge down to the verse list, across its full
        // width, in screen coordinates like the frame it is compared with.
        const QRect bar(w->mapToGlobal(QPoint(0, 0)),
                        QSize(w->width(), Parts(*w).ListBox()->mapTo(w.get(), QPoint(0, 0)).y()));
        // An empty rectangle intersects nothing, so without this the last check would pass
        // whatever the place of the window.
        QVERIFY(bar.height() > 0);
        QVERIFY(!s->frameGeometry().intersects(bar));
    }

    void theWordFormsAreKeptInTheUsersCacheFolder() {
        auto w = Open();
        app::TSearchWindow* s = OpenSearch(*w);
        // The word forms become ready apart from the index and may take much longer, hence the
        // wait of their own. Searching before that could give hits by other rules than the
        // grouping tested here.
        QTRY_VERIFY_WITH_TIMEOUT(s->AreWordFormsReady(), 30000);
        const QString file = QString::fromStdString(app::TSearchWindow::WordFormsCacheFile());
        QVERIFY(file.startsWith(QString::fromStdString(dir.Path().string())));
        QVERIFY(QFile::exists(file));
        // Grouped: "светит" is a form of "светить", not of "свет".
        Type(*s, QStringLiteral("светит"));
        s->RunSearch();
        QCOMPARE(Rows(*s),
                 QStringList{QStringLiteral("От Иоанна 1:5  И свет во тьме светит, и тьма не объяла его.")});
    }

    void aNewMainTextIsSearchedInItsLanguage() {
        dir.Write("English/Book1.boo",
                  BookBytes({{"I love the LORD.", "Thou hast loved righteousness.",
                              "Loving kindness and truth.", "A lover of hospitality."}}));
        dir.Write("Ukrainian/Book1.boo", BookBytes({{"Світло світить у темряві.", "І світла не прийняла."}}));
        const auto mask = [&](const char* folder) { return BookFileMask((dir.Path() / folder).string()); };
        auto w = Open();
        app::TSearchWindow* s = OpenSearch(*w);
        QVERIFY(s->WordForms->isEnabled());

        // From this call until the new index arrives the window has no index, and the checks that
        // follow rely on the event loop not having run in between.
        s->SetMainText(mask("English"), "en-US");
        // Until the new index is there the window says so and takes the
        // query, which runs once it is; the other text's results are gone.
        QVERIFY(!s->IsIndexReady());
        QCOMPARE(s->Model().rowCount(), 0);
        QCOMPARE(s->CountLabel->text(), QStringLiteral("Подготовка поиска…"));
        Type(*s, QStringLiteral("loved"));
        QTRY_VERIFY_WITH_TIMEOUT(s->IsIndexReady(), 5000);
        // "Love", "loved" and "Loving" share a stem with the query; "lover" in the fourth verse
        // does not, which leaves three of four.
        QTRY_COMPARE_WITH_TIMEOUT(s->CountLabel->text(), QStringLiteral("Найдено стихов: 3"), 2000);
        QCOMPARE(Rows(*s).value(2), QStringLiteral("Бытие 1:3  Loving kindness and truth."));
        QVERIFY(s->NoteLabel->text().contains(QStringLiteral("Исход")));
        QVERIFY(!s->NoteLabel->text().contains(QStringLiteral("Бытие")));
        // A word with two hits in the Russian books finds nothing here, so nothing of the earlier
        // index is left.
        Type(*s, QStringLiteral("свет"));
        s->RunSearch();
        QCOMPARE(s->Model().rowCount(), 0);
        // The English forms are kept apart from the Russian ones.
        QTRY_VERIFY_WITH_TIMEOUT(s->AreWordFormsReady(), 10000);
        QVERIFY(QFile::exists(QString::fromStdString(app::TSearchWindow::WordFormsCacheFile("en"))));
        QVERIFY(app::TSearchWindow::WordFormsCacheFile("en") != app::TSearchWindow::WordFormsCacheFile("ru"));

        // Changed twice in a row: only the last text is searched, the
        // build for the first never shown. Its language has no stemmer:
        // words as typed, and prefixes.
        s->SetMainText(mask("Books"), "ru");
        // Called before the build for the Russian books can be delivered, so that result is out of
        // date when it comes and must not replace this text.
        s->SetMainText(mask("Ukrainian"), "uk");
        QTRY_VERIFY_WITH_TIMEOUT(s->IsIndexReady(), 5000);
        QVERIFY(!s->WordForms->isEnabled());
        QTest::qWait(300); // time for the first build to end, were it to post
        Type(*s, QStringLiteral("світло"));
        s->RunSearch();
        QCOMPARE(Rows(*s), QStringList{QStringLiteral("Бытие 1:1  Світло світить у темряві.")});
        // The prefix takes "Світло" in the first verse and "світла" in the second. Without the
        // asterisk the word is matched as typed, and the second verse stays out.
        Type(*s, QStringLiteral("світл*"));
        s->RunSearch();
        QCOMPARE(s->Model().rowCount(), 2);
        // The Russian word would have two hits if the build for the first text had been taken
        // after all; the Ukrainian one is spelt with another vowel.
        Type(*s, QStringLiteral("свет"));
        s->RunSearch();
        QCOMPARE(s->Model().rowCount(), 0);

        s->SetMainText(mask("Books"), "ru");
        QTRY_VERIFY_WITH_TIMEOUT(s->IsIndexReady(), 5000);
        QVERIFY(s->WordForms->isEnabled());
        // The field still holds "свет", so this repeats the last query on the Russian books and
        // finds its two verses again.
        s->RunSearch();
        QCOMPARE(s->Model().rowCount(), 2);
        QVERIFY(errors.isEmpty());
    }

    // A text in UTF-8 is searched without its diacritics unless the switch
    // says otherwise, which the settings keep; a text in Windows-1251 has
    // none, and the switch says so.
    void diacriticsAreIgnoredWhereTheTextHasThemUnlessSwitchedOff() {
        dir.Write("Greek/Book43.boo", "Κατὰ Ἰωάννην\r\n\r\nἘν ἀρχῇ ἦν ὁ λόγος\r\nend\r\n");
        auto w = Open();
        app::TSearchWindow* s = OpenSearch(*w);
        // The switch keeps its stored value even while it is disabled, so it is on when a text
        // with diacritics comes.
        QVERIFY(s->IgnoreMarks->isChecked());
        QVERIFY(!s->IgnoreMarks->isEnabled());
        s->SetMainText(BookFileMask((dir.Path() / "Greek").string()), "grc", ETextEncoding::Utf8);
        QTRY_VERIFY_WITH_TIMEOUT(s->IsIndexReady(), 5000);
        QVERIFY(s->IgnoreMarks->isEnabled());
        QVERIFY(s->WordForms->isEnabled()); // Greek's stemmer
        // Typed without accents, breathings or the iota under the last letter, and in the opposite
        // order to the verse, where the words stand as ἀρχῇ and λόγος.
        Type(*s, QStringLiteral("λογος αρχη"));
        s->RunSearch();
        QCOMPARE(s->Model().rowCount(), 1);
        s->IgnoreMarks->setChecked(false); // runs the query again
        QCOMPARE(s->Model().rowCount(), 0);
        Type(*s, QStringLiteral("λόγος ἀρχῇ"));
        s->RunSearch();
        QCOMPARE(s->Model().rowCount(), 1);
        s->hide();
        // The window is hidden and the reader destroyed before the settings are read back, so
        // whatever they write on closing is in the file. The search window's pointer is not used
        // after this.
        w.reset();
        QVERIFY(ReadSettingsFile().contains("IgnoreMarks=0"));
        auto again = Open();
        QVERIFY(!OpenSearch(*again)->IgnoreMarks->isChecked());
        QVERIFY(errors.isEmpty());
    }

    void openingAResultShowsItsVerseInTheMainWindow() {
        auto w = Open();
        app::TSearchWindow* s = OpenSearch(*w);
        Type(*s, QStringLiteral("возлюбил"));
        s->RunSearch();
        QCOMPARE(s->Model().rowCount(), 1);
        const QRect row = s->Results->visualRect(s->Model().index(0, 0));
        // The second press of a double-click arrives as a double-click event.
        QTest::mouseClick(s->Results->viewport(), Qt::LeftButton, {}, row.center());
        QCOMPARE(w->CurBook(), 1); // one click only selects
        QTest::mouseDClick(s->Results->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseRelease(s->Results->viewport(), Qt::LeftButton, {}, row.center());
        QCOMPARE(w->CurBook(), 43);
        QCOMPARE(w->CurChapter(), 3);
        QCOMPARE(Selected(*w), std::vector<int>{15});
        const QRect shown = Parts(*w).ListBox()->visualRect(Parts(*w).ListBox()->model()->index(15, 0));
        // The verse must be scrolled into sight, not just selected: verse 16 may lie below the
        // part first shown.
        QVERIFY(Parts(*w).ListBox()->viewport()->rect().intersects(shown));

        // Enter on a result in the list.
        Type(*s, QStringLiteral("сотворил"));
        s->RunSearch();
        // Enter acts on the list's current row, so the list gets the focus and a current row
        // first.
        s->Results->setFocus();
        s->Results->setCurrentIndex(s->Model().index(0, 0));
        QTest::keyClick(s->Results, Qt::Key_Return);
        QCOMPARE(w->CurBook(), 1);
        QCOMPARE(w->CurChapter(), 1);
        QCOMPARE(Selected(*w), std::vector<int>{0});
        QVERIFY(errors.isEmpty());
    }

    void strongNumbersAreFoundAndMarkedInTheResultsAndTheChapter() {
        auto w = Open();
        app::TSearchWindow* s = OpenSearch(*w);
        // A small letter is accepted for the number's prefix. The number is carried by two words
        // of 1:1 and one of 3:16, and the count is of verses, so it is 2.
        Type(*s, QStringLiteral("g2316"));
        QTRY_COMPARE_WITH_TIMEOUT(s->CountLabel->text(), QStringLiteral("Найдено стихов: 2"), 2000);
        QVERIFY(Rows(*s).value(0).startsWith(QStringLiteral("От Иоанна 1:1  ")));
        QVERIFY(Rows(*s).value(1).startsWith(QStringLiteral("От Иоанна 3:16  ")));
        // The tagged words are the row's marked words ("Бога" and the
        // second "Бог" of 1:1, not the "Бог" inside "Бога").
        const QString verse = s->Model().Text(0);
        QStringList marked;
        for (const TWordSpan& span : s->Model().Spans(0))
            marked << verse.mid(static_cast<qsizetype>(span.start), static_cast<qsizetype>(span.length));
        QCOMPARE(marked, (QStringList{QStringLiteral("Бога"), QStringLiteral("Бог")}));
        // Compares the place as well as the word: the last span must start at 55, the final word,
        // and not at 36, where "Бога" begins with the same letters.
        QCOMPARE(s->Model().Spans(0).back().start,
                 static_cast<std::size_t>(verse.lastIndexOf(QStringLiteral("Бог"))));
        QApplication::processEvents();
        QVERIFY(Shows(*s, app::TSearchResultDelegate::MarkColor(s->Results->palette())));

        // Opened, the chapter marks the words the results found in it.
        s->OpenResult(0);
        QCOMPARE(w->CurChapter(), 1);
        const TVerseList* list = Parts(*w).ListBox();
        QVERIFY(list->FoundWords(0) != nullptr);
        const auto start = [&](const char* word, int from) {
            return static_cast<int>(list->Text(0).indexOf(QString::fromUtf8(word), from));
        };
        // Pairs of start and length: "Бога" is 36 and 4, the last word 55 and 3. It is looked up
        // with its full stop so that the search passes over "Бога". A verse without found words
        // has a null pointer, not an empty list.
        QCOMPARE(*list->FoundWords(0), (app::TFoundWords{{start("Бога", 0), 4}, {start("Бог.", 0), 3}}));
        QVERIFY(list->FoundWords(1) == nullptr);
        QApplication::processEvents();
        const QColor mark = app::FoundWordColor(list->palette());
        // Off the current verse, which the style tints.
        Parts(*w).ListBox()->setCurrentIndex(list->model()->index(4, 0));
        Parts(*w).ListBox()->clearSelection();
        const QImage shown = list->viewport()->grab().toImage();
        bool painted = false;
        for (int y = 0; y < shown.height() && !painted; ++y)
            for (int x = 0; x < shown.width() && !painted; ++x)
                painted = shown.pixelColor(x, y) == mark;
        QVERIFY(painted);
        // Another chapter shows no marks.
        w->OpenBook(1);
        QVERIFY(list->FoundWords(0) == nullptr);

        // With a word beside it, both are needed; a number the text does
        // not carry is named.
        Type(*s, QStringLiteral("strong:G2316 возлюбил"));
        // The number alone gives 1:1 and 3:16; "возлюбил" stands in 3:16 only, so one row is left.
        s->RunSearch();
        QCOMPARE(s->Model().rowCount(), 1);
        Type(*s, QStringLiteral("G99999"));
        s->RunSearch();
        QCOMPARE(s->CountLabel->text(), QStringLiteral("G99999: в тексте нет такого номера Стронга."));
        // Numbers with a comma between them are alternatives: G25 still gives John 3:16, and the
        // range that is nowhere in the text is reported after the count.
        Type(*s, QStringLiteral("G25, H1-H3"));
        s->RunSearch();
        QCOMPARE(s->CountLabel->text(),
                 QStringLiteral("Найдено стихов: 1. H1–H3: в тексте нет таких номеров Стронга."));

        // A text without Strong's numbers says it has none.
        dir.Write("Plain/Book43.boo", BookBytes({{"Бог есть любовь."}}));
        s->SetMainText(BookFileMask((dir.Path() / "Plain").string()), "ru");
        QTRY_VERIFY_WITH_TIMEOUT(s->IsIndexReady(), 5000);
        Type(*s, QStringLiteral("G26"));
        s->RunSearch();
        // Differs from the message for an unknown number: here the whole text has no layer of
        // numbers, so no other number would help.
        QCOMPARE(s->CountLabel->text(), QStringLiteral("В этом тексте нет номеров Стронга."));
        QVERIFY(errors.isEmpty());
    }

    void enterOnAReferenceGoesStraightToIt() {
        auto w = Open();
        app::TSearchWindow* s = OpenSearch(*w);
        Type(*s, QStringLiteral("Ин 3:16"));
        QTest::keyClick(s->Query, Qt::Key_Return);
        QCOMPARE(w->CurBook(), 43);
        QCOMPARE(w->CurChapter(), 3);
        QCOMPARE(Selected(*w), std::vector<int>{15});

        // The range is written with an en dash, as references often are in print, and all three of
        // its verses get selected.
        Type(*s, QStringLiteral("Быт 2:8–10"));
        QTest::keyClick(s->Query, Qt::Key_Return);
        QCOMPARE(w->CurBook(), 1);
        QCOMPARE(w->CurChapter(), 2);
        QCOMPARE(Selected(*w), (std::vector<int>{7, 8, 9}));

        // Outside the book: a plain message, and the reading window stays.
        Type(*s, QStringLiteral("Ин 30:1"));
        QTest::keyClick(s->Query, Qt::Key_Return);
        QCOMPARE(s->CountLabel->text(), QStringLiteral("В книге «От Иоанна» нет главы 30 (глав в ней: 4)."));
        QCOMPARE(w->CurBook(), 1);
        QCOMPARE(w->CurChapter(), 2);
        // One past the last of the chapter's forty verses, so the limit itself is tested.
        Type(*s, QStringLiteral("Ин 1:41"));
        QTest::keyClick(s->Query, Qt::Key_Return);
        QCOMPARE(s->CountLabel->text(),
                 QStringLiteral("В главе От Иоанна 1 нет стиха 41 (стихов в ней: 40)."));
        QCOMPARE(w->CurBook(), 1);
        QVERIFY(errors.isEmpty());
    }

    // A list of references shows every verse it names, in the order named,
    // each once; Enter leaves it in the results to go through.
    void aListOfReferencesShowsEachVerseOnce() {
        auto w = Open();
        app::TSearchWindow* s = OpenSearch(*w);
        // The second 3:16 is dropped as already listed, and "1:1" without a book takes the last
        // one named, John. The verses left are 3:16, 3:18, 2:8, 2:9 and 1:1, five in all.
        Type(*s, QStringLiteral("Ин 3:16,18; Быт 2:8-9; Ин 3:16; 1:1"));
        QTest::keyClick(s->Query, Qt::Key_Return);
        QStringList rows;
        for (int row = 0; row < s->Model().rowCount(); ++row)
            rows << s->Model().Reference(row);
        QCOMPARE(rows, (QStringList{QStringLiteral("От Иоанна 3:16"), QStringLiteral("От Иоанна 3:18"),
                                    QStringLiteral("Бытие 2:8"), QStringLiteral("Бытие 2:9"),
                                    QStringLiteral("От Иоанна 1:1")}));
        QCOMPARE(s->CountLabel->text(), QStringLiteral("Найдено стихов: 5"));
        // Unlike a single reference, the list leaves the reader where it was; the focus moves to
        // the results for the user to choose.
        QCOMPARE(w->CurBook(), 1);
        QCOMPARE(w->CurChapter(), 1);
        QVERIFY(s->Results->hasFocus());

        // A part outside its book is told, and the rest still listed.
        Type(*s, QStringLiteral("Ин 30:1; Ин 1:1"));
        s->RunSearch();
        QCOMPARE(s->Model().rowCount(), 1);
        QCOMPARE(s->CountLabel->text(),
                 QStringLiteral("Найдено стихов: 1. В книге «От Иоанна» нет главы 30 (глав в ней: 4)."));
        QVERIFY(errors.isEmpty());
    }

    void enterBeforeTheIndexIsReadyActsWhenItIs() {
        auto w = Open();
        // Opened directly and not with OpenSearch above, whose waiting would run the event loop
        // and let the index in.
        w->OpenSearch();
        app::TSearchWindow* s = w->SearchWindow();
        // The index arrives through the event loop, which has not run yet.
        QVERIFY(!s->IsIndexReady());
        // The text is set in one go; what matters here is the Enter that follows, which has to be
        // remembered until the index is there.
        s->Query->setText(QStringLiteral("Ин 3:16"));
        QTest::keyClick(s->Query, Qt::Key_Return);
        // Nothing has moved yet. The retrying compare below runs the event loop: the index
        // arrives, and the pending Enter then goes to the reference.
        QCOMPARE(w->CurBook(), 1);
        QTRY_COMPARE(w->CurBook(), 43);
        QCOMPARE(w->CurChapter(), 3);
        QCOMPARE(Selected(*w), std::vector<int>{15});
        QVERIFY(errors.isEmpty());
    }

    void selectedResultsCopyAsReferencedLines() {
        auto w = Open();
        app::TSearchWindow* s = OpenSearch(*w);
        Type(*s, QStringLiteral("свет"));
        s->RunSearch();
        QVERIFY(!s->CopyButton->isEnabled());
        const QString expected =
            QStringLiteral("[Бытие 1:3] И сказал Бог: да будет свет. И стал свет.\r\n"
                           "[От Иоанна 1:5] И свет во тьме светит, и тьма не объяла его.\r\n");
        // Ctrl+C in the query field would copy the field's own text, so the list takes the focus
        // first.
        s->Results->setFocus();
        s->Results->selectAll();
        QVERIFY(s->CopyButton->isEnabled());
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(s->Results, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);

        QGuiApplication::clipboard()->clear();
        s->Results->selectionModel()->select(s->Model().index(1, 0), QItemSelectionModel::ClearAndSelect);
        QTest::mouseClick(s->CopyButton, Qt::LeftButton);
        // Section 1 onwards is all that follows the first line break: the line for John 1:5 with
        // its own closing break. The button copies the selected rows alone.
        QCOMPARE(QGuiApplication::clipboard()->text(), expected.section(QStringLiteral("\r\n"), 1));
        QVERIFY(errors.isEmpty());
    }

    void sizeScopeAndOptionAreRemembered() {
        {
            // The inner block ends the first window's life, so its settings are on disk before
            // they are read and a second window opens on them.
            auto w = Open();
            app::TSearchWindow* s = OpenSearch(*w);
            s->Scope->setCurrentIndex(static_cast<int>(TSearchScope::Book));
            s->WordForms->setChecked(false);
            s->resize(500, 333);
            s->hide();
        }
        const QByteArray ini = ReadSettingsFile();
        QVERIFY2(ini.contains("[Search]"), ini.constData());
        auto w = Open();
        app::TSearchWindow* s = OpenSearch(*w);
        QCOMPARE(s->Scope->currentIndex(), static_cast<int>(TSearchScope::Book));
        QVERIFY(!s->WordForms->isChecked());
        QCOMPARE(s->size(), QSize(500, 333));
        // The book scope is the book being read.
        w->OpenBook(43);
        // Both books have "начале" in their first verse. John alone is found, so the restored
        // scope follows the book opened just now and not the one the window started with.
        Type(*s, QStringLiteral("начале"));
        s->RunSearch();
        QCOMPARE(Rows(*s).size(), 1);
        QVERIFY(Rows(*s).value(0).startsWith(QStringLiteral("От Иоанна 1:1")));
    }
};

// Supplies main with a QApplication, which widgets need. The class with Q_OBJECT is defined in a
// source file, not a header, so its moc output is included below, after the definition.
QTEST_MAIN(TestSearch)
#include "lumeria_access.h"
#include "tst_search.moc"
