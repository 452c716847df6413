/*
 * Follows a Strong's number from the typed query down to the bytes it marks in a verse. The first
 * tests take query text and single tokens apart; the next reads number tags out of a layer file;
 * the rest write small books and layers into a temporary directory, build a search index over them
 * and compare the verses, spans and unmatched numbers it reports. The expected lists and the tag
 * count are worked out by hand from those small texts, so a change to a verse or a tag there must
 * be carried into the expectations. The main fixture's directory and index are shared by a whole
 * suite, and its tests only query them.
 */
#include "book_bytes.h"
#include "core/bible.h"
#include "core/cp1251.h"
#include "core/search.h"
#include "core/strong_query.h"
#include "core/text_layer_file.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace lumeria;
using lumeria::test::BookBytes;
using lumeria::test::TempDir;

namespace {

// The words left for the word search, the separators between them as one
// blank.
std::string Squeezed(std::string words) {
    // A list such as "G25,G26" leaves its comma among the words once the numbers are taken out, so
    // separators have to count as blanks for the remainder to compare equal to "".
    for (char& c : words)
        if (c == ',' || c == ';')
            c = ' ';
    // Extraction by >> skips runs of blanks, so the gap that a removed number leaves collapses:
    // "love G26 one" compares as "love one". Empty or all-blank input gives "".
    std::istringstream in(words);
    std::string word, out;
    while (in >> word)
        out += (out.empty() ? "" : " ") + word;
    return out;
}

// One row of the query table: what is typed, which ranges must come out and in what order, and
// which words must remain after Squeezed.
struct SplitCase {
    // Becomes the suffix of the generated test's name, so it has to be unique in the table and
    // made of letters and digits.
    const char* name;
    const char* query;
    // A single number is a range too and is named without a dash, "G26"; a true range is joined by
    // an en dash, whatever dash was typed.
    std::vector<std::string> ranges; // StrongRangeName of each
    const char* words;
};

class StrongQuerySplit : public ::testing::TestWithParam<SplitCase> {};

// Compares ranges by their printed names, so a failure shows readable numbers, and checks the
// remaining words twice: once squeezed for content, once by raw length, since the squeezed form
// cannot show whether a number was blanked out or cut away.
TEST_P(StrongQuerySplit, TakesTheNumbersAndLeavesTheWords) {
    const SplitCase& c = GetParam();
    const TStrongQuery q = SplitStrongQuery(c.query);
    std::vector<std::string> ranges;
    for (const TStrongRange& r : q.ranges)
        ranges.push_back(StrongRangeName(r));
    EXPECT_EQ(ranges, c.ranges);
    EXPECT_EQ(Squeezed(q.words), c.words);
    // The words keep their bytes where they were: the word search reads
    // the rest of the query as typed.
    EXPECT_EQ(q.words.size(), std::string(c.query).size());
}

// The rows fix where a number ends and a word begins. A range may omit its second letter (H1-3),
// have blanks round the dash or run backwards (G27-G25 becomes G25 to G27), but G25-H27 mixes two
// letters and stays a word whole. Quoted numbers, G0, six digits and trailing letters stay words
// as well. In the CyrillicLetter row the literal must remain split before "26": a hex escape
// swallows each hex digit that follows, so joining the pieces would change the bytes.
INSTANTIATE_TEST_SUITE_P(
    Table, StrongQuerySplit,
    ::testing::Values(SplitCase{"Greek", "G26", {"G26"}, ""}, SplitCase{"Hebrew", "H7225", {"H7225"}, ""},
                      SplitCase{"SmallLetter", "g26 h430", {"G26", "H430"}, ""},
                      SplitCase{"Prefix", "strong:G26", {"G26"}, ""},
                      SplitCase{"PrefixAnyCase", "Strong:h0430", {"H430"}, ""},
                      SplitCase{"PrefixThenBlank", "strong: G26", {"G26"}, ""},
                      SplitCase{"PrefixAloneIsAWord", "strong: love", {}, "strong: love"},
                      SplitCase{"LeadingZeros", "H0430 G00026", {"H430", "G26"}, ""},
                      SplitCase{"ListWithComma", "G25,G26", {"G25", "G26"}, ""},
                      SplitCase{"ListWithSemicolon", "G25; G26", {"G25", "G26"}, ""},
                      SplitCase{"Range", "G25-G27", {"G25\xE2\x80\x93G27"}, ""},
                      SplitCase{"RangeSecondLetterLeftOut", "H1-3", {"H1\xE2\x80\x93H3"}, ""},
                      SplitCase{"RangeWithADash", "G25\xE2\x80\x93G27", {"G25\xE2\x80\x93G27"}, ""},
                      SplitCase{"RangeAcrossBlanks", "G25 - G27", {"G25\xE2\x80\x93G27"}, ""},
                      SplitCase{"RangeBackwards", "G27-G25", {"G25\xE2\x80\x93G27"}, ""},
                      SplitCase{"RangeOfTwoLettersIsNone", "G25-H27", {}, "G25-H27"},
                      SplitCase{"WithRussianWords", "G26 брат", {"G26"}, "брат"},
                      SplitCase{"WithEnglishWords", "love G26 one", {"G26"}, "love one"},
                      SplitCase{"InAPhraseIsAWord", "\"G26 love\" H1", {"H1"}, "\"G26 love\""},
                      SplitCase{"InGuillemetsIsAWord",
                                "\xC2\xAB"
                                "G26\xC2\xBB",
                                {},
                                "\xC2\xAB"
                                "G26\xC2\xBB"},
                      SplitCase{"LettersAfterDigits", "G26a H2O", {}, "G26a H2O"},
                      SplitCase{"OtherLatinLetter", "K26", {}, "K26"},
                      SplitCase{"CyrillicLetter",
                                "\xD0\x93"
                                "26",
                                {},
                                "\xD0\x93"
                                "26"},
                      SplitCase{"NoDigits", "G H", {}, "G H"}, SplitCase{"Zero", "G0", {}, "G0"},
                      SplitCase{"TooLong", "G123456", {}, "G123456"},
                      SplitCase{"ReferenceUntouched", "Ин 3:16", {}, "Ин 3:16"},
                      SplitCase{"Empty", "", {}, ""}),
    [](const ::testing::TestParamInfo<SplitCase>& c) { return std::string(c.param.name); });

// The key holds the number combined with a flag for Hebrew, which lets H and G numbers of the same
// value stay apart; StrongName turns the key back into its letter and digits.
TEST(StrongNumber, ParsesWholeTokensOnly) {
    std::uint32_t key = 0;
    EXPECT_TRUE(ParseStrongNumber("H853", key));
    EXPECT_EQ(key, 853u | kStrongHebrew);
    EXPECT_EQ(StrongName(key), "H853");
    // Five digits are the most a number may have: 99999 is taken here and 100000 is refused in the
    // loop below.
    EXPECT_TRUE(ParseStrongNumber("G99999", key));
    EXPECT_EQ(StrongName(key), "G99999");
    // Unlike the query splitter, this parser skips nothing around the token, so one blank before
    // or after it is enough to fail. The failing token is printed, since the loop shares a single
    // expectation.
    for (const char* bad : {"", "G", "853", "H853 ", " H853", "H-1", "H85x", "G100000"})
        EXPECT_FALSE(ParseStrongNumber(bad, key)) << bad;
}

// A word of a verse tagged with Strong's numbers: its mark in the layer,
// spanning the bytes of the word's first occurrence in the verse as the book
// file holds it (`verseBytes`, in the file's encoding).
TLayerMark Tagged(int verse, const std::string& verseBytes, const std::string& wordBytes, const char* numbers,
                  int occurrence = 1) {
    // The offsets are computed from the text instead of written by hand, so they stay right when a
    // verse changes. Both strings must be in the same encoding: in the Windows-1251 "В начале
    // сотворил" the word "сотворил" gives begin 9 and end 17, end being one past the last byte.
    std::size_t at = verseBytes.find(wordBytes);
    // Each further search starts one byte after the previous hit; starting at the hit itself would
    // find the same occurrence again.
    for (int k = 1; k < occurrence && at != std::string::npos; ++k)
        at = verseBytes.find(wordBytes, at + 1);
    // A misspelt word stops the test here; otherwise npos would be narrowed into a meaningless
    // offset and the failure would appear far from its cause.
    if (at == std::string::npos)
        throw std::logic_error("no such word in the verse");
    TLayerMark mark;
    mark.kind = ELayerKind::Strong;
    mark.verse = verse;
    mark.begin = static_cast<std::uint32_t>(at);
    mark.end = static_cast<std::uint32_t>(at + wordBytes.size());
    mark.text = numbers;
    return mark;
}

// The Strong's marks the search reads from a layer file are those of the
// whole layer, whatever the other marks around them hold (escaped tabs and
// line ends, numbers in a note), and a damaged line is damage.
TEST(StrongLayerMarks, AreTheLayersStrongMarks) {
    const auto mark = [](ELayerKind kind, int verse, std::uint32_t begin, std::uint32_t end, const char* text,
                         const char* extra) {
        TLayerMark m;
        m.kind = kind;
        m.verse = verse;
        m.begin = begin;
        m.end = end;
        m.text = text;
        m.extra = extra;
        return m;
    };
    // Three chapters, the middle one empty, so the reader must count chapters that hold no marks:
    // the G26 tag is expected under chapter 3. The heading and the footnote contain "H1" and "G26"
    // in their text to show that a mark's kind, not its content, decides what is reported.
    const TBookLayer layer = {
        {mark(ELayerKind::Heading, 1, 0, 0, "The\tcreation\nH1", ""),
         mark(ELayerKind::Strong, 1, 0, 2, "H7225", "HR/Ncfsa"),
         mark(ELayerKind::Footnote, 1, 3, 3, "G26\\", "x\ty"), mark(ELayerKind::JesusWords, 1, 3, 9, "", ""),
         mark(ELayerKind::Strong, 1, 3, 9, "H1254 H853", "")},
        {},
        {mark(ELayerKind::Strong, 4, 10, 12, "G26", "N-NSF"),
         mark(ELayerKind::CrossReference, 5, 1, 1, "", "")},
    };
    TempDir dir;
    const auto path = dir.Write("Book1.layer", LayerFileText(layer));
    std::vector<std::string> read;
    // Each callback is flattened to "chapter verse begin-end numbers". A word with two numbers
    // arrives as one call with both in a single string, "H1254 H853", and the extra field is not
    // passed on.
    EXPECT_TRUE(ReadStrongMarks(
        path.string(), [&](int c, int v, std::uint32_t b, std::uint32_t e, std::string_view numbers) {
            read.push_back(std::to_string(c) + " " + std::to_string(v) + " " + std::to_string(b) + "-" +
                           std::to_string(e) + " " + std::string(numbers));
        }));
    EXPECT_EQ(read, (std::vector<std::string>{"1 1 0-2 H7225", "1 1 3-9 H1254 H853", "3 4 10-12 G26"}));
    // Book2.layer was never written: an absent file is an ordinary false, while a damaged one
    // throws.
    EXPECT_FALSE(ReadStrongMarks((dir.Path() / "Book2.layer").string(),
                                 [](int, int, std::uint32_t, std::uint32_t, std::string_view) {}));
    // Each damage keeps the line's length, so the file's table still holds.
    const std::string text = LayerFileText(layer);
    // Three kinds of damage to the chapter 3 tag: a letter inside an offset, an end (10) before
    // its begin (12), and a raw tab that adds a field to the line.
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"4\t6\t10\t12", "4\t6\t1x\t12"}, {"4\t6\t10\t12", "4\t6\t12\t10"}, {"N-NSF", "N\tNSF"}}) {
        std::string damaged = text;
        // The searched strings must occur in the written text. If the layer format changes and one
        // is no longer found, replace throws outside EXPECT_THROW, so the test fails instead of
        // passing on undamaged text.
        damaged.replace(damaged.find(from), from.size(), to);
        dir.Write("Book3.layer", damaged);
        EXPECT_THROW(ReadStrongMarks((dir.Path() / "Book3.layer").string(),
                                     [](int, int, std::uint32_t, std::uint32_t, std::string_view) {}),
                     std::exception)
            << to;
    }
}

// A Windows-1251 text: Genesis 1 and John 1 with their layers, the Psalter
// with a damaged one. The layer of Genesis also holds a footnote and marks
// that point past the chapter's verses, past a verse's text and past the
// book's chapters, each with a number of its own that must not be found.
class StrongIndex : public ::testing::Test {
protected:
    // The same strings feed both the book file and the offsets in its layer, which keeps the tags
    // on their words.
    static const std::vector<std::string>& Genesis() {
        static const std::vector<std::string> verses = {"В начале сотворил Бог небо и землю.",
                                                        "Земля же была безвидна и пуста."};
        return verses;
    }
    // The tags put G25 in verses 1, 3 and 5, G26 in 2 and 4, and G27 in 5 only. A list or range
    // can therefore be told from its single numbers by the verses it finds.
    static const std::vector<std::string>& John() {
        static const std::vector<std::string> verses = {
            "Ибо так возлюбил Бог мир.",
            "Любовь долготерпит, любовь милосердствует.",
            "Кто любит брата своего, тот пребывает во свете.",
            "Бог есть любовь.",
            "Возлюбленные! будем любить друг друга.",
        };
        return verses;
    }

    // Runs once for each suite built on this fixture, so StrongIndex and the parameterized
    // StrongQueries each get their own directory and index through the same static pointers.
    static void SetUpTestSuite() {
        dir = new TempDir;
        const std::string mask = (dir->Path() / "Book%d.boo").string();
        // Used here only to ask for the layer file names, so the test does not repeat the naming
        // rule.
        const TBible store(mask);
        dir->Write("Book1.boo", BookBytes({Genesis()}));
        dir->Write("Book19.boo", BookBytes({{"Блажен муж, который не ходит на совет нечестивых."}}));
        dir->Write("Book43.boo", BookBytes({John()}));
        // Takes a verse number counted from 1, as marks do, and returns the verse in the book
        // file's encoding, because mark offsets count those bytes.
        const auto g = [](int v) { return Cp1251(Genesis()[static_cast<std::size_t>(v - 1)]); };
        TLayerMark footnote;
        footnote.kind = ELayerKind::Footnote;
        footnote.verse = 1;
        // An empty span at byte 8, just after "В начале" (0 to 8) and before "сотворил" (from 9),
        // which keeps the chapter's marks in text order.
        footnote.begin = footnote.end = 8;
        footnote.text = "H9003";
        TLayerMark pastTheVerse = Tagged(2, g(2), Cp1251("пуста"), "H9001");
        // "пуста" ends at byte 30 and the verse, with its full stop, at 31. Adding 2 gives 32, one
        // byte too far; adding 1 would still be a valid span.
        pastTheVerse.end += 2;
        TLayerMark noSuchVerse = Tagged(2, g(2), Cp1251("Земля"), "H9002");
        // The chapter has two verses, so 3 is the first number past its end. The offsets
        // themselves are good, which leaves the verse number as the only reason to drop the mark.
        noSuchVerse.verse = 3;
        const TChapterLayer genesis = {
            Tagged(1, g(1), Cp1251("В начале"), "H7225"),
            footnote,
            Tagged(1, g(1), Cp1251("сотворил"), "H1254"),
            Tagged(1, g(1), Cp1251("Бог"), "H430"),
            Tagged(1, g(1), Cp1251("небо"), "H853 H8064"),
            Tagged(1, g(1), Cp1251("землю"), "H853 H776"),
            Tagged(2, g(2), Cp1251("Земля"), "H776"),
            pastTheVerse,
            noSuchVerse,
        };
        // The Psalter's layer is damaged: its words are found all the same.
        dir->Write(std::filesystem::path(store.LayerPath(19)).filename().string(), "no layer\n");
        // The second list is a layer for chapter 2, while the book has one chapter; H9004 sits
        // there alone.
        dir->Write(std::filesystem::path(store.LayerPath(1)).filename().string(),
                   LayerFileText({genesis, {Tagged(1, g(1), Cp1251("Бог"), "H9004")}}));
        const auto j = [](int v) { return Cp1251(John()[static_cast<std::size_t>(v - 1)]); };
        // In verse 2 "Любовь" and "любовь" differ in their first byte, so each call finds its own
        // word without an occurrence number.
        dir->Write(std::filesystem::path(store.LayerPath(43)).filename().string(),
                   LayerFileText({{
                       Tagged(1, j(1), Cp1251("возлюбил"), "G25"),
                       Tagged(1, j(1), Cp1251("Бог"), "G2316"),
                       Tagged(2, j(2), Cp1251("Любовь"), "G26"),
                       Tagged(2, j(2), Cp1251("долготерпит"), "G3114"),
                       Tagged(2, j(2), Cp1251("любовь"), "G26"),
                       Tagged(3, j(3), Cp1251("любит"), "G25"),
                       Tagged(3, j(3), Cp1251("брата"), "G80"),
                       Tagged(4, j(4), Cp1251("Бог"), "G2316"),
                       Tagged(4, j(4), Cp1251("любовь"), "G26"),
                       Tagged(5, j(5), Cp1251("Возлюбленные"), "G27"),
                       Tagged(5, j(5), Cp1251("любить"), "G25"),
                   }}));
        // Built last, when the books and layers it is to cover are already on disk.
        index = new TSearchIndex(mask);
    }
    static void TearDownTestSuite() {
        // The index goes before the directory that holds the files it was built from.
        delete index;
        delete dir;
    }

    // Turns the result's verse ids into "book chapter:verse" strings, so expectations do not
    // depend on how ids are numbered. The order of the result is kept and is part of what the
    // tests compare.
    static std::vector<std::string> Refs(const TSearchResult& r) {
        std::vector<std::string> out;
        for (std::uint32_t id : r.Verses()) {
            const TVersePlace p = index->Place(id);
            out.push_back(std::to_string(p.book) + " " + std::to_string(p.chapter) + ":" +
                          std::to_string(p.verse));
        }
        return out;
    }
    // The bytes each span of the result marks in verse `id`, decoded.
    static std::vector<std::string> Marked(const TSearchResult& r, std::uint32_t id) {
        std::vector<std::string> out;
        const std::string_view text = index->Text(id);
        // The span is cut from the raw Windows-1251 text and only then decoded. Decoding first
        // would break the offsets, since a Cyrillic letter takes one byte there and two in UTF-8.
        for (const TWordSpan& span : index->Spans(r, id))
            out.push_back(Cp1251ToUtf8(std::string(text.substr(span.start, span.length))));
        return out;
    }

    static TempDir* dir;
    static TSearchIndex* index;
};

TempDir* StrongIndex::dir = nullptr;
TSearchIndex* StrongIndex::index = nullptr;

// One query with both halves of its answer: the verses found, and the numbers to be named as
// carried by no word of the text.
struct StrongCase {
    const char* name;
    const char* query;
    TSearchScope scope;
    std::vector<std::string> found;
    std::vector<std::string> notCarried;
};

// Joins the shared index of StrongIndex with the parameter of each case; WithParamInterface is
// what lets an existing fixture take part in TEST_P.
class StrongQueries : public StrongIndex, public ::testing::WithParamInterface<StrongCase> {};

// A query with a number must be flagged as a Strong's search even when it finds nothing, and its
// missing numbers are checked together with its verses.
TEST_P(StrongQueries, FindTheVersesWhoseWordsCarryTheNumbers) {
    const StrongCase& c = GetParam();
    const TSearchResult r = index->Search(c.query, {c.scope, 0, true});
    EXPECT_TRUE(r.IsStrong());
    EXPECT_FALSE(r.IsReference());
    EXPECT_EQ(Refs(r), c.found);
    EXPECT_EQ(r.StrongNotCarried(), c.notCarried);
}

constexpr auto kBible = TSearchScope::Bible;
const std::vector<std::string> kLove = {"43 1:2", "43 1:4"};
const std::vector<std::string> kLoves = {"43 1:1", "43 1:2", "43 1:3", "43 1:4", "43 1:5"};

// Numbers widen a search and words narrow it: "G25 G26" finds all five verses of John, while "G25
// брат" keeps only verse 3 of 1, 3 and 5. A number counts as carried if the whole text has it, so
// G2316 limited to the Old Testament finds nothing yet is not named. In "G26 H5" the missing H5 is
// reported without spoiling what G26 finds. The H9001 to H9004 rows show that unusable marks and
// footnotes leave no number behind.
INSTANTIATE_TEST_SUITE_P(
    Table, StrongQueries,
    ::testing::Values(StrongCase{"Greek", "G26", kBible, kLove, {}},
                      StrongCase{"SmallLetter", "g26", kBible, kLove, {}},
                      StrongCase{"Prefix", "strong:G26", kBible, kLove, {}},
                      StrongCase{"LeadingZeros", "G0026", kBible, kLove, {}},
                      StrongCase{"Hebrew", "H7225", kBible, {"1 1:1"}, {}},
                      StrongCase{"HebrewLeadingZero", "H0430", kBible, {"1 1:1"}, {}},
                      StrongCase{"TwoWordsOfAVerseFindItOnce", "H853", kBible, {"1 1:1"}, {}},
                      StrongCase{"InTwoVerses", "H776", kBible, {"1 1:1", "1 1:2"}, {}},
                      StrongCase{"List", "G25 G26", kBible, kLoves, {}},
                      StrongCase{"ListWithComma", "G26,G25", kBible, kLoves, {}},
                      StrongCase{"Range", "G25-G27", kBible, kLoves, {}},
                      StrongCase{"NarrowRange", "G26-27", kBible, {"43 1:2", "43 1:4", "43 1:5"}, {}},
                      StrongCase{"BothTestaments", "H430 G2316", kBible, {"1 1:1", "43 1:1", "43 1:4"}, {}},
                      StrongCase{"WithAWord", "G25 брат", kBible, {"43 1:3"}, {}},
                      StrongCase{"WithAWordItsForms", "G26 боги", kBible, {"43 1:4"}, {}},
                      StrongCase{"WithAPhrase", "G26 \"бог есть\"", kBible, {"43 1:4"}, {}},
                      StrongCase{"WordNowhereBeside", "G26 земля", kBible, {}, {}},
                      StrongCase{
                          "NewTestament", "G2316 H430", TSearchScope::NewTestament, {"43 1:1", "43 1:4"}, {}},
                      StrongCase{"OldTestament", "G2316", TSearchScope::OldTestament, {}, {}},
                      StrongCase{"NotCarried", "G99999", kBible, {}, {"G99999"}},
                      StrongCase{"OneOfTwoNotCarried", "G26 H5", kBible, kLove, {"H5"}},
                      StrongCase{"RangeNotCarried", "G5000-G6000", kBible, {}, {"G5000\xE2\x80\x93G6000"}},
                      StrongCase{"NotCarriedWithAWord", "G99999 любовь", kBible, {}, {"G99999"}},
                      StrongCase{"MarkPastItsVerse", "H9001", kBible, {}, {"H9001"}},
                      StrongCase{"MarkPastItsChapter", "H9002", kBible, {}, {"H9002"}},
                      StrongCase{"FootnoteIsNoTag", "H9003", kBible, {}, {"H9003"}},
                      StrongCase{"MarkPastTheBook", "H9004", kBible, {}, {"H9004"}}),
    [](const ::testing::TestParamInfo<StrongCase>& c) { return std::string(c.param.name); });

TEST_F(StrongIndex, CountsTheTaggedWordsAndLeavesOtherQueriesAlone) {
    EXPECT_TRUE(index->HasStrongNumbers());
    // Every number of every good mark: six words of Genesis with two
    // numbers on two of them, eleven of John.
    EXPECT_EQ(index->StrongTagCount(), 8u + 11u);
    // A quoted number is a word, and no verse holds it.
    const TSearchResult quoted = index->Search("\"G26\"", {});
    EXPECT_FALSE(quoted.IsStrong());
    EXPECT_EQ(quoted.Count(), 0);
    // The same two verses as for G26, reached by the word alone; verse 3, with "любит", is not
    // among them.
    EXPECT_EQ(Refs(index->Search("любовь", {})), kLove);
    // The Psalter's layer is the damaged one, so this shows that a bad layer costs a book its
    // numbers but not its words.
    EXPECT_EQ(Refs(index->Search("блажен", {})), (std::vector<std::string>{"19 1:1"}));
    // Digits after a book name must still be read as a place, not as a Strong's number.
    const TSearchResult reference = index->Search("Ин 1:4", {});
    EXPECT_TRUE(reference.IsReference());
    EXPECT_FALSE(reference.IsStrong());
}

TEST_F(StrongIndex, SpansMarkTheTaggedWords) {
    // Chapter 1 is fixed because each book of the fixture has only that one.
    const auto verse = [](int book, int v) { return static_cast<std::uint32_t>(index->VerseId(book, 1, v)); };
    const TSearchResult love = index->Search("G26", {});
    EXPECT_EQ(Marked(love, verse(43, 2)), (std::vector<std::string>{"Любовь", "любовь"}));
    EXPECT_EQ(Marked(love, verse(43, 4)), (std::vector<std::string>{"любовь"}));
    // A word with two numbers found by both is marked once; the marks in
    // text order whatever the order of the numbers.
    EXPECT_EQ(Marked(index->Search("H8064 H853 H7225", {}), verse(1, 1)),
              (std::vector<std::string>{"В начале", "небо", "землю"}));
    // A word marked by its number and as a word found is marked once,
    // beside the words found only by their text.
    EXPECT_EQ(Marked(index->Search("G26 любовь бог", {}), verse(43, 4)),
              (std::vector<std::string>{"Бог", "любовь"}));
    // The number marks "долготерпит" and the word marks both forms of "любовь" around it, so spans
    // from the two sources have to be merged in text order.
    EXPECT_EQ(Marked(index->Search("G3114 любовь", {}), verse(43, 2)),
              (std::vector<std::string>{"Любовь", "долготерпит", "любовь"}));
}

// The spans of a UTF-8 text are its bytes: a Greek verse, its accented
// words tagged, found with its words too.
TEST(Utf8StrongIndex, SpansAreTheBytesOfTheTaggedWords) {
    // Uses its own directory and index, as the shared fixture is Windows-1251. The verse is passed
    // to Tagged unconverted, so the offsets count UTF-8 bytes, several to a Greek letter.
    TempDir dir;
    const std::string mask = (dir.Path() / "Book%d.boo").string();
    const std::string verse = "Οὕτως γὰρ ἠγάπησεν ὁ θεὸς τὸν κόσμον";
    dir.Write("Book43.boo", "Κατὰ Ἰωάννην\r\n\r\n" + verse + "\r\nend\r\n");
    dir.Write(std::filesystem::path(TBible(mask).LayerPath(43)).filename().string(),
              LayerFileText({{Tagged(1, verse, "ἠγάπησεν", "G25"), Tagged(1, verse, "θεὸς", "G2316"),
                              Tagged(1, verse, "κόσμον", "G2889")}}));
    const TSearchIndex index(mask, {}, TWordFormsLanguage::For("grc"), ETextEncoding::Utf8);
    // The first query names its numbers against text order. The second covers all three tags with
    // one range, since 2316 lies between 25 and 2889, and adds a word typed without accents or
    // capital that must still match "Οὕτως", making four spans.
    for (const char* query : {"G2316 G25", "G25-G2889 ουτως"}) {
        const TSearchResult r = index.Search(query, {});
        // Has to be an ASSERT: the lines below take the first verse of the result, which an empty
        // result would not have.
        ASSERT_EQ(r.Count(), 1) << query;
        std::vector<std::string> marked;
        for (const TWordSpan& span : index.Spans(r, r.Verses()[0]))
            marked.emplace_back(index.Text(r.Verses()[0]).substr(span.start, span.length));
        EXPECT_EQ(marked, std::string(query) == "G2316 G25"
                              ? (std::vector<std::string>{"ἠγάπησεν", "θεὸς"})
                              : (std::vector<std::string>{"Οὕτως", "ἠγάπησεν", "θεὸς", "κόσμον"}))
            << query;
    }
}

// A text without layer files carries no numbers: a number finds nothing and
// is named, whatever else the query holds.
TEST(StrongIndexWithoutLayers, FindsNothingAndNamesEveryNumber) {
    TempDir dir;
    dir.Write("Book43.boo", BookBytes({{"Бог есть любовь."}}));
    const TSearchIndex index((dir.Path() / "Book%d.boo").string());
    EXPECT_FALSE(index.HasStrongNumbers());
    // The verse does contain "любовь", so the zero count comes from the numbers alone. The range
    // is reported under one name, not as three numbers.
    const TSearchResult r = index.Search("G26 H1-H3 любовь", {});
    EXPECT_TRUE(r.IsStrong());
    EXPECT_EQ(r.Count(), 0);
    EXPECT_EQ(r.StrongNotCarried(), (std::vector<std::string>{"G26", "H1\xE2\x80\x93H3"}));
    // The same word without numbers finds the verse, which proves the book was indexed and the
    // empty result above was not due to a missing text.
    EXPECT_EQ(index.Search("любовь", {}).Count(), 1);
}

} // namespace
