// What the USFM and Zefania readers keep beside the verses: footnotes,
// cross-references, headings and titles, the words of Jesus and Strong's
// numbers, each mark checked against the bytes of the verse it stands in.
// The fixtures are written here, Greek verses among them so that the byte
// offsets are checked through letters of two and three bytes.
#include "core/bible.h"
#include "core/cp1251.h"
#include "core/versification.h"
#include "import/importer.h"
#include "import/layer_markup.h"
#include "qt_path.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace imp = lumeria::import;
using lumeria::ELayerKind;
using lumeria::test::Q;
using lumeria::test::TempDir;

namespace {

// One mark as a test states it: where it stands, its kind, the verse text
// it marks (for a note: the verse up to its place; for a heading: nothing)
// and what it carries, all UTF-8.
struct TRow {
    int book = 0;
    int chapter = 0;
    int verse = 0;
    ELayerKind kind = ELayerKind::Footnote;
    // Cut from the stored verse by the mark's byte range, so a wrong offset shows here as wrong
    // text. It stays empty for a heading or a title, which has no range in the verse.
    std::string marked;
    // Markup for a note, heading or title (links, italics, `&amp;` for an ampersand), the number
    // such as G3056 for a Strong mark, and empty for the words of Jesus.
    std::string text;
    // The morphology code of a Strong mark, such as N-NSM, without the scheme name that USFM
    // writes before it; empty in the other expected rows.
    std::string extra;

    // EXPECT_EQ on two lists of rows comes down to this, so a field added to TRow has to be added
    // here as well, or a difference in it goes unnoticed.
    bool operator==(const TRow& o) const {
        return book == o.book && chapter == o.chapter && verse == o.verse && kind == o.kind &&
               marked == o.marked && text == o.text && extra == o.extra;
    }
};

// GoogleTest finds this by its name and argument type and uses it when a comparison fails; without
// it a row would be shown as raw bytes. The kind is printed as its enum number.
void PrintTo(const TRow& row, std::ostream* out) {
    *out << "{" << row.book << " " << row.chapter << ":" << row.verse << " kind "
         << static_cast<int>(row.kind) << " marked \"" << row.marked << "\" text \"" << row.text
         << "\" extra \"" << row.extra << "\"}";
}

// A book is stored either in UTF-8 or in Windows-1251, and its marks count bytes of that stored
// form. Text must therefore be cut first and converted after: "В начале" is 8 bytes in
// Windows-1251 and 15 in UTF-8.
std::string Utf8(const imp::TImportedBook& book, const std::string& bytes) {
    return book.encoding == lumeria::ETextEncoding::Utf8 ? bytes : lumeria::Cp1251ToUtf8(bytes);
}

// Every mark of the text's layer, in the layer's order.
std::vector<TRow> Rows(const imp::TImportedBible& bible) {
    std::vector<TRow> rows;
    for (const imp::TImportedBook& book : bible.books) {
        // The layer is indexed by chapter from zero, so its entry 0 holds the marks of chapter 1.
        // A book with no layer adds no rows.
        for (std::size_t c = 0; c < book.layer.size(); ++c) {
            for (const lumeria::TLayerMark& mark : book.layer[c]) {
                TRow row{book.number, static_cast<int>(c) + 1, mark.verse, mark.kind, {}, mark.text,
                         mark.extra};
                const bool heading = mark.kind == ELayerKind::Heading || mark.kind == ELayerKind::Title;
                if (!heading) {
                    // Verses in marks count from 1. A mark naming a verse the chapter lacks makes
                    // at() throw, and so does verse 0, whose index wraps round to a huge number.
                    const std::string& verse = book.chapters[c].at(static_cast<std::size_t>(mark.verse - 1));
                    // EXPECT rather than ASSERT, because an ASSERT returns without a value and
                    // this function has one to return. The code therefore runs on after a bad
                    // range, and substr throws if a marked range begins past the verse's end.
                    EXPECT_LE(mark.begin, mark.end);
                    EXPECT_LE(mark.end, verse.size());
                    const bool note =
                        mark.kind == ELayerKind::Footnote || mark.kind == ELayerKind::CrossReference;
                    // A note marks a point, so what is compared is the verse up to it: the
                    // footnote in Genesis 1:1 gives "В начале". The other kinds give the words
                    // between begin and end.
                    row.marked = Utf8(book, note ? verse.substr(0, mark.begin)
                                                 : verse.substr(mark.begin, mark.end - mark.begin));
                }
                rows.push_back(std::move(row));
            }
        }
    }
    return rows;
}

// The book is found by its position, John (43) at index 42, even when the input holds just two
// books; this relies on the list keeping a place for those that are absent. A chapter or verse
// that is not there throws through at().
std::string Verse(const imp::TImportedBible& bible, int book, int chapter, int verse) {
    const imp::TImportedBook& b = bible.books[static_cast<std::size_t>(book - 1)];
    return Utf8(b,
                b.chapters.at(static_cast<std::size_t>(chapter - 1)).at(static_cast<std::size_t>(verse - 1)));
}

constexpr int kGenesis = 1;
constexpr int kPsalms = lumeria::kPsalterBook;
constexpr int kJohn = 43;

const char* const kUsfmGenesis =
    "\\id GEN Тест\n\\h Бытие\n\\toc3 Быт\n\\c 1\n"
    "\\s1 Сотворение \\it мира\\it*\n"
    "\\r (Ин 1:1-3; Евр 11:3)\n"
    "\\p\n"
    "\\v 1 В начале\\f + \\fr 1:1 \\ft Или: \\fq в начале\\fq* всего.\\f* сотворил Бог небо и землю."
    "\\x - \\xo 1:1 \\xt Ин 1:1; Пс 32:6\\x*\n"
    "\\v 2 Земля же была \\w безвидна|strong=\"H8414\" x-morph=\"strongMorph:TH8804\"\\w* и пуста.\n";

// Strong's numbers come here in three spellings: a named attribute with morphology, a bare value
// with a leading zero (G03056, expected as G3056), and a named attribute alone. In chapter 2 the
// words of Jesus open in verse 2 and close in verse 3, with a nested \+w inside them.
const char* const kUsfmJohn =
    "\\id JHN\n\\h Κατὰ Ἰωάννην\n\\c 1\n\\p\n"
    "\\v 1 Ἐν ἀρχῇ ἦν ὁ \\w λόγος|lemma=\"λόγος\" strong=\"G3056\" x-morph=\"robinson:N-NSM\"\\w*, καὶ ὁ "
    "\\w λόγος|G03056\\w* ἦν πρὸς τὸν \\w θεόν|strong=\"G2316\"\\w*.\\f + \\ft Ср. \\xt Быт 1:1\\xt*; "
    "\\fqa ἀρχή\\fqa*\\f*\n"
    "\\v 2 οὗτος ἦν ἐν ἀρχῇ πρὸς τὸν θεόν.\n"
    "\\c 2\n\\p\n"
    "\\v 1 Ἦν δὲ ἄνθρωπος ἐκ τῶν Φαρισαίων.\n"
    "\\v 2 ἀπεκρίθη Ἰησοῦς καὶ εἶπεν αὐτῷ· \\wj ἀμὴν ἀμὴν λέγω σοι,\n"
    "\\v 3 ἐὰν μή τις \\+w γεννηθῇ|strong=\"G1080\"\\+w* ἄνωθεν\\wj* οὐ δύναται.\n";

// The CAPTION before verse 1 of the Psalm is expected as its title, the one before verse 2 as a
// heading. The first XREF gives its targets both as numbers and as text, the second as text alone.
// The bare number 3056 in a gr element becomes G3056, the blank opening John 1:1 is dropped, and
// of the two STYLE elements the red one makes a mark while the italic one makes none.
const char* const kZefania =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<XMLBIBLE biblename=\"Тест\">\n"
    "<BIBLEBOOK bnumber=\"19\" bname=\"Psalms\" bsname=\"Ps\"><CHAPTER cnumber=\"1\">\n"
    "<CAPTION>Псалом Давида.</CAPTION>\n"
    "<VERS vnumber=\"1\">Блажен муж,<NOTE type=\"x-studynote\">Или: счастлив &amp; блажен</NOTE> который не "
    "ходит</VERS>\n"
    "<CAPTION>Второй раздел</CAPTION>\n"
    "<VERS vnumber=\"2\">но в законе Господа воля его<XREF mscope=\"19;119;1 43;3;16-18\" fscope=\"Пс 119:1; "
    "Ин "
    "3:16-18\"/></VERS>\n"
    "</CHAPTER></BIBLEBOOK>\n"
    "<BIBLEBOOK bnumber=\"43\" bname=\"John\" bsname=\"Jn\"><CHAPTER cnumber=\"1\">\n"
    "<VERS vnumber=\"1\"> <gr str=\"1722\">Ἐν</gr> ἀρχῇ ἦν ὁ <gr str=\"3056\" rmac=\"N-NSM\">λόγος</gr>."
    "<XREF fscope=\"Gen 1:1; Ps 33:6\"/></VERS>\n"
    "<VERS vnumber=\"2\"><STYLE css=\"color:#FF0000\">ἀμὴν ἀμὴν λέγω σοι</STYLE>, <STYLE fs=\"italic\">"
    "ἄνωθεν</STYLE></VERS>\n"
    "</CHAPTER></BIBLEBOOK>\n</XMLBIBLE>\n";

class LayerFormats : public ::testing::Test {
protected:
    imp::TImportedBible ReadUsfm(const std::vector<std::pair<std::string, std::string>>& files) {
        const auto folder = dir.Path() / "usfm";
        // The folder is read whole, so files of an earlier call in the same test would be taken
        // into this one. Removing a folder that does not exist yet is no error.
        std::filesystem::remove_all(folder);
        for (const auto& [name, text] : files)
            dir.Write("usfm/" + name, text);
        return imp::ReadUsfmFolder(Q(folder), log);
    }

    // The callback holds the fixture's address and not that of the local `l`, so it stays valid
    // after the lambda returns. `warnings` is declared below and is constructed later, so nothing
    // may warn before the fixture is complete.
    imp::TImportLog log = [this] {
        imp::TImportLog l;
        l.libraryText = true; // a text that may lack books, in UTF-8 where it must
        l.warning = [this](const QString& text) { warnings.push_back(text.toStdString()); };
        return l;
    }();
    std::vector<std::string> warnings;
    TempDir dir;
};

TEST_F(LayerFormats, EachMarkStandsAtItsPlaceWithWhatItCarries) {
    struct Case {
        const char* name;
        std::vector<TRow> rows;
        std::vector<std::pair<int, std::string>> verses; // verse 1 of a book's first chapter as written
    };
    // The rows follow the order of the layer: headings above a verse come before the marks inside
    // it, and those follow the text. The footnote after "В начале" thus precedes the
    // cross-reference after the full stop. Psalm numbers in links stay as the source writes them,
    // so Пс 32:6 points to Ps.32.6.
    const Case usfm{
        "USFM",
        {
            {kGenesis, 1, 1, ELayerKind::Heading, "", "Сотворение <i>мира</i>", ""},
            {kGenesis, 1, 1, ELayerKind::Heading, "",
             "(<ref to=\"John.1.1-John.1.3\">Ин 1:1-3</ref>; <ref to=\"Heb.11.3\">Евр 11:3</ref>)", ""},
            {kGenesis, 1, 1, ELayerKind::Footnote, "В начале", "Или: <i>в начале</i> всего.", ""},
            {kGenesis, 1, 1, ELayerKind::CrossReference, "В начале сотворил Бог небо и землю.",
             "<ref to=\"John.1.1\">Ин 1:1</ref>; <ref to=\"Ps.32.6\">Пс 32:6</ref>", ""},
            {kGenesis, 1, 2, ELayerKind::Strong, "безвидна", "H8414", "TH8804"},
            {kJohn, 1, 1, ELayerKind::Strong, "λόγος", "G3056", "N-NSM"},
            {kJohn, 1, 1, ELayerKind::Strong, "λόγος", "G3056", ""},
            {kJohn, 1, 1, ELayerKind::Strong, "θεόν", "G2316", ""},
            {kJohn, 1, 1, ELayerKind::Footnote, "Ἐν ἀρχῇ ἦν ὁ λόγος, καὶ ὁ λόγος ἦν πρὸς τὸν θεόν.",
             "Ср. <ref to=\"Gen.1.1\">Быт 1:1</ref>; <i>ἀρχή</i>", ""},
            // The words of Jesus run over the verse's end into the next.
            {kJohn, 2, 2, ELayerKind::JesusWords, "ἀμὴν ἀμὴν λέγω σοι,", "", ""},
            {kJohn, 2, 3, ELayerKind::JesusWords, "ἐὰν μή τις γεννηθῇ ἄνωθεν", "", ""},
            {kJohn, 2, 3, ELayerKind::Strong, "γεννηθῇ", "G1080", ""},
        },
        {{kGenesis, "В начале сотворил Бог небо и землю."},
         {kJohn, "Ἐν ἀρχῇ ἦν ὁ λόγος, καὶ ὁ λόγος ἦν πρὸς τὸν θεόν."}},
    };
    const Case zefania{
        "Zefania",
        {
            {kPsalms, 1, 1, ELayerKind::Title, "", "Псалом Давида.", ""},
            {kPsalms, 1, 1, ELayerKind::Footnote, "Блажен муж,", "Или: счастлив &amp; блажен", ""},
            {kPsalms, 1, 2, ELayerKind::Heading, "", "Второй раздел", ""},
            {kPsalms, 1, 2, ELayerKind::CrossReference, "но в законе Господа воля его",
             "<ref to=\"Ps.119.1\">Пс 119:1</ref>; <ref to=\"John.3.16-John.3.18\">Ин 3:16-18</ref>", ""},
            {kJohn, 1, 1, ELayerKind::Strong, "Ἐν", "G1722", ""},
            {kJohn, 1, 1, ELayerKind::Strong, "λόγος", "G3056", "N-NSM"},
            {kJohn, 1, 1, ELayerKind::CrossReference, "Ἐν ἀρχῇ ἦν ὁ λόγος.",
             "<ref to=\"Gen.1.1\">Gen 1:1</ref>; <ref to=\"Ps.33.6\">Ps 33:6</ref>", ""},
            {kJohn, 1, 2, ELayerKind::JesusWords, "ἀμὴν ἀμὴν λέγω σοι", "", ""},
        },
        {{kPsalms, "Блажен муж, который не ходит"}, {kJohn, "Ἐν ἀρχῇ ἦν ὁ λόγος."}},
    };
    // Pointers keep the cases from being copied, and the address also tells which of the two
    // readers to run.
    for (const Case* tc : {&usfm, &zefania}) {
        SCOPED_TRACE(tc->name);
        imp::TImportedBible bible;
        if (tc == &usfm) {
            bible = ReadUsfm({{"01-GEN.usfm", kUsfmGenesis}, {"43-JHN.usfm", kUsfmJohn}});
        } else {
            dir.Write("bible.xml", kZefania);
            bible = imp::ReadZefania(Q(dir.Path() / "bible.xml"), log);
        }
        // The whole list is compared, so a mark that is missing, added or out of order fails as
        // well as a wrong one.
        EXPECT_EQ(Rows(bible), tc->rows);
        // Shows that notes, references and word attributes were taken out of the verse and left
        // neither text nor doubled blanks behind.
        for (const auto& [book, text] : tc->verses)
            EXPECT_EQ(Verse(bible, book, 1, 1), text) << "book " << book;
    }
}

// A Psalm's title (\d) goes into verse 1 where the text counts it as verse
// 1 (the Synodal numbering) and above verse 1 where it does not (KJV): as
// stated, else as the Psalm's verse count tells.
TEST_F(LayerFormats, UsfmPsalmTitleGoesWhereTheNumberingPutsIt) {
    if (!lumeria::VersificationMappingAvailable())
        GTEST_SKIP() << "the numberings' verse counts come from libsword, which this build lacks";
    struct Case {
        const char* name;
        const char* stated; // --versification
        int verses;         // of Psalm 3, which has eight and a title
        bool inVerse;
    };
    // The first two cases leave the numbering to be told from the count of verses. The last two
    // state one that contradicts the count: nine verses under KJV still put the title above verse
    // 1, and eight under Synodal still put it inside.
    const std::vector<Case> cases = {
        {"eight verses: the Western numbering", "", 8, false},
        {"nine verses: the Synodal numbering", "", 9, true},
        {"stated KJV over the count", "KJV", 9, false},
        {"stated Synodal over the count", "Synodal", 8, true},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        // Psalms 1 and 2 carry no marks, so the first rows found further down belong to Psalm 3.
        // The Strong's number inside the title shows what becomes of a mark when the title moves.
        std::string psalms = "\\id PSA\n\\c 1\n\\q1\n\\v 1 Первый.\n\\c 2\n\\q1\n\\v 1 Второй.\n\\c 3\n"
                             "\\d Псалом \\w Давида|strong=\"H1732\"\\w*.\n\\q1\n";
        // Every verse has its own number marked as words of Jesus. In verse 1 this checks that
        // marks shift with a title put before them: the "1" starts at byte 5 of "Стих 1." in
        // Windows-1251 and at byte 20 once "Псалом Давида. " precedes it.
        for (int v = 1; v <= tc.verses; ++v)
            psalms += "\\v " + std::to_string(v) + " Стих \\wj " + std::to_string(v) + "\\wj*.\n";
        // The log belongs to the fixture and is shared by the cases, so this is set on each pass,
        // to empty as well; otherwise a stated numbering would carry over to the next case.
        log.versification = QString::fromUtf8(tc.stated);
        const imp::TImportedBible bible = ReadUsfm({{"19-PSA.usfm", psalms}});
        const std::vector<TRow> rows = Rows(bible);
        ASSERT_FALSE(rows.empty());
        if (tc.inVerse) {
            EXPECT_EQ(Verse(bible, kPsalms, 3, 1), "Псалом Давида. Стих 1.");
            // As part of the verse, the title keeps its Strong's number as a mark of verse 1,
            // ahead of the verse's own mark.
            EXPECT_EQ(rows[0], (TRow{kPsalms, 3, 1, ELayerKind::Strong, "Давида", "H1732", ""}));
            EXPECT_EQ(rows[1], (TRow{kPsalms, 3, 1, ELayerKind::JesusWords, "1", "", ""}));
        } else {
            EXPECT_EQ(Verse(bible, kPsalms, 3, 1), "Стих 1.");
            // Above the verse the title is a single mark holding plain text: its Strong's number
            // is dropped, and so the words of Jesus come next.
            EXPECT_EQ(rows[0], (TRow{kPsalms, 3, 1, ELayerKind::Title, "", "Псалом Давида.", ""}));
            EXPECT_EQ(rows[1], (TRow{kPsalms, 3, 1, ELayerKind::JesusWords, "1", "", ""}));
        }
        EXPECT_EQ(Verse(bible, kPsalms, 3, 2), "Стих 2.");
    }
}

TEST(LayerMarkup, ReferenceListsBecomeLinks) {
    struct Case {
        const char* text;
        const char* markup;
    };
    // What a reference leaves out is taken from the one before it. After "Mt 5:3-12" the "6:9" is
    // in Matthew; after "Jn 3:16" the "18" is a verse, but after "Ps 23" the "24" is a chapter. A
    // bare "3:16" falls back on the place given, John, while an unknown name before the numbers
    // prevents a link. A range that runs backwards, 18-16, stays plain text.
    const std::vector<Case> cases = {
        {"Ps 23:1; Jn 3:16-18",
         "<ref to=\"Ps.23.1\">Ps 23:1</ref>; <ref to=\"John.3.16-John.3.18\">Jn 3:16-18</ref>"},
        {"Mt 5:3-12; 6:9", "<ref to=\"Matt.5.3-Matt.5.12\">Mt 5:3-12</ref>; <ref to=\"Matt.6.9\">6:9</ref>"},
        {"Jn 3:16,18", "<ref to=\"John.3.16\">Jn 3:16</ref>,<ref to=\"John.3.18\">18</ref>"},
        {"Rom 5:8, 6:23", "<ref to=\"Rom.5.8\">Rom 5:8</ref>, <ref to=\"Rom.6.23\">6:23</ref>"},
        {"Ps 23, 24", "<ref to=\"Ps.23\">Ps 23</ref>, <ref to=\"Ps.24\">24</ref>"},
        {"1 Kings 3:4", "<ref to=\"1Kgs.3.4\">1 Kings 3:4</ref>"},
        {"GEN 1-2", "<ref to=\"Gen.1-Gen.2\">GEN 1-2</ref>"},
        {"Jn 3:16–4:2", "<ref to=\"John.3.16-John.4.2\">Jn 3:16–4:2</ref>"},
        {"Mk 1.2-8", "<ref to=\"Mark.1.2-Mark.1.8\">Mk 1.2-8</ref>"},
        {"(see Ps 23:1.)", "(see <ref to=\"Ps.23.1\">Ps 23:1</ref>.)"},
        {"see also the note on Ps 23:1", "see also the note on <ref to=\"Ps.23.1\">Ps 23:1</ref>"},
        {"3:16", "<ref to=\"John.3.16\">3:16</ref>"},
        {"Nowhere 3:4 & more", "Nowhere 3:4 &amp; more"},
        {"Jn 3:18-16", "Jn 3:18-16"},
    };
    const imp::TBookNamer names = [](QStringView name) { return imp::BookFromAbbreviation(name); };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.text);
        imp::TMarkupText out;
        // Made anew for each case, so that a bare "3:16" is read from John and not from a book
        // named by an earlier case.
        imp::TReferencePlace place{kJohn, 1};
        // True is expected even where no link results, as for "Jn 3:18-16": the text is then
        // appended as it stands, with the ampersand escaped.
        ASSERT_TRUE(imp::AppendReferences(out, QString::fromUtf8(tc.text), place, names));
        EXPECT_EQ(out.Take().toStdString(), tc.markup);
    }
}

TEST(LayerMarkup, StrongNumbersAndMorphologyInOneSpelling) {
    struct Case {
        const char* list;
        char prefix;
        const char* numbers;
    };
    // The prefix serves numbers without a letter: "26" with G gives G26, while "G0026" keeps its G
    // although H is passed. Leading zeros and a trailing letter go, small letters become capitals,
    // and a repeated number is kept once. Zero and words that are no number are left out, so a
    // list of nothing else gives an empty string.
    const std::vector<Case> cases = {
        {"G0026", 'H', "G26"},           {"h7225,H853", 'G', "H7225 H853"}, {"26", 'G', "G26"},
        {"strong:H1254a", 'G', "H1254"}, {"x12 G0 lemma", 'G', ""},         {"G26 g26", 'H', "G26"},
    };
    for (const Case& tc : cases)
        EXPECT_EQ(imp::StrongNumbers(QString::fromUtf8(tc.list), QLatin1Char(tc.prefix)).toStdString(),
                  tc.numbers)
            << tc.list;
    // The scheme name before the colon is dropped, a code without one passes unchanged, and
    // several codes stay in their order, parted by a blank.
    EXPECT_EQ(imp::Morphology(u"robinson:N-NSF").toStdString(), "N-NSF");
    EXPECT_EQ(imp::Morphology(u"strongMorph:TH8804 robinson:V-PAI-3S").toStdString(), "TH8804 V-PAI-3S");
    EXPECT_EQ(imp::Morphology(u"N-NSF").toStdString(), "N-NSF");
}

} // namespace
