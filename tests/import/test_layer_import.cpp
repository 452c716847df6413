// The builder carries the marks a reader finds in a verse to the verse's
// stored line: through the pilcrows dropped, NFC and the encoding.
#include "core/cp1251.h"
#include "import/builder.h"

#include <gtest/gtest.h>

#include <QString>

#include <string>
#include <utility>
#include <vector>

namespace imp = lumeria::import;
using lumeria::ELayerKind;
using lumeria::ETextEncoding;
using lumeria::TLayerMark;

namespace {

// Marks the first `word` found in `input` at or after `from`. Strong and JesusWords become spans
// that end just past the word; the other kinds are points, with end equal to begin. Positions
// count QChars of the verse as it is handed in, before the builder changes anything, so a word
// sought in decomposed input must be decomposed too.
imp::TVerseMark On(ELayerKind kind, const QString& input, const QString& word, int from = 0) {
    imp::TVerseMark mark;
    mark.kind = kind;
    mark.begin = input.indexOf(word, from);
    // A word not found gives -1; the check only records the failure, and the mark is still
    // returned with that begin.
    EXPECT_GE(mark.begin, 0) << word.toStdString();
    mark.end =
        kind == ELayerKind::JesusWords || kind == ELayerKind::Strong ? mark.begin + word.size() : mark.begin;
    mark.text = kind == ELayerKind::Strong ? QStringLiteral("G3056") : QStringLiteral("a <i>note</i>");
    return mark;
}

// Takes the positions unchecked, so that a case can pass negative, reversed or overlong ones that
// On could not make.
imp::TVerseMark At(ELayerKind kind, qsizetype begin, qsizetype end) {
    imp::TVerseMark mark;
    mark.kind = kind;
    mark.begin = begin;
    mark.end = end;
    return mark;
}

// The bytes a mark covers in its verse, as UTF-8.
std::string Covered(const imp::TImportedBook& book, const TLayerMark& mark) {
    // Verses count from 1 and stored lines from 0. Only the first chapter is read, so this serves
    // books whose marks are all in chapter 1.
    const std::string& line = book.chapters[0][static_cast<std::size_t>(mark.verse - 1)];
    EXPECT_LE(mark.end, line.size());
    const std::string bytes = line.substr(mark.begin, mark.end - mark.begin);
    // The cut comes before the conversion because a mark's offsets count bytes of the stored line:
    // "сотворил" is 8 bytes in Windows-1251 and 16 in UTF-8.
    return book.encoding == ETextEncoding::Utf8 ? bytes : lumeria::Cp1251ToUtf8(bytes);
}

// Gives the decomposed form whichever form the literal has in the source: "ό" becomes an omicron
// followed by U+0301.
QString Nfd(const char* utf8) {
    return QString::fromUtf8(utf8).normalized(QString::NormalizationForm_D);
}

// One verse handed to the builder and what its layer must then hold. Positions in `marks` refer to
// `input`, while `kept` is in the order of the stored layer, which may differ from the order
// given.
struct Case {
    const char* name;
    QString input;
    bool library; // may be stored in UTF-8
    std::vector<imp::TVerseMark> marks;
    // Each mark kept, in order: its kind and what it covers (a note: the
    // text that follows it begins so).
    std::vector<std::pair<ELayerKind, std::string>> kept;
    ETextEncoding encoding;
};

std::vector<Case> Cases() {
    const QString russian = QString::fromUtf8("В начале сотворил Бог небо и землю.");
    const QString greek = QString::fromUtf8("Ἐν ἀρχῇ ἦν ὁ λόγος");
    const QString greekNfd = Nfd("Ἐν ἀρχῇ ἦν ὁ λόγος");
    // Stored as "In the beginning God created": both pilcrows go, with the blank after the first,
    // and the double blank becomes one. The words of Jesus are given last but begin at byte 3, so
    // they come before "beginning" at 7 and "God" at 17.
    const QString pilcrow = QString::fromUtf8("¶ In the  beginning ¶God created");
    // "λόγος" decomposed: the acute accent is its own character after the o.
    const QString logos = Nfd("λόγος");
    // The accent is at 2 of 6 characters, so the spans 0-2 and 2-6 meet between the omicron and
    // its accent. NFC joins the two into one letter that cannot be split: both spans then take in
    // the whole "ό", and a note at 2 moves to its start.
    const qsizetype accent = logos.indexOf(QChar(0x0301));
    // Bet with its dagesh before its qamats: NFC puts the qamats first.
    const QString hebrew = QString::fromUtf8("בְּרֵאשִׁית \u05D1\u05BC\u05B8\u05E8\u05B8\u05D0 אֱלֹהִים");
    // In the case of positions outside "short", -5 to 2 becomes 0 to 2 ("sh") and 3 to 1000
    // becomes 3 to 5 ("rt"); the reversed 4 to 2 stays as an empty span. A blank verse is stored
    // as a single blank: its span is dropped, and its notes stand before that blank.
    return {
        {"Windows-1251",
         russian,
         false,
         {On(ELayerKind::Strong, russian, "сотворил"), On(ELayerKind::Footnote, russian, "Бог"),
          On(ELayerKind::JesusWords, russian, "землю.")},
         {{ELayerKind::Strong, "сотворил"},
          {ELayerKind::Footnote, "Бог"},
          {ELayerKind::JesusWords, "землю."}},
         ETextEncoding::Cp1251},
        {"UTF-8, Greek",
         greek,
         true,
         {On(ELayerKind::Strong, greek, "ἀρχῇ"), On(ELayerKind::Strong, greek, "λόγος")},
         {{ELayerKind::Strong, "ἀρχῇ"}, {ELayerKind::Strong, "λόγος"}},
         ETextEncoding::Utf8},
        {"Greek decomposed, made NFC",
         greekNfd,
         true,
         {On(ELayerKind::Strong, greekNfd, Nfd("ἀρχῇ")), On(ELayerKind::Footnote, greekNfd, Nfd("ἦν")),
          On(ELayerKind::Strong, greekNfd, Nfd("λόγος"))},
         {{ELayerKind::Strong, "ἀρχῇ"}, {ELayerKind::Footnote, "ἦν"}, {ELayerKind::Strong, "λόγος"}},
         ETextEncoding::Utf8},
        {"a combining mark at a mark's boundary",
         logos,
         true,
         {At(ELayerKind::Strong, 0, accent), At(ELayerKind::Strong, accent, logos.size()),
          At(ELayerKind::Footnote, accent, accent)},
         {{ELayerKind::Strong, "λό"}, {ELayerKind::Strong, "όγος"}, {ELayerKind::Footnote, "ό"}},
         ETextEncoding::Utf8},
        {"Hebrew points put in order",
         hebrew,
         true,
         {On(ELayerKind::Strong, hebrew, QString::fromUtf8("\u05D1\u05BC\u05B8\u05E8\u05B8\u05D0")),
          On(ELayerKind::Strong, hebrew, QString::fromUtf8("אֱלֹהִים"))},
         {{ELayerKind::Strong, "\u05D1\u05B8\u05BC\u05E8\u05B8\u05D0"}, {ELayerKind::Strong, "אֱלֹהִים"}},
         ETextEncoding::Utf8},
        {"pilcrows and their blanks dropped",
         pilcrow,
         false,
         {On(ELayerKind::Strong, pilcrow, "beginning"), On(ELayerKind::Strong, pilcrow, "God"),
          At(ELayerKind::Footnote, 0, 0), On(ELayerKind::JesusWords, pilcrow, "the  beginning ¶God")},
         {{ELayerKind::Footnote, "In "},
          {ELayerKind::JesusWords, "the beginning God"},
          {ELayerKind::Strong, "beginning"},
          {ELayerKind::Strong, "God"}},
         ETextEncoding::Cp1251},
        {"positions outside the verse kept inside it",
         QStringLiteral("short"),
         false,
         {At(ELayerKind::Strong, -5, 2), At(ELayerKind::JesusWords, 3, 1000),
          At(ELayerKind::Footnote, 99, 99), At(ELayerKind::Strong, 4, 2)},
         {{ELayerKind::Strong, "sh"},
          {ELayerKind::JesusWords, "rt"},
          {ELayerKind::Strong, ""},
          {ELayerKind::Footnote, ""}},
         ETextEncoding::Cp1251},
        {"a blank verse keeps its notes, no spans",
         QString(),
         false,
         {At(ELayerKind::Strong, 0, 3), At(ELayerKind::Footnote, 2, 2), At(ELayerKind::CrossReference, 0, 0)},
         {{ELayerKind::Footnote, " "}, {ELayerKind::CrossReference, " "}},
         ETextEncoding::Cp1251},
    };
}

TEST(LayerImport, MarksFollowTheVerseToItsStoredLine) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        imp::TImportLog log;
        log.libraryText = c.library;
        imp::TBibleBuilder builder(log);
        builder.BeginBook(1, QStringLiteral("Gen"), QStringLiteral("in"), QStringLiteral("in:1"));
        builder.BeginChapter(1, QStringLiteral("in:2"));
        builder.AddVerse(1, c.input, QStringLiteral("in:3"), c.marks);
        // Read while the book is still open: a book passed on by EndBook would have lost its
        // layer.
        const imp::TImportedBook& book = builder.Books().books[0];
        EXPECT_EQ(book.encoding, c.encoding);
        ASSERT_EQ(book.layer.size(), 1u);
        // Stops the test on a wrong count, since the loop indexes both lists by the same i; it
        // also shows that a dropped mark leaves no entry.
        ASSERT_EQ(book.layer[0].size(), c.kept.size());
        for (std::size_t i = 0; i < c.kept.size(); ++i) {
            const TLayerMark& mark = book.layer[0][i];
            const auto& [kind, text] = c.kept[i];
            // The stored line is NFC, so the expected text is brought to NFC as well, and the form
            // of the literals does not matter.
            const std::string want =
                QString::fromUtf8(text.c_str()).normalized(QString::NormalizationForm_C).toStdString();
            EXPECT_EQ(mark.kind, kind) << i;
            EXPECT_EQ(mark.verse, 1);
            if (kind == ELayerKind::Strong || kind == ELayerKind::JesusWords) {
                EXPECT_EQ(Covered(book, mark), want) << i;
            } else {
                EXPECT_EQ(mark.end, mark.begin);
                // A note covers no bytes, so a copy is stretched to the end of the line and only
                // the start of what it covers is compared. The length is taken in UTF-8, after
                // Covered has converted the line.
                TLayerMark rest = mark;
                rest.end = static_cast<std::uint32_t>(book.chapters[0][0].size());
                EXPECT_EQ(Covered(book, rest).substr(0, want.size()), want) << i;
            }
        }
    }
}

// A heading waits for the next verse and takes its number, even when numbers are skipped: the one
// before verse 3 gets 3. With no verse left in the chapter, it gets the last number plus one, here
// 4. A title given before the first chapter opens goes to that chapter.
TEST(LayerImport, HeadingsStandAboveTheNextVerseAndMarksKeepTheLayerOrder) {
    imp::TImportLog log;
    std::vector<lumeria::TBookLayer> passed;
    // The layer is copied here because the builder empties its own once the book is passed on.
    log.book = [&passed](imp::TImportedBook& book) { passed.push_back(book.layer); };
    imp::TBibleBuilder builder(log);
    const QString where = QStringLiteral("in");
    const QString verse = QStringLiteral("one two three");
    builder.BeginBook(19, QStringLiteral("Ps"), where, where);
    builder.AddHeading(ELayerKind::Title, QStringLiteral("A Psalm of David."));
    builder.BeginChapter(1, where);
    builder.AddHeading(ELayerKind::Heading, QStringLiteral("The first"));
    // Given last to first: kept by their place in the verse.
    builder.AddVerse(1, verse, where,
                     {On(ELayerKind::Strong, verse, "three"), On(ELayerKind::Footnote, verse, "two"),
                      On(ELayerKind::Strong, verse, "one")});
    builder.AddHeading(ELayerKind::Heading, QStringLiteral("Above verse 3"));
    builder.AddVerse(3, verse, where);
    builder.AddHeading(ELayerKind::Heading, QStringLiteral("After the chapter"));
    builder.BeginChapter(3, where); // chapter 2 missing
    builder.AddVerse(1, verse, where, {On(ELayerKind::JesusWords, verse, "two")});
    builder.EndBook();

    ASSERT_EQ(passed.size(), 1u);
    const lumeria::TBookLayer& layer = passed[0];
    // The missing chapter 2 has an empty layer of its own, so the index stays the chapter number
    // less one.
    ASSERT_EQ(layer.size(), 3u);
    // At the same place, title and headings come before the verse's marks: three entries share
    // verse 1, byte 0. "two" begins at byte 4 and "three" at 8.
    const std::vector<std::tuple<ELayerKind, int, std::uint32_t, std::string>> want = {
        {ELayerKind::Title, 1, 0, "A Psalm of David."},
        {ELayerKind::Heading, 1, 0, "The first"},
        {ELayerKind::Strong, 1, 0, "G3056"},
        {ELayerKind::Footnote, 1, 4, "a <i>note</i>"},
        {ELayerKind::Strong, 1, 8, "G3056"},
        {ELayerKind::Heading, 3, 0, "Above verse 3"},
        {ELayerKind::Heading, 4, 0, "After the chapter"}};
    std::vector<std::tuple<ELayerKind, int, std::uint32_t, std::string>> got;
    for (const TLayerMark& mark : layer[0])
        got.emplace_back(mark.kind, mark.verse, mark.begin, mark.text);
    EXPECT_EQ(got, want);
    EXPECT_TRUE(layer[1].empty());
    ASSERT_EQ(layer[2].size(), 1u);
    EXPECT_EQ(layer[2][0].begin, 4u);
    EXPECT_EQ(layer[2][0].end, 7u);
    // The builder keeps no layer of a book it has passed on.
    EXPECT_TRUE(builder.Books().books[18].layer.empty());
}

// The first verse that Windows-1251 cannot hold turns the whole book to UTF-8, and the marks
// already stored must move with their lines, both in a finished chapter and in the open one.
TEST(LayerImport, ATextTurningToUtf8CarriesTheMarksOfItsEarlierVerses) {
    imp::TImportLog log;
    log.libraryText = true;
    imp::TBibleBuilder builder(log);
    const QString where = QStringLiteral("in");
    // Each character here is one byte in Windows-1251, but in UTF-8 a Cyrillic letter or a
    // guillemet takes two and the dash three. So "так" moves from bytes 15-18 to 28-34, and
    // "любовь" from 5-11 to 9-21.
    const QString russian = QString::fromUtf8("Бог «любовь» — так");
    builder.BeginBook(1, QStringLiteral("Gen"), where, where);
    builder.BeginChapter(1, where);
    builder.AddVerse(1, russian, where, {On(ELayerKind::Strong, russian, "так")});
    builder.BeginChapter(2, where);
    builder.AddVerse(1, russian, where, {On(ELayerKind::Strong, russian, "любовь")});
    // Shows that the first two verses were stored in Windows-1251; otherwise there would be no
    // offsets to carry over.
    EXPECT_EQ(builder.Books().books[0].encoding, ETextEncoding::Cp1251);
    const QString greek = QString::fromUtf8("ἀγάπη");
    builder.AddVerse(2, greek, where, {On(ELayerKind::Strong, greek, "ἀγάπη")});
    const imp::TImportedBook& book = builder.Books().books[0];
    ASSERT_EQ(book.encoding, ETextEncoding::Utf8);
    // Unlike Covered, reads any chapter and converts nothing, which holds because the encoding was
    // just asserted to be UTF-8. A chapter's marks form one list across its verses, so index 1 in
    // chapter 2 is the mark of verse 2.
    const auto covered = [&book](std::size_t c, std::size_t i) {
        const TLayerMark& mark = book.layer[c][i];
        return book.chapters[c][static_cast<std::size_t>(mark.verse - 1)].substr(mark.begin,
                                                                                 mark.end - mark.begin);
    };
    EXPECT_EQ(covered(0, 0), "так");
    EXPECT_EQ(covered(1, 0), "любовь");
    EXPECT_EQ(covered(1, 1), "ἀγάπη");
}

// The two entries are kept apart by kind: AddVerse refuses a heading among its marks, and
// AddHeading refuses a footnote.
TEST(LayerImport, HeadingsGoThroughAddHeadingOnly) {
    imp::TImportLog log;
    imp::TBibleBuilder builder(log);
    const QString where = QStringLiteral("in");
    builder.BeginBook(1, QStringLiteral("Gen"), where, where);
    builder.BeginChapter(1, where);
    EXPECT_THROW(builder.AddVerse(1, QStringLiteral("text"), where, {At(ELayerKind::Heading, 0, 0)}),
                 imp::EImportError);
    EXPECT_THROW(builder.AddHeading(ELayerKind::Footnote, QStringLiteral("note")), imp::EImportError);
}

} // namespace
