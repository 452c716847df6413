/*
 * Checks, table by table, how typed Bible references become book, chapter and verse numbers.
 * Spellings are resolved to book numbers first. Single references and lists are built on those
 * numbers, and a further check turns a well-formed reference that does not fit its book into a
 * message for the reader. Machine-written OSIS places have a parser and a result type of their
 * own. Most refusal tests fill the output with sevens beforehand, so a parser that writes before
 * it has accepted the whole text is caught.
 */
#include "core/book_names.h"
#include "core/reference.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace lumeria;

namespace {

// The four numbers of the expected value are book, chapter, first verse and last verse. A single
// verse repeats itself, so "Ин 3:16" is {43, 3, 16, 16}, and a whole chapter has 0 for both
// verses.
struct GoodCase {
    const char* text;
    TReference ref;
};

class GoodReferences : public ::testing::TestWithParam<GoodCase> {};

TEST_P(GoodReferences, AreRead) {
    TReference ref;
    // ASSERT rather than EXPECT: after a refusal there is no value worth comparing, so the test
    // stops here.
    ASSERT_TRUE(ParseReference(GetParam().text, ref));
    EXPECT_EQ(ref, GetParam().ref);
}

// Book numbers follow the Synodal order, where the general epistles come before Paul's: 1 Ин is 48
// and Рим is 52. The rows also fix what may vary in typing: hyphen or longer dash, spaces around
// it, a dot after the book, a comma in place of the colon, no space after the name. A chapter of
// 99999999999 must come out as 100000, held at a ceiling instead of overflowing an int.
INSTANTIATE_TEST_SUITE_P(
    Table, GoodReferences,
    ::testing::Values(GoodCase{"Ин 3:16", {43, 3, 16, 16}}, GoodCase{"Ин 3", {43, 3, 0, 0}},
                      GoodCase{"Иоан 3:16-18", {43, 3, 16, 18}}, GoodCase{"1 Цар 3:4", {9, 3, 4, 4}},
                      GoodCase{"1Цар 3", {9, 3, 0, 0}}, GoodCase{"Пс 22", {19, 22, 0, 0}},
                      GoodCase{"Мф 5:3-12", {40, 5, 3, 12}}, GoodCase{"Быт 1:1–3", {1, 1, 1, 3}},
                      GoodCase{"Быт 1:1 — 3", {1, 1, 1, 3}}, GoodCase{"От Иоанна 3:16", {43, 3, 16, 16}},
                      GoodCase{"Бытие 1", {1, 1, 0, 0}}, GoodCase{"John 3:16", {43, 3, 16, 16}},
                      GoodCase{"Gen 1", {1, 1, 0, 0}}, GoodCase{"  мф.5,3 ", {40, 5, 3, 3}},
                      GoodCase{"1 Ин 2:3", {48, 2, 3, 3}}, GoodCase{"Рим 8:28", {52, 8, 28, 28}},
                      GoodCase{"3 Цар 1:1", {11, 1, 1, 1}}, GoodCase{"Ин3:16", {43, 3, 16, 16}},
                      GoodCase{"Ин 99999999999:1", {43, 100000, 1, 1}}));

class NotReferences : public ::testing::TestWithParam<const char*> {};

TEST_P(NotReferences, AreRefused) {
    // No row expects sevens, so any field written before the refusal shows up in the comparison
    // below.
    TReference ref{7, 7, 7, 7};
    EXPECT_FALSE(ParseReference(GetParam(), ref));
    EXPECT_EQ(ref, (TReference{7, 7, 7, 7})); // left as it was
}

// A book alone is not enough, a chapter must follow, and every separator needs a number after it.
// "Ин 3-5" is refused because a range joins verses, not chapters. "45 3" is refused although
// BookFromSpelling reads "45" by itself as a book.
INSTANTIATE_TEST_SUITE_P(Table, NotReferences,
                         ::testing::Values("", "3:16", "45 3", "в начале", "Ин", "Ин 3:", "Ин :16",
                                           "Xyz 3:16", "Ин 3-5", "Ин 3:16-", "свет 3", "Ин 3:16:17"));

struct ListCase {
    // Becomes part of the test's name through the generator at the end of the table, so it must be
    // unique there and hold only letters, digits and underscores.
    const char* name;
    const char* text;
    std::vector<TReference> refs;
};

class ReferenceLists : public ::testing::TestWithParam<ListCase> {};

TEST_P(ReferenceLists, AreReadInTheOrderWritten) {
    // Starts with a stray entry: a successful read has to replace the contents, not add to them.
    std::vector<TReference> refs{{7, 7, 7, 7}};
    ASSERT_TRUE(ParseReferences(GetParam().text, refs));
    EXPECT_EQ(refs, GetParam().refs);
}

// What a bare number means depends on the separator before it. After a semicolon it is a chapter
// of the last book, so "Пс 22; 23" gives two whole chapters. After a comma that follows a verse it
// is another verse of the same chapter, so "Ин 3:16,18" gives 16 and 18, unless a colon follows
// it, as in "Рим 5:8, 6:23", where 6 is a new chapter. The first comma in "Ин 3,16, 18" stands for
// the colon.
INSTANTIATE_TEST_SUITE_P(
    Table, ReferenceLists,
    ::testing::Values(
        ListCase{"TwoBooks", "Ин 3:16; Рим 5:8", {{43, 3, 16, 16}, {52, 5, 8, 8}}},
        ListCase{"VersesOfAChapter", "Ин 3:16,18", {{43, 3, 16, 16}, {43, 3, 18, 18}}},
        ListCase{"CommaAfterTheChapter", "Ин 3,16, 18", {{43, 3, 16, 16}, {43, 3, 18, 18}}},
        ListCase{"RangesAndVerses", "Ин 3:1-3, 16", {{43, 3, 1, 3}, {43, 3, 16, 16}}},
        ListCase{"BookTakenFromTheOneBefore", "Мф 5:3-12; 6:9-13", {{40, 5, 3, 12}, {40, 6, 9, 13}}},
        ListCase{"AnotherChapterAfterAComma", "Рим 5:8, 6:23", {{52, 5, 8, 8}, {52, 6, 23, 23}}},
        ListCase{"WholeChapters", "Пс 22; 23", {{19, 22, 0, 0}, {19, 23, 0, 0}}},
        ListCase{"NumberedBooks", "1 Кор 13:4–7; 2Кор 5:17", {{53, 13, 4, 7}, {54, 5, 17, 17}}},
        ListCase{"EmptyPartsCountForNothing", " ; Ин 3:16 ;; ", {{43, 3, 16, 16}}},
        ListCase{"OneReference", "Быт 1:1", {{1, 1, 1, 1}}}),
    [](const ::testing::TestParamInfo<ListCase>& testCase) { return std::string(testCase.param.name); });

// The table above runs under the name Table/ReferenceLists, so plain tests can share the suite
// name without mixing fixture classes.
TEST(ReferenceLists, AnyPartNotAReferenceRefusesTheList) {
    // One bad part anywhere discards the good ones too. The first part has no earlier book to
    // borrow, so "3:16; Ин 3:16" fails. Empty parts between semicolons are skipped, yet ";" alone
    // fails because nothing is left, and a trailing comma is an error where a trailing semicolon
    // is not.
    for (const char* text : {"3:16; Ин 3:16", "Ин 3:16; свет", "Ин 3:16; Xyz 5", "Ин 3:16,", "Ин 3:16, свет",
                             "Ин 3:16,18:", "Ин 3:16:17", "Ин 3-5; Рим 5:8", ";", "Ин 3:16; 45 3"}) {
        std::vector<TReference> refs{{7, 7, 7, 7}};
        EXPECT_FALSE(ParseReferences(text, refs)) << text;
        EXPECT_EQ(refs, (std::vector<TReference>{{7, 7, 7, 7}})) << text; // left as it was
    }
    // A single reference is one verse or range only.
    TReference ref;
    EXPECT_FALSE(ParseReference("Ин 3:16,18", ref));
}

// A text's own book names, as a library text gives them: the reference
// parser falls back on them for a name the book table does not know.
TEST(ReferenceLists, TheTextsOwnBookNamesAreReadToo) {
    // Maps a book number to the text's name for it, with an empty string for a book that has none.
    // The return type is spelled out because the branches return literals and {}, from which no
    // common type can be deduced.
    const auto ownName = [](int book) -> std::string {
        switch (book) {
        case 1:
            return "Буття";
        case 19:
            return "Псалми";
        case 2:
            return "Ин"; // the table's John: the table wins
        default:
            return {};
        }
    };
    struct Case {
        const char* text;
        std::vector<TReference> refs; // empty: refused
    };
    // "Псалмы" differs from the text's "Псалми" in its last letter only and is still refused: a
    // near match does not count. Case and doubled spaces do not matter.
    const Case cases[] = {
        {"Псалми 23:1", {{19, 23, 1, 1}}},
        {"псалми  23", {{19, 23, 0, 0}}},
        {"Буття 1:1-3; Пс 3", {{1, 1, 1, 3}, {19, 3, 0, 0}}},
        {"Ин 3:16", {{43, 3, 16, 16}}},
        {"Псалмы 23", {}},
        {"Xyz 3:16", {}},
    };
    for (const Case& c : cases) {
        std::vector<TReference> refs;
        EXPECT_EQ(ParseReferences(c.text, refs, ownName), !c.refs.empty()) << c.text;
        EXPECT_EQ(refs, c.refs) << c.text;
    }
    // Without the names, those the table lacks are no book.
    std::vector<TReference> refs;
    EXPECT_FALSE(ParseReferences("Псалми 23:1", refs));
}

// Texts in other scripts name their books in their own letters: a
// reference typed with those names, in any case and with or without the
// diacritics, is read as the text's book; the start of a name serves when
// it starts one book's name only. The Russian and English names keep
// working beside them.
TEST(ReferenceLists, OwnNamesInEveryScript) {
    // Numbers are looked up so that the rows do not depend on the book order. The English names
    // used here must stay known to the table: an unknown one gives 0, which the rows below use as
    // the mark of a refusal.
    const int john = BookFromSpelling("John"), firstJohn = BookFromSpelling("1 John"),
              judges = BookFromSpelling("Judges"), jude = BookFromSpelling("Jude"),
              job = BookFromSpelling("Job"), jonah = BookFromSpelling("Jonah"),
              exodus = BookFromSpelling("Exodus"), psalms = BookFromSpelling("Psalms");
    std::map<int, std::string> spanish = {{john, "Juan"},  {firstJohn, "1 Juan"}, {judges, "Jueces"},
                                          {jude, "Judas"}, {exodus, "Éxodo"},     {psalms, "Salmos"}};
    // The Psalms are stored in capitals without accents and typed below as "Ψαλμοί", so folding
    // has to apply to the stored name as well as to the typed one.
    std::map<int, std::string> greek = {
        {john, "Ἰωάννης"}, {firstJohn, "Ἰωάννου Α΄"}, {job, "Ἰώβ"}, {jonah, "Ἰωνᾶς"}, {psalms, "ΨΑΛΜΟΙ"}};
    // Stored with vowel points; the rows type the first name both with and without them.
    // Deuteronomy has no entry, so its Hebrew name is refused.
    std::map<int, std::string> hebrew = {{1, "בְּרֵאשִׁית"}, {exodus, "שְׁמוֹת"}};
    struct Case {
        const std::map<int, std::string>* names;
        const char* text;
        TReference ref; // book 0: refused
    };
    // A shortened name needs at least two letters and a single owner. "Éx" is enough because only
    // Éxodo begins so, and "Jue" picks Jueces where "Ju" cannot. For "1 J" the digit does not
    // count towards the two letters.
    const Case cases[] = {
        {&spanish, "Juan 3:16", {john, 3, 16, 16}},
        {&spanish, "JUAN 3:16", {john, 3, 16, 16}},
        {&spanish, "1 Juan 1:9", {firstJohn, 1, 9, 9}},
        {&spanish, "1Juan 1:9", {firstJohn, 1, 9, 9}},
        {&spanish, "Exodo 3", {exodus, 3, 0, 0}},
        {&spanish, "Éx 3:14", {exodus, 3, 14, 14}},
        {&spanish, "Jue 2:1", {judges, 2, 1, 1}},
        {&spanish, "Ju 2:1", {}},  // Juan, Jueces and Judas all start so
        {&spanish, "J 2:1", {}},   // too short for a start
        {&spanish, "1 J 1:1", {}}, // one letter after the number
        {&spanish, "Иоанна 3:16", {john, 3, 16, 16}},
        {&spanish, "От Иоанна 3:16", {john, 3, 16, 16}},
        {&spanish, "John 3:16", {john, 3, 16, 16}},
        {&greek, "Ἰωάννης 1:1", {john, 1, 1, 1}},
        {&greek, "ΙΩΑΝΝΗΣ 1:1-3", {john, 1, 1, 3}},
        {&greek, "ιωαννης 1:1", {john, 1, 1, 1}},
        {&greek, "Ἰωάννου Α΄ 1:5", {firstJohn, 1, 5, 5}},
        {&greek, "Ἰω 1:1", {}}, // John, Job and Jonah
        {&greek, "Ἰώβ 1:1", {job, 1, 1, 1}},
        {&greek, "Ψαλμοί 22:1", {psalms, 22, 1, 1}},
        {&greek, "Ψαλ 22", {psalms, 22, 0, 0}},
        {&greek, "Иоанна 3:16", {john, 3, 16, 16}},
        {&hebrew, "בְּרֵאשִׁית 1:1", {1, 1, 1, 1}},
        {&hebrew, "בראשית 1:1", {1, 1, 1, 1}},
        {&hebrew, "שמות 20:1-17", {exodus, 20, 1, 17}},
        {&hebrew, "דברים 1:1", {}},
    };
    for (const Case& c : cases) {
        const auto ownName = [&c](int book) {
            const auto it = c.names->find(book);
            return it == c.names->end() ? std::string() : it->second;
        };
        std::vector<TReference> refs;
        const bool read = ParseReferences(c.text, refs, ownName);
        EXPECT_EQ(read, c.ref.book != 0) << c.text;
        if (read) {
            EXPECT_EQ(refs, std::vector<TReference>{c.ref}) << c.text;
        }
    }
}

// An empty problem means the reference fits the book. The chapter count is -1 for a book that is
// not loaded, which is reported before any chapter or verse is looked at.
struct ProblemCase {
    const char* name;
    TReference ref;
    int chapters;
    std::string problem;
    std::string bookName = {}; // the text's own name of the book, when it has one
};

class ReferenceProblems : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(ReferenceProblems, AreToldPlainly) {
    // Chapter c of the book holds 10 + c verses.
    const ProblemCase& c = GetParam();
    // With this verse count chapter 3 has 13 verses, so verse 13 passes and 14 is the first to be
    // reported.
    EXPECT_EQ(ReferenceProblem(
                  c.ref, c.chapters, [](int chapter) { return 10 + chapter; }, c.bookName),
              c.problem);
}

// Verses 0 and 0 mean the whole chapter and pass, but 0 to 2 is a range starting at a verse that
// does not exist. For 12 to 40 the message names 40, the end that is out of bounds. The order is
// complained of for 12 to 10, where both verses exist. The text's own book name, when given,
// replaces the Russian title inside the same sentence.
INSTANTIATE_TEST_SUITE_P(
    Table, ReferenceProblems,
    ::testing::Values(
        ProblemCase{"InRange", {43, 3, 13, 13}, 21, ""}, ProblemCase{"WholeChapter", {43, 21, 0, 0}, 21, ""},
        ProblemCase{"Range", {43, 3, 1, 13}, 21, ""},
        ProblemCase{
            "ChapterPastTheEnd", {43, 22, 1, 1}, 21, "В книге «От Иоанна» нет главы 22 (глав в ней: 21)."},
        ProblemCase{"ChapterZero", {19, 0, 0, 0}, 150, "В книге «Псалтирь» нет главы 0 (глав в ней: 150)."},
        ProblemCase{
            "VersePastTheEnd", {43, 3, 14, 14}, 21, "В главе От Иоанна 3 нет стиха 14 (стихов в ней: 13)."},
        ProblemCase{
            "RangePastTheEnd", {43, 3, 12, 40}, 21, "В главе От Иоанна 3 нет стиха 40 (стихов в ней: 13)."},
        ProblemCase{"VerseZero", {43, 3, 0, 2}, 21, "В главе От Иоанна 3 нет стиха 0 (стихов в ней: 13)."},
        ProblemCase{"Backwards", {43, 3, 12, 10}, 21, "Стихи 12–10 идут в обратном порядке."},
        ProblemCase{"BookNotRead", {5, 1, 1, 1}, -1, "Книга «Второзаконие» не загружена."},
        // A text with names of its own is named so.
        ProblemCase{
            "OwnNameChapter", {43, 22, 1, 1}, 21, "В книге «John» нет главы 22 (глав в ней: 21).", "John"},
        ProblemCase{
            "OwnNameVerse", {43, 3, 14, 14}, 21, "В главе John 3 нет стиха 14 (стихов в ней: 13).", "John"},
        ProblemCase{"OwnNameNotRead", {5, 1, 1, 1}, -1, "Книга «Deuteronomy» не загружена.", "Deuteronomy"}),
    [](const ::testing::TestParamInfo<ProblemCase>& testCase) { return std::string(testCase.param.name); });

TEST(BookSpellings, RussianAndEnglishNamesShareOneTable) {
    const std::pair<const char*, int> cases[] = {
        {"Ин", 43},
        {"иоан", 43},
        {"От Иоанна", 43},
        {"JOHN", 43},
        {"1 Ин", 48},
        {"1-е Иоанна", 48},
        {"Пс", 19},
        {"Псалтирь", 19},
        {"Мф", 40},
        {"Иисус Навин", 6},
        {"Ион", 32},
        {"Иоиль", 29},
        {"Ёж", 0},
        // Abbreviations in common use besides the Synodal ones.
        {"Фил", 57},
        {"Флп", 57},
        {"Флм", 64},
        {"Евр", 65},
        {"Откр", 66},
        {"Апок", 66},
        {"Мт", 40},
        {"Иоанна", 43},
        {"", 0},
        {"45", 52},
        // Letters whose case folding is a plain letter: "Iſ" folds to "is".
        {"Iſ", 23},
        {"1\u212Ai", 11},
    };
    for (const auto& [spelling, book] : cases)
        EXPECT_EQ(BookFromSpelling(spelling), book) << spelling;
    EXPECT_EQ(StandardBookAbbreviation(43), "John");
    // The last book is 66; a number past it gets an empty string.
    EXPECT_EQ(StandardBookAbbreviation(67), "");
}

} // namespace

namespace {

// Unlike a typed reference, an OSIS place can run across chapters, so it holds book, first chapter
// and verse, then last chapter and verse. "Gen.1.31-Gen.2.3" becomes {1, 1, 31, 2, 3}. A place
// without verses has 0 for both.
TEST(OsisReference, ReadsPlacesAndRefusesTheRest) {
    using lumeria::ParseOsisReference;
    using lumeria::TOsisPlace;
    struct TCase {
        const char* osis;
        bool read;
        TOsisPlace place;
    };
    // The second end may leave out the book, as in "Ps.23.1-23.6", but may not name a different
    // one. Both ends must give a verse or neither, and the end may not come before the start.
    const TCase cases[] = {
        {"Ps.23.1", true, {19, 23, 1, 23, 1}},
        {"John.3.16-John.3.18", true, {43, 3, 16, 3, 18}},
        {"Ps.23.1-23.6", true, {19, 23, 1, 23, 6}},
        {"Matt.5", true, {40, 5, 0, 5, 0}},
        {"Gen.1-Gen.2", true, {1, 1, 0, 2, 0}},
        {"Rom.16.25-Rom.16.27", true, {lumeria::BookFromSpelling("Rom"), 16, 25, 16, 27}},
        {"1Kgs.3.4", true, {11, 3, 4, 3, 4}},
        {"Gen.1.31-Gen.2.3", true, {1, 1, 31, 2, 3}},
        // Not a place of the Bible, or not shaped as one.
        {"strong:G26", false, {}},
        {"entry:ABEL", false, {}},
        {"", false, {}},
        {"Ps", false, {}},
        {"Xyz.1.1", false, {}},
        {"Ps.0.1", false, {}},
        {"Ps.23.", false, {}},
        {"Ps.23.1.2", false, {}},
        {"Ps.23.a", false, {}},
        {"Ps.23.6-Ps.23.1", false, {}},
        {"Ps.23.1-John.3.1", false, {}},
        {"Ps.23.1-Ps.23", false, {}},
        {"23.1", false, {}},
    };
    // A reference not read leaves the place as it was.
    const TOsisPlace untouched{7, 7, 7, 7, 7};
    for (const TCase& c : cases) {
        TOsisPlace place = untouched;
        EXPECT_EQ(ParseOsisReference(c.osis, place), c.read) << c.osis;
        // For a refused row the expected place is the untouched one, so the empty place written in
        // that row is never compared.
        EXPECT_EQ(place, c.read ? c.place : untouched) << c.osis;
    }
}

} // namespace
