// The study pane beside the verse list: a commentary's entry on the verse the
// reader is at, carried from the Synodal numbering into the commentary's;
// links in the entry opening the place in the main text; the dock's place
// and the commentary chosen kept. On a small KJV-numbered commentary written
// here (the Debian modules: tst_study_modules).
#include "core/book_names.h"
#include "core/study_texts.h"
#include "core/versification.h"
#include "import/library.h"
#include "reader_fixture.h"
#include "reader_window.h"
#include "support/Guard.h"
#include "synodal_book.h"
#include "widgets/DictionaryPage.h"
#include "widgets/StudyPane.h"
#include "widgets/VerseList.h"
#include "windows/Lumeria.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>

#include <filesystem>
#include <memory>

using namespace lumeria;
using namespace lumeria::app;
using namespace lumeria::test;

namespace {

// The same numbers go into the settings, the file names and the expected places. The literal 19 in
// Book19.boo and in theDockAndTheChoiceAreKept stands for this book too, so they must agree.
const int kPsalms = BookFromSpelling("Ps");
const int kRomans = BookFromSpelling("Rom");

// The passage includes both ends: Entry(3, 1, 3, 8, ...) covers verses 1 to 8 of chapter 3. The
// book is not given here but to CommentaryBookBytes, beside the list of entries.
TCommentaryEntry Entry(int chapter, int verse, int lastChapter, int lastVerse, const std::string& markup) {
    return {0, chapter, verse, lastChapter, lastVerse, markup};
}

// An entry too long to be drawn at once: paragraphs "Part N, in italics.",
// the last with a link to Psalm 23:1.
constexpr int kLongParts = 3000;
// Each part ends in a blank line outside its italics, so a cut may fall after any of them. The
// only link stands in the last paragraph, where it can be reached only once the whole entry is
// drawn. aLongEntryIsShownInParts spells out the same text without markup; change the two
// together.
std::string LongEntry() {
    std::string markup;
    for (int i = 1; i <= kLongParts; ++i)
        markup += "Part " + std::to_string(i) + ", <i>in italics.</i>\n\n";
    return markup + "See <ref to=\"Ps.23.1\">Ps 23:1</ref>.";
}

// Takes verse numbers counted from 1 and turns them into rows counted from 0: Select(w, 6, 6)
// selects row 5. The old selection is replaced, and the change goes through the selection model,
// so whatever listens to its signals hears of it as it would of a reader's selection.
void Select(TfLumeria& w, int first, int last) {
    TVerseList* list = Parts(w).ListBox();
    list->selectionModel()->select(
        QItemSelection(list->model()->index(first - 1, 0), list->model()->index(last - 1, 0)),
        QItemSelectionModel::ClearAndSelect);
}

} // namespace

// The library is written once, in initTestCase, and the tests share it. A test that needs a window
// writes the settings file first and then opens a window of its own, so the place shown does not
// hang on the test run before.
class TestStudy : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDir> dir;
    // The folder given to the window as its library. The commentaries and dictionaries lie in
    // Texts, beside this folder and not inside it.
    QString books;
    // Messages caught by the error presenter. It is emptied before each test and must still be
    // empty after it, so an unexpected message fails the test that raised it.
    QStringList shown;

    // Opens a window at a place, with the pane showing. The place is handed over through the
    // settings file alone, so that file has to be written before the window is made. What is
    // passed in more follows the Chapter line and so belongs to [General], unless it begins with a
    // section of its own. The caller owns the window.
    std::unique_ptr<TfLumeria> Open(int book, int chapter, const QByteArray& more = {}) {
        WriteSettingsFile(QStringLiteral("[General]\nBook=%1\nChapter=%2\n").arg(book).arg(chapter).toUtf8() +
                          more);
        auto w = ShowReader(books);
        // Shown outright, so that the tests do not depend on whether the dock starts open.
        Parts(*w).StudyPane()->show();
        return w;
    }

private slots:
    void initTestCase() {
        dir = std::make_unique<TempDir>();
        // Has to come before the first settings file is written or a window opened, to keep the
        // tests off the user's own settings.
        RedirectSettings(QString::fromStdString((dir->Path() / "settings").string()));
        books = QString::fromStdString((dir->Path() / "Books").string());
        // The main text, in the Synodal numbering (no manifest).
        dir->Write("Books/Book19.boo", SynodalBook("Псалтирь", "С", kPsalms, 24));
        dir->Write("Books/" + BookFileName(kRomans), SynodalBook("Римлянам", "Рим", kRomans, 16));
        // Notes in the KJV numbering: Psalm 23 on a passage, Romans 16:25-27
        // (Synodal Romans 14:24-26), Psalm 3 from verse 1 (the Synodal title
        // has no KJV verse).
        dir->Write("Texts/notes/Text.ini",
                   "[Text]\nKind=Commentary\nName=Notes\nShortName=Notes\nLanguage=en\nVersification=KJV\n");
        // Other tests lean on the details of these entries. In the one on Psalm 23 the order of
        // the links makes Ps 3:2 #ref0 and Romans #ref1, and the escaped tag is there for
        // entryTextIsNeverMarkup. KJV Psalm 25 must stay without an entry, for the row on a verse
        // without a comment.
        dir->Write("Texts/notes/" + CommentaryFileName(kPsalms),
                   CommentaryBookBytes(
                       kPsalms, {Entry(1, 1, 1, 6, LongEntry()), Entry(3, 1, 3, 8, "On the third Psalm."),
                                 Entry(23, 1, 23, 6,
                                       "The shepherd, see <ref to=\"Ps.3.2\">Ps 3:2</ref> "
                                       "and <ref to=\"Rom.16.25-Rom.16.27\">Rom 16:25-27</ref>; "
                                       "<i>a &lt;b&gt; not bold</i>\n\nThe second part.")}));
        dir->Write("Texts/notes/" + CommentaryFileName(kRomans),
                   CommentaryBookBytes(kRomans, {Entry(16, 25, 16, 27, "The doxology.")}));
        // Strong's lexicons and a topical dictionary of a few entries.
        const auto lexicon = [this](const char* id, char strongs,
                                    const std::vector<TDictionaryEntry>& entries) {
            // The id serves as folder, name and short name at once, so a title such as "greek —
            // G26" and ChooseDictionary("greek") use the same word. With strongs 0 the Strongs
            // line is left out, which makes a dictionary that is not a lexicon of numbers.
            dir->Write(std::string("Texts/") + id + "/Text.ini",
                       std::string("[Text]\nKind=Dictionary\nName=") + id + "\nShortName=" + id +
                           "\nLanguage=en\nVersification=KJV\n" +
                           (strongs ? std::string("Strongs=") + strongs + "\n" : std::string()));
            dir->Write(std::string("Texts/") + id + "/" + kDictionaryFileName, DictionaryBytes(entries));
        };
        // The fields are the key, the headword, the transliteration, the pronunciation and the
        // text. G26 is written before G25 on purpose of no order: the search for "agap" is
        // expected to list G25 first.
        lexicon("greek", 'G',
                {{"G26", "ἀγάπη", "agápē", "ag-ah'-pay",
                  "love, i.e. affection; from <ref to=\"strong:G25\">G25</ref>"},
                 {"G25", "ἀγαπάω", "agapáō", "ag-ap-ah'-o", "to love (in a social or moral sense)"}});
        lexicon("hebrew", 'H', {{"H430", "אֱלֹהִים", "ʼĕlôhîym", "el-o-heem'", "gods; <i>God</i>"}});
        // The first link is to a verse and the second to another entry; anEntrysLinksAreFollowed
        // relies on that order for #ref0 and #ref1.
        lexicon("topics", 0,
                {{"LOVE", "LOVE", "", "",
                  "Of God: <ref to=\"Ps.23.1\">Ps 23:1</ref>; see <ref to=\"entry:CHARITY\">Charity</ref>"},
                 {"CHARITY", "CHARITY", "", "", "See LOVE"}});
        // A second commentary, to choose.
        dir->Write("Texts/other/Text.ini",
                   "[Text]\nKind=Commentary\nName=Other\nShortName=Other\nLanguage=en\nVersification=KJV\n");
        // Covers the one verse KJV 23:1, which is the top verse of Synodal Psalm 22, so the choice
        // of this commentary shows at once when that Psalm is open.
        dir->Write("Texts/other/" + CommentaryFileName(kPsalms),
                   CommentaryBookBytes(kPsalms, {Entry(23, 1, 23, 1, "Another note.")}));
        app::SetErrorPresenter([this](const QString& text) { shown << text; });
    }
    // The presenter holds this object's address, so it is taken out while the object still exists.
    void cleanupTestCase() {
        app::SetErrorPresenter({});
        dir.reset();
    }
    // Runs before each test and each data row. A skip here passes over the test about to run, so
    // without a mapping none of them is run.
    void init() {
        shown.clear();
        if (!VersificationMappingAvailable())
            QSKIP("built without libsword: no numbering is mapped");
    }
    void cleanup() { QVERIFY2(shown.isEmpty(), qPrintable(shown.join('\n'))); }

    // The verse selected (the top one when none is) in the Synodal text, and
    // what the pane says of it.
    void followsTheVerseThroughTheNumberings_data() {
        QTest::addColumn<int>("book");
        QTest::addColumn<int>("chapter");
        QTest::addColumn<int>("verse"); // 0: none selected, the top verse
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        // The verse goes to KJV 23:1, the entry found covers 23:1–6, and that passage is carried
        // back to 22:1–6 for the title. Both numberings are shown because they differ.
        QTest::newRow("Ps 22:1 is KJV 23:1")
            << kPsalms << 22 << 1 << QStringLiteral("Notes — Псалтирь 22:1–6 (KJV 23:1–6)")
            << QStringLiteral("The shepherd, see Ps 3:2");
        QTest::newRow("the top verse, none selected")
            << kPsalms << 22 << 0 << QStringLiteral("Notes — Псалтирь 22:1–6 (KJV 23:1–6)")
            << QStringLiteral("The shepherd");
        // Synodal 22:6 is KJV 23:6, the end of the passage, which still counts as inside it.
        QTest::newRow("a passage's last verse")
            << kPsalms << 22 << 6 << QStringLiteral("Notes — Псалтирь 22:1–6 (KJV 23:1–6)")
            << QStringLiteral("The shepherd");
        // Here the chapter changes by two and the verse by one, so no fixed shift of either would
        // give the right entry.
        QTest::newRow("Rom 14:24 is KJV 16:25")
            << kRomans << 14 << 24 << QStringLiteral("Notes — К Римлянам 14:24–26 (KJV 16:25–27)")
            << QStringLiteral("The doxology.");
        QTest::newRow("Ps 3:1, a title the KJV does not count")
            << kPsalms << 3 << 1 << QStringLiteral("Notes — Псалтирь 3:1")
            << QStringLiteral("Нет комментария к этому стиху (Псалтирь 3:1).\n"
                              "В нумерации комментария (KJV) этого стиха нет.");
        // The title counts as verse 1 in the Synodal Psalm, so each KJV verse stands one later:
        // 1–8 become 2–9.
        QTest::newRow("Ps 3:2 is KJV 3:1")
            << kPsalms << 3 << 2 << QStringLiteral("Notes — Псалтирь 3:2–9 (KJV 3:1–8)")
            << QStringLiteral("On the third Psalm.");
        // Synodal Psalm 24 is KJV Psalm 25. The verse has a KJV number but no entry, so the
        // message lacks the second line of the row on Psalm 3:1, and the title names the Synodal
        // verse alone.
        QTest::newRow("a verse without a comment")
            << kPsalms << 24 << 1 << QStringLiteral("Notes — Псалтирь 24:1")
            << QStringLiteral("Нет комментария к этому стиху (Псалтирь 24:1).");
    }
    void followsTheVerseThroughTheNumberings() {
        QFETCH(int, book);
        QFETCH(int, chapter);
        QFETCH(int, verse);
        QFETCH(QString, title);
        QFETCH(QString, text);
        auto w = Open(book, chapter);
        if (verse > 0)
            Select(*w, verse, verse);
        TStudyPane* pane = Parts(*w).StudyPane();
        QCOMPARE(pane->windowTitle(), title);
        // Only the beginning is compared, so a row need not give the whole entry; the full text is
        // checked in entryTextIsNeverMarkup.
        QVERIFY2(pane->ShownText().startsWith(text), qPrintable(pane->ShownText()));
    }

    // The entry's text is drawn from its runs: a tag written in the text
    // stays text, a paragraph break parts paragraphs.
    void entryTextIsNeverMarkup() {
        auto w = Open(kPsalms, 22);
        TStudyPane* pane = Parts(*w).StudyPane();
        QCOMPARE(
            pane->ShownText(),
            QStringLiteral("The shepherd, see Ps 3:2 and Rom 16:25-27; a <b> not bold\nThe second part."));
        // The plain text cannot show how a tag was taken. In the HTML the written tag must appear
        // escaped, while the real italics appear as a font style.
        const QString html = pane->View()->toHtml();
        QVERIFY(html.contains(QStringLiteral("&lt;b&gt;")));
        QVERIFY(html.contains(QStringLiteral("font-style:italic")));
    }

    // A long entry is shown a part at a time, each cut at a paragraph
    // break outside every element; whole once the program has been idle,
    // its links numbered on across the parts.
    void aLongEntryIsShownInParts() {
        auto w = Open(kPsalms, 1);
        TStudyPane* pane = Parts(*w).StudyPane();
        // These two checks must stand before the wait below: the wait runs the event loop, in
        // which the rest of the entry is added.
        QVERIFY(pane->ShownText().startsWith(QStringLiteral("Part 1, in italics.\nPart 2, in italics.\n")));
        QVERIFY(!pane->ShownText().contains(QStringLiteral("Part %1,").arg(kLongParts)));
        QStringList whole;
        for (int i = 1; i <= kLongParts; ++i)
            whole << QStringLiteral("Part %1, in italics.").arg(i);
        whole << QStringLiteral("See Ps 23:1.");
        // Tries again while events are handled, until the text is whole or the time runs out. The
        // paragraphs are joined by one line end, though the markup parts them by two.
        QTRY_COMPARE(pane->ShownText(), whole.join(u'\n'));
        // One italic run for each part at the least, so the formatting is kept in the parts added
        // later as well.
        QVERIFY(pane->View()->toHtml().count(QStringLiteral("font-style:italic")) >= kLongParts);
        // The link stands in the last part but is the first of the entry, hence number 0. KJV
        // Psalm 23:1 opens Synodal Psalm 22.
        pane->FollowLink(QUrl(QStringLiteral("#ref0")));
        QCOMPARE(w->CurChapter(), 22);
    }
    void markupIsCutBetweenParagraphs_data() {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("cut");
        // Offset 3 is already inside the first break, which begins at 2, so that one is passed
        // over. The next begins at 6, and the cut comes after it, at 8, where "ef" starts.
        QTest::newRow("after the first break past the size")
            << QStringLiteral("ab\n\ncd\n\nef") << 0 << 3 << 8;
        // With size 0 the first break will do: it takes offsets 2 and 3, so the cut is 4.
        QTest::newRow("a size reached at once") << QStringLiteral("ab\n\ncd") << 0 << 0 << 4;
        // The size is counted from the start given: 4 + 1 = 5, and the next break ends at 8. The
        // result is an offset into the whole markup, not a length from 4.
        QTest::newRow("from a later paragraph") << QStringLiteral("ab\n\ncd\n\nef") << 4 << 1 << 8;
        // Three line ends at 2, 3 and 4 are taken together, so the next part starts with "cd" at 5
        // and not with an empty line.
        QTest::newRow("several line ends taken with the break")
            << QStringLiteral("ab\n\n\ncd") << 0 << 1 << 5;
        // The break at 5 lies between the opening and closing tags; a cut there would leave an
        // element open in one part and closed in the next. The break at 13, after the closing tag,
        // gives 15.
        QTest::newRow("not inside an element") << QStringLiteral("<i>ab\n\ncd</i>\n\nef") << 0 << 1 << 15;
        // The opening tag alone is 17 characters, so the break inside the link is at 18. The one
        // after "c" begins at 28 and gives 30.
        QTest::newRow("not inside a link")
            << QStringLiteral("<ref to=\"Ps.1.1\">a\n\nb</ref>c\n\nd") << 0 << 1 << 30;
        // Without any blank line the cut is the end of the markup, here its length, 8.
        QTest::newRow("a line end alone is no break") << QStringLiteral("ab\ncd\nef") << 0 << 1 << 8;
        // The size reaches past the end: 10 against a length of 6. The cut is then held to 6.
        QTest::newRow("no break after the size") << QStringLiteral("ab\n\ncd") << 0 << 10 << 6;
    }
    void markupIsCutBetweenParagraphs() {
        QFETCH(QString, markup);
        QFETCH(int, from);
        QFETCH(int, size);
        QFETCH(int, cut);
        QCOMPARE(LayerMarkupCut(markup.toStdString(), std::size_t(from), std::size_t(size)),
                 std::size_t(cut));
    }

    // A reference of the entry, in the commentary's numbering, opens the
    // verses the main text numbers so.
    void aLinkOpensTheMappedPlace_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<int>("book");
        QTest::addColumn<int>("chapter");
        QTest::addColumn<std::vector<int>>("selected");
        QTest::newRow("KJV Ps 3:2 is Synodal 3:3")
            << QStringLiteral("#ref0") << kPsalms << 3 << std::vector<int>{3};
        // A range is mapped at both ends and the whole of it selected, in another book than the
        // one open.
        QTest::newRow("KJV Rom 16:25-27 is Synodal 14:24-26")
            << QStringLiteral("#ref1") << kRomans << 14 << std::vector<int>{24, 25, 26};
    }
    void aLinkOpensTheMappedPlace() {
        QFETCH(QString, link);
        QFETCH(int, book);
        QFETCH(int, chapter);
        QFETCH(std::vector<int>, selected);
        auto w = Open(kPsalms, 22);
        Parts(*w).StudyPane()->FollowLink(QUrl(link));
        QCOMPARE(w->CurBook(), book);
        QCOMPARE(w->CurChapter(), chapter);
        std::vector<int> rows;
        // Rows count from 0 and the expected verses from 1.
        for (const int row : Parts(*w).ListBox()->SelectedRows())
            rows.push_back(row + 1);
        QCOMPARE(rows, selected);
        // The jump is in the history: back returns to the Psalm.
        w->GoBack();
        QCOMPARE(w->CurChapter(), 22);
    }

    // A Strong's-tagged word clicked shows its entry in the pane, in the
    // lexicon of its language; pointing at it glosses each of its numbers.
    void aTaggedWordOpensItsLexiconEntry_data() {
        QTest::addColumn<QString>("numbers");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("Greek") << QStringLiteral("G26") << QStringLiteral("greek — G26")
                               << QStringLiteral(
                                      "ἀγάπη\nagápē [ag-ah'-pay] G26\nlove, i.e. affection; from G25");
        // The letter before the number picks the lexicon, and with several numbers the click opens
        // the first.
        QTest::newRow("Hebrew, the first of two numbers")
            << QStringLiteral("H430 G26") << QStringLiteral("hebrew — H430")
            << QStringLiteral("אֱלֹהִים\nʼĕlôhîym [el-o-heem'] H430\ngods; God");
        // A missing entry is told of in the page itself, under the general title. It must not come
        // through the error presenter, or cleanup would fail the row.
        QTest::newRow("a number no lexicon holds") << QStringLiteral("H9999") << QStringLiteral("Словарь")
                                                   << QStringLiteral("В словаре hebrew нет статьи H9999.");
    }
    void aTaggedWordOpensItsLexiconEntry() {
        QFETCH(QString, numbers);
        QFETCH(QString, title);
        QFETCH(QString, text);
        auto w = Open(kPsalms, 22);
        TStudyPane* pane = Parts(*w).StudyPane();
        // Open leaves the pane showing; hiding it lets the check below prove that the click brings
        // it back.
        pane->hide();
        // Sends the list's signal itself instead of clicking on a word, since the main text
        // written here need not hold tagged words.
        emit Parts(*w).ListBox()->StrongActivated(numbers, QStringLiteral("N-NSF"));
        QVERIFY(pane->isVisible());
        QVERIFY(pane->ShowsDictionary());
        QCOMPARE(pane->windowTitle(), title);
        QCOMPARE(pane->Dictionary()->ShownText(), text);
    }
    void aGlossLinePerNumber() {
        auto w = Open(kPsalms, 22);
        TStudyPane* pane = Parts(*w).StudyPane();
        // G9999 is in no lexicon and gets no line; the other two keep the order given. The markup
        // of the entries is gone from the gloss: "God" and "G25" stand as plain words.
        QCOMPARE(pane->StrongGloss(QStringLiteral("H430 G26 G9999")),
                 QStringLiteral(
                     "H430 אֱלֹהִים (ʼĕlôhîym): gods; God\nG26 ἀγάπη (agápē): love, i.e. affection; from G25"));
        // With no number known the gloss is empty, not a message.
        QCOMPARE(pane->StrongGloss(QStringLiteral("G9999")), QString());
    }

    // A headword typed finds its entries by prefix, without regard to case
    // and diacritics; the first is shown.
    void aTypedHeadwordFindsItsEntry_data() {
        QTest::addColumn<QString>("dictionary");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("title");
        // Both transliterations begin with "agap" once the accents are dropped. Each line shows
        // the form that matched, followed by the key.
        QTest::newRow("transliteration without accents")
            << QStringLiteral("greek") << QStringLiteral("agap")
            << QStringList{QStringLiteral("agapáō — G25"), QStringLiteral("agápē — G26")}
            << QStringLiteral("greek — G25");
        // The last letter rules out ἀγαπάω, which has an alpha where an eta was typed. The match
        // is on the headword, so the line shows the Greek form.
        QTest::newRow("Greek letters without accents")
            << QStringLiteral("greek") << QStringLiteral("αγαπη")
            << QStringList{QStringLiteral("ἀγάπη — G26")} << QStringLiteral("greek — G26");
        // The headword is the key itself here, so the line does not give it twice.
        QTest::newRow("a topic, small letters")
            << QStringLiteral("topics") << QStringLiteral("lo") << QStringList{QStringLiteral("LOVE")}
            << QStringLiteral("topics — LOVE");
        QTest::newRow("nothing found") << QStringLiteral("topics") << QStringLiteral("xyz") << QStringList{}
                                       << QStringLiteral("Словарь");
    }
    void aTypedHeadwordFindsItsEntry() {
        QFETCH(QString, dictionary);
        QFETCH(QString, typed);
        QFETCH(QStringList, keys);
        QFETCH(QString, title);
        auto w = Open(kPsalms, 22);
        TStudyPane* pane = Parts(*w).StudyPane();
        TDictionaryPage* page = pane->Dictionary();
        pane->ShowStrong(QString()); // to the dictionary page
        // Chosen before the typing, as the search is made in the dictionary chosen.
        page->ChooseDictionary(dictionary);
        page->Search()->setText(typed);
        // QLineEdit sends textEdited for a user's typing but not for setText, so it is sent by
        // hand.
        emit page->Search()->textEdited(typed);
        QStringList listed;
        for (int i = 0; i < page->Keys()->count(); ++i)
            listed << page->Keys()->item(i)->text();
        QCOMPARE(listed, keys);
        QCOMPARE(pane->windowTitle(), title);
    }

    // Links of an entry: to another entry, and to a verse in the
    // dictionary's numbering, opened where the main text has it.
    void anEntrysLinksAreFollowed() {
        // Starts in Romans, so that the verse link followed later has to change the book as well.
        auto w = Open(kRomans, 1);
        TStudyPane* pane = Parts(*w).StudyPane();
        TDictionaryPage* page = pane->Dictionary();
        pane->ShowStrong(QStringLiteral("G26"));
        page->FollowLink(QUrl(QStringLiteral("#ref0")));
        QCOMPARE(pane->windowTitle(), QStringLiteral("greek — G25"));
        page->ChooseDictionary(QStringLiteral("topics"));
        // Real key presses, letter by letter, which make the line edit send textEdited by itself.
        QTest::keyClicks(page->Search(), "love");
        page->FollowLink(QUrl(QStringLiteral("#ref0")));
        QCOMPARE(w->CurBook(), kPsalms);
        QCOMPARE(w->CurChapter(), 22);
        QCOMPARE(Parts(*w).ListBox()->SelectedRows(), std::vector<int>{0});
        // The page must still hold the entry LOVE after the jump in the main text, or #ref1 would
        // not be its second link.
        page->FollowLink(QUrl(QStringLiteral("#ref1")));
        QCOMPARE(pane->windowTitle(), QStringLiteral("topics — CHARITY"));
    }

    // The dock's edge and state, and the commentary chosen, outlive the
    // window.
    void theDockAndTheChoiceAreKept() {
        // Has no dock state and no commentary, so the first window has to show the defaults.
        WriteSettingsFile("[General]\nBook=19\nChapter=22\n");
        {
            // Each window lives in a scope of its own, so the one before is closed and gone before
            // the next is made from the settings.
            auto w = std::make_unique<TfLumeria>(nullptr, books);
            w->ShowAsLastClosed();
            QVERIFY(QTest::qWaitForWindowExposed(w.get()));
            TStudyPane* pane = Parts(*w).StudyPane();
            // Open at the right the first time, there being commentaries.
            QVERIFY(pane->isVisible());
            QCOMPARE(w->dockWidgetArea(pane), Qt::RightDockWidgetArea);
            // Notes and Other; the dictionaries are not offered here.
            QCOMPARE(pane->Chooser()->count(), 2);
            const int other = pane->Chooser()->findText(QStringLiteral("Other"));
            pane->Chooser()->setCurrentIndex(other);
            // QComboBox sends activated only when the user chooses, so setCurrentIndex alone would
            // not count as a choice.
            emit pane->Chooser()->activated(other);
            QCOMPARE(pane->ShownText(), QStringLiteral("Another note."));
            // Adding a dock the window already has moves it to the new edge.
            w->addDockWidget(Qt::LeftDockWidgetArea, pane);
            w->close();
        }
        {
            auto w = std::make_unique<TfLumeria>(nullptr, books);
            w->ShowAsLastClosed();
            QVERIFY(QTest::qWaitForWindowExposed(w.get()));
            TStudyPane* pane = Parts(*w).StudyPane();
            QVERIFY(pane->isVisible());
            QCOMPARE(w->dockWidgetArea(pane), Qt::LeftDockWidgetArea);
            // The commentary is known by its folder name, "other", not by the name "Other" shown
            // in the list.
            QCOMPARE(pane->CommentaryId(), QStringLiteral("other"));
            QCOMPARE(pane->ShownText(), QStringLiteral("Another note."));
            // Closes the pane before the window, so that the third window can show that a closed
            // pane stays closed.
            pane->close();
            w->close();
        }
        auto w = std::make_unique<TfLumeria>(nullptr, books);
        w->ShowAsLastClosed();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QVERIFY(!Parts(*w).StudyPane()->isVisible());
        // Its keys bring it back.
        QTest::keyClick(w.get(), Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(Parts(*w).StudyPane()->isVisible());
    }
};

// Supplies main and runs the private slots as tests. The .moc include below is needed because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestStudy)
#include "lumeria_access.h"
#include "tst_study.moc"
