#include "core/book_names.h"
#include "core/versification.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace lumeria;

namespace lumeria {
void PrintTo(const TVerseRef& r, std::ostream* os) {
    *os << StandardBookAbbreviation(r.book) << ' ' << r.chapter << ':' << r.verse;
}
} // namespace lumeria

namespace {

// A verse by its standard book abbreviation, "Ps", 22, 1.
TVerseRef V(const char* book, int chapter, int verse) {
    const int n = BookFromSpelling(book);
    EXPECT_NE(n, 0) << book;
    return {n, chapter, verse};
}

using TRefs = std::vector<TVerseRef>;

#define REQUIRE_MAPPING()                                                                                    \
    if (!VersificationMappingAvailable())                                                                    \
    GTEST_SKIP() << "built without libsword: no numbering is mapped"

struct MapCase {
    TVerseRef synodal;
    TRefs kjv;     // what the Synodal verse is in the KJV numbering
    bool backward; // and the KJV verse maps back to exactly the Synodal one
};

class SynodalToKjv : public ::testing::TestWithParam<MapCase> {};

TEST_P(SynodalToKjv, MapsBothWays) {
    REQUIRE_MAPPING();
    const MapCase& c = GetParam();
    EXPECT_EQ(MapVerse("Synodal", c.synodal, "KJV"), c.kjv);
    if (c.backward) {
        ASSERT_EQ(c.kjv.size(), 1u);
        EXPECT_EQ(MapVerse("KJV", c.kjv.front(), "Synodal"), TRefs{c.synodal});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SynodalToKjv,
    ::testing::Values(MapCase{V("Ps", 3, 1), {}, false},               // the title: no KJV verse
                      MapCase{V("Ps", 3, 2), {V("Ps", 3, 1)}, true},   //
                      MapCase{V("Ps", 22, 1), {V("Ps", 23, 1)}, true}, // title and verse in one
                      MapCase{V("Ps", 22, 2), {V("Ps", 23, 2)}, true}, //
                      MapCase{V("Ps", 9, 22), {V("Ps", 10, 1)}, true}, //
                      MapCase{V("Ps", 118, 176), {V("Ps", 119, 176)}, true},
                      MapCase{V("Rom", 14, 24), {V("Rom", 16, 25)}, true}, //
                      MapCase{V("Num", 13, 1), {V("Num", 12, 16)}, true},  //
                      MapCase{V("Job", 39, 31), {V("Job", 40, 1)}, true},  //
                      MapCase{V("Job", 40, 1), {V("Job", 40, 6)}, true},   //
                      MapCase{V("Dan", 3, 91), {V("Dan", 3, 24)}, true},   //
                      MapCase{V("3John", 1, 15), {V("3John", 1, 14)}, false},
                      MapCase{V("Gen", 1, 1), {V("Gen", 1, 1)}, true}, //
                      MapCase{V("Ps", 200, 1), {}, false},             // outside the numbering
                      MapCase{V("Ps", 3, 10), {}, false}));

TEST(MapVerse, SplitsAVerseTheOtherNumberingCountsAsTwo) {
    REQUIRE_MAPPING();
    EXPECT_EQ(MapVerse("KJV", V("3John", 1, 14), "Synodal"), (TRefs{V("3John", 1, 14), V("3John", 1, 15)}));
    // The KJV has no 3 John 1:15 at all.
    EXPECT_EQ(MapVerse("KJV", V("3John", 1, 15), "Synodal"), TRefs{});
}

TEST(MapVerse, KeepsTheNumbersWhereNoMappingIsKnown) {
    const TVerseRef ps = V("Ps", 22, 1);
    EXPECT_EQ(MapVerse("Synodal", ps, "Synodal"), TRefs{ps});
    EXPECT_EQ(MapVerse("NoSuchNumbering", ps, "KJV"), TRefs{ps});
    EXPECT_EQ(MapVerse("Synodal", ps, ""), TRefs{ps});
}

TEST(Versifications, AreTheLibrarysByName) {
    REQUIRE_MAPPING();
    EXPECT_TRUE(IsKnownVersification("Synodal"));
    EXPECT_TRUE(IsKnownVersification("KJV"));
    EXPECT_FALSE(IsKnownVersification("kjv"));
    EXPECT_EQ(CanonicalVersification("kjv"), "KJV");
    EXPECT_EQ(CanonicalVersification("synodal"), "Synodal");
    EXPECT_EQ(CanonicalVersification("Klingon"), "");
    // The Synodal Psalter counts the titles: Psalm 3 has 9 verses, 8 in the KJV.
    EXPECT_EQ(VersificationVerseCount("Synodal", V("Ps", 3, 0).book, 3), 9);
    EXPECT_EQ(VersificationVerseCount("KJV", V("Ps", 3, 0).book, 3), 8);
    EXPECT_EQ(VersificationChapterCount("KJV", V("Ps", 1, 0).book), 150);
    EXPECT_EQ(VersificationVerseCount("KJV", V("Ps", 3, 0).book, 151), 0);
}

// The rows of AlignChapter, 1-based: row(rows, 1) is beside verse 1.
const TRefs& Row(const std::vector<TRefs>& rows, int verse) {
    return rows.at(static_cast<std::size_t>(verse - 1));
}

TEST(AlignChapter, PutsEachVerseBesideTheOneItMapsTo) {
    REQUIRE_MAPPING();
    const int ps = V("Ps", 1, 0).book;
    const auto ps22 = AlignChapter("Synodal", ps, 22, 6, "KJV");
    ASSERT_EQ(ps22.size(), 6u);
    EXPECT_EQ(Row(ps22, 1), TRefs{V("Ps", 23, 1)});
    EXPECT_EQ(Row(ps22, 2), TRefs{V("Ps", 23, 2)});
    EXPECT_EQ(Row(ps22, 6), TRefs{V("Ps", 23, 6)});

    const auto ps3 = AlignChapter("Synodal", ps, 3, 9, "KJV");
    EXPECT_EQ(Row(ps3, 1), TRefs{}); // the title
    EXPECT_EQ(Row(ps3, 2), TRefs{V("Ps", 3, 1)});
    EXPECT_EQ(Row(ps3, 9), TRefs{V("Ps", 3, 8)});

    // The end of Romans: the Synodal 14:24-26 is the KJV 16:25-27, and back.
    const int rom = V("Rom", 1, 0).book;
    const auto rom14 = AlignChapter("Synodal", rom, 14, 26, "KJV");
    EXPECT_EQ(Row(rom14, 23), TRefs{V("Rom", 14, 23)});
    EXPECT_EQ(Row(rom14, 24), TRefs{V("Rom", 16, 25)});
    EXPECT_EQ(Row(rom14, 26), TRefs{V("Rom", 16, 27)});
    const auto rom16 = AlignChapter("KJV", rom, 16, 27, "Synodal");
    EXPECT_EQ(Row(rom16, 24), TRefs{V("Rom", 16, 24)});
    EXPECT_EQ(Row(rom16, 25), TRefs{V("Rom", 14, 24)});
    EXPECT_EQ(Row(rom16, 27), TRefs{V("Rom", 14, 26)});
}

TEST(AlignChapter, ShowsAVerseTheChapterDoesNotCountInTheRowItMapsBackTo) {
    REQUIRE_MAPPING();
    const int ps = V("Ps", 1, 0).book;
    // KJV Psalm 3 beside the Synodal: the title (Synodal 3:1) joins verse 1.
    const auto ps3 = AlignChapter("KJV", ps, 3, 8, "Synodal");
    EXPECT_EQ(Row(ps3, 1), (TRefs{V("Ps", 3, 1), V("Ps", 3, 2)}));
    EXPECT_EQ(Row(ps3, 8), TRefs{V("Ps", 3, 9)});
    // KJV Psalm 51: the Synodal Psalm 50 has a title of two verses.
    const auto ps51 = AlignChapter("KJV", ps, 51, 19, "Synodal");
    EXPECT_EQ(Row(ps51, 1), (TRefs{V("Ps", 50, 1), V("Ps", 50, 2), V("Ps", 50, 3)}));
}

TEST(AlignChapter, ShowsEveryVerseOnce) {
    REQUIRE_MAPPING();
    // Synodal 3 John 1:14 and 1:15 are both in KJV 1:14: it shows once.
    const auto rows = AlignChapter("Synodal", V("3John", 1, 0).book, 1, 15, "KJV");
    EXPECT_EQ(Row(rows, 14), TRefs{V("3John", 1, 14)});
    EXPECT_EQ(Row(rows, 15), TRefs{});
    std::vector<TVerseRef> all;
    for (const TRefs& row : rows)
        all.insert(all.end(), row.begin(), row.end());
    EXPECT_EQ(all.size(), 14u);
}

TEST(AlignChapter, WithoutAMappingKeepsTheNumbersAndTheTextsExtraVerses) {
    // One numbering on both sides: the text beside holds 12 verses where the
    // chapter has 10, and the last two join the last row.
    const int gen = V("Gen", 1, 0).book;
    const auto rows =
        AlignChapter("NoSuchNumbering", gen, 1, 10, "NoSuchNumbering", [](int, int) { return 12; });
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(Row(rows, 1), TRefs{V("Gen", 1, 1)});
    EXPECT_EQ(Row(rows, 10), (TRefs{V("Gen", 1, 10), V("Gen", 1, 11), V("Gen", 1, 12)}));
    EXPECT_TRUE(AlignChapter("Synodal", gen, 1, 0, "KJV").empty());
}

// The verse counts of every chapter of `system`, as a text numbered by it holds them.
std::vector<std::vector<int>> CountsOf(const char* system) {
    std::vector<std::vector<int>> counts(66);
    for (int b = 1; b <= 66; ++b) {
        for (int c = 1; c <= VersificationChapterCount(system, b); ++c)
            counts[static_cast<std::size_t>(b - 1)].push_back(VersificationVerseCount(system, b, c));
    }
    return counts;
}

TEST(GuessVersification, FindsTheNumberingTheVerseCountsFit) {
    REQUIRE_MAPPING();
    EXPECT_EQ(GuessVersification(CountsOf("Synodal")), "Synodal");
    EXPECT_EQ(GuessVersification(CountsOf("KJV")), "KJV");

    // A KJV text with a few verses missing here and there is still one.
    auto gappy = CountsOf("KJV");
    for (std::size_t b = 0; b < gappy.size(); b += 5)
        gappy[b][0] -= 1;
    EXPECT_EQ(GuessVersification(gappy), "KJV");

    // The Psalter alone tells the Synodal numbering from the Western one.
    const std::size_t psalms = static_cast<std::size_t>(V("Ps", 1, 0).book - 1);
    for (const char* system : {"Synodal", "KJV"}) {
        std::vector<std::vector<int>> onlyPsalms(66);
        onlyPsalms[psalms] = CountsOf(system)[psalms];
        EXPECT_EQ(GuessVersification(onlyPsalms), system);
    }
    EXPECT_EQ(GuessVersification({}), "");
}

struct PlaceCase {
    const char* from;
    TVerseRef at;
    const char* to;
    TVerseRef place;
};

class MapPlaceTable : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(MapPlaceTable, KeepsTheReadersPlace) {
    REQUIRE_MAPPING();
    const PlaceCase& c = GetParam();
    EXPECT_EQ(MapPlace(c.from, c.at, c.to), c.place);
}

INSTANTIATE_TEST_SUITE_P(Table, MapPlaceTable,
                         ::testing::Values(PlaceCase{"Synodal", V("Ps", 22, 3), "KJV", V("Ps", 23, 3)},
                                           // A title the KJV does not count: the verse after it.
                                           PlaceCase{"Synodal", V("Ps", 3, 1), "KJV", V("Ps", 3, 1)},
                                           PlaceCase{"Synodal", V("Ps", 50, 2), "KJV", V("Ps", 51, 1)},
                                           // No verse on show: the chapter's first.
                                           PlaceCase{"Synodal", V("Ps", 22, 0), "KJV", V("Ps", 23, 1)},
                                           PlaceCase{"Synodal", V("Rom", 14, 24), "KJV", V("Rom", 16, 25)},
                                           PlaceCase{"KJV", V("Ps", 23, 1), "Synodal", V("Ps", 22, 1)},
                                           PlaceCase{"KJV", V("Ps", 119, 176), "Synodal", V("Ps", 118, 176)},
                                           // A verse beyond the numbering's table: the chapter it
                                           // goes to, no verse.
                                           PlaceCase{"Synodal", V("Ps", 22, 40), "KJV", V("Ps", 23, 0)},
                                           PlaceCase{"KJV", V("Gen", 1, 1), "KJV", V("Gen", 1, 1)}));

// libsword's own oddities around Revelation 12:18 and 13:1, where some
// numberings give a mapping without a book: none of those is a verse.
INSTANTIATE_TEST_SUITE_P(Revelation, MapPlaceTable,
                         ::testing::Values(PlaceCase{"Segond", V("Rev", 12, 18), "KJV", V("Rev", 13, 1)},
                                           PlaceCase{"Calvin", V("Rev", 13, 1), "Synodal", V("Rev", 13, 1)},
                                           // libsword has no verse of Segond for any verse of the
                                           // KJV's chapter 13: its start.
                                           PlaceCase{"KJV", V("Rev", 13, 1), "Segond", V("Rev", 13, 0)}));

TEST(MapVerse, TakesAMappingWithoutABookForNoVerse) {
    REQUIRE_MAPPING();
    for (const char* from : {"KJV", "Synodal", "NRSV", "Vulg", "Calvin"}) {
        for (const char* to : {"Calvin", "DarbyFr", "Segond"}) {
            if (std::string(from) != to) {
                EXPECT_EQ(MapVerse(from, V("Rev", 13, 1), to), TRefs{}) << from << " to " << to;
            }
        }
    }
    EXPECT_EQ(MapVerse("NRSV", V("Rev", 12, 18), "Segond"), TRefs{});
    EXPECT_EQ(MapVerse("Segond", V("Rev", 12, 18), "DarbyFr"), TRefs{});
    // The other way they map as libsword has it.
    EXPECT_EQ(MapVerse("Segond", V("Rev", 12, 18), "KJV"), TRefs{V("Rev", 13, 1)});
    EXPECT_EQ(MapVerse("Segond", V("Rev", 13, 1), "KJV"), TRefs{V("Rev", 13, 1)});
    EXPECT_EQ(MapVerse("Segond", V("Rev", 12, 18), "NRSV"), TRefs{V("Rev", 12, 18)});
    // A whole chapter beside one of them: the rows lack those verses.
    const int rev = V("Rev", 1, 0).book;
    const auto rows = AlignChapter("KJV", rev, 13, 18, "Segond");
    ASSERT_EQ(rows.size(), 18u);
    EXPECT_EQ(Row(rows, 1), TRefs{});
    EXPECT_EQ(Row(AlignChapter("Segond", rev, 13, 18, "KJV"), 1), TRefs{V("Rev", 13, 1)});
}

// Every verse of the catalogue in every numbering libsword knows, mapped
// into each other one (a test for each numbering mapped into): each verse it
// gives is one that numbering counts, in order, each once, in one chapter.
class EveryNumbering : public ::testing::TestWithParam<std::string> {};
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(EveryNumbering);

TEST_P(EveryNumbering, HoldsEveryVerseOfTheOthers) {
    const std::string& to = GetParam();
    for (const std::string& from : KnownVersifications()) {
        if (from == to)
            continue;
        long mapped = 0;
        long verses = 0;
        for (int book = 1; book <= 66; ++book) {
            // Some numberings have only the Old Testament.
            const bool shared = VersificationChapterCount(to, book) > 0;
            for (int chapter = 1; chapter <= VersificationChapterCount(from, book); ++chapter) {
                const int count = VersificationVerseCount(from, book, chapter);
                for (int verse = 0; verse <= count; ++verse) {
                    const TRefs got = MapVerse(from, {book, chapter, verse}, to);
                    if (verse >= 1 && shared) {
                        ++verses;
                        mapped += !got.empty();
                    }
                    for (std::size_t i = 0; i < got.size(); ++i) {
                        const TVerseRef& r = got[i];
                        const bool counted =
                            r.verse >= 1 && r.verse <= VersificationVerseCount(to, r.book, r.chapter) &&
                            (i == 0 || (r.book == got[i - 1].book && r.chapter == got[i - 1].chapter &&
                                        r.verse == got[i - 1].verse + 1));
                        if (!counted)
                            FAIL() << from << ' ' << StandardBookAbbreviation(book) << ' ' << chapter << ':'
                                   << verse << " gives " << ::testing::PrintToString(got) << " in " << to;
                    }
                }
            }
        }
        // Most verses of the books both have are there; a table gone wrong
        // would lose far more.
        EXPECT_GT(mapped, verses * 9 / 10) << from << " into " << to;
    }
}

INSTANTIATE_TEST_SUITE_P(Libsword, EveryNumbering, ::testing::ValuesIn(KnownVersifications()),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

TEST(MapPlace, KeepsTheNumbersWhereNoMappingIsKnown) {
    EXPECT_EQ(MapPlace("Synodal", V("Ps", 22, 3), "NoSuchNumbering"), V("Ps", 22, 3));
    EXPECT_EQ(MapPlace("NoSuchNumbering", V("Ps", 22, 0), "KJV"), V("Ps", 22, 1));
}

} // namespace
