// Stored places shown in a text of another numbering, through libsword's
// mappings: where a bookmark's verses are, and which bookmarks a chapter
// shows.
#include "core/book_names.h"
#include "marks/marks_store.h"
#include "marks/place_mapping.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace lumeria {
// GoogleTest finds a printer through the namespace of the argument's type, so this one and the
// next stand outside the anonymous namespace that holds the tests.
void PrintTo(const TVerseRef& r, std::ostream* os) {
    *os << StandardBookAbbreviation(r.book) << ' ' << r.chapter << ':' << r.verse;
}
namespace marks {
void PrintTo(const TPlace& p, std::ostream* os) {
    *os << StandardBookAbbreviation(p.Book) << ' ' << p.Chapter << ':' << p.FirstVerse << '-' << p.LastVerse
        << ' ' << p.Versification;
}
} // namespace marks
} // namespace lumeria

namespace lumeria::marks {
namespace {

// A book number of 0 is reported with the spelling that gave it, but the expectation is not fatal:
// the place is still filled in and returned.
TPlace P(const char* book, int chapter, int first, int last, const char* versification) {
    TPlace p;
    p.Book = BookFromSpelling(book);
    EXPECT_NE(p.Book, 0) << book;
    p.Chapter = chapter;
    p.FirstVerse = first;
    p.LastVerse = last;
    p.Versification = versification;
    return p;
}

// A macro rather than a function, because GTEST_SKIP returns from the function it stands in; it
// has to come before the first expectation that needs a mapping.
#define REQUIRE_MAPPING()                                                                                    \
    if (!VersificationMappingAvailable())                                                                    \
    GTEST_SKIP() << "built without libsword: no numbering is mapped"

// The name becomes part of the test's own name, so it must be unique in the table and hold letters
// and digits without spaces.
struct PlaceCase {
    const char* name;
    TPlace stored;
    const char* to;
    TPlace shown;
};

void PrintTo(const PlaceCase& c, std::ostream* os) {
    *os << c.name;
}

class PlaceInTable : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceInTable, ShowsTheSameVerses) {
    REQUIRE_MAPPING();
    const PlaceCase& c = GetParam();
    EXPECT_EQ(PlaceIn(c.stored, c.to), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlaceInTable,
    ::testing::Values(
        PlaceCase{"TitleAndFirstVerse", P("Ps", 22, 1, 1, "Synodal"), "KJV", P("Ps", 23, 1, 1, "KJV")},
        PlaceCase{"Back", P("Ps", 23, 1, 1, "KJV"), "Synodal", P("Ps", 22, 1, 1, "Synodal")},
        PlaceCase{"Range", P("Ps", 22, 2, 4, "Synodal"), "KJV", P("Ps", 23, 2, 4, "KJV")},
        // A title the KJV has no verse for: the verse after it.
        PlaceCase{"Title", P("Ps", 3, 1, 1, "Synodal"), "KJV", P("Ps", 3, 1, 1, "KJV")},
        PlaceCase{"TitleAndVerse", P("Ps", 3, 1, 2, "Synodal"), "KJV", P("Ps", 3, 1, 1, "KJV")},
        PlaceCase{"OtherChapter", P("Rom", 14, 24, 24, "Synodal"), "KJV", P("Rom", 16, 25, 25, "KJV")},
        // Across two chapters there: the first chapter's part.
        PlaceCase{"Split", P("Rom", 14, 22, 24, "Synodal"), "KJV", P("Rom", 14, 22, 23, "KJV")},
        PlaceCase{"Unchanged", P("Gen", 1, 1, 3, "Synodal"), "KJV", P("Gen", 1, 1, 3, "KJV")},
        PlaceCase{"SameNumbering", P("Ps", 22, 1, 1, "KJV"), "KJV", P("Ps", 22, 1, 1, "KJV")},
        // Beyond the numbering's table: the numbers, in the chapter its
        // verse 1 goes to.
        PlaceCase{"Beyond", P("Ps", 22, 40, 41, "Synodal"), "KJV", P("Ps", 23, 40, 41, "KJV")},
        // Verses libsword maps into Segond with no book, and no verse of
        // the chapter after them: the numbers, as beyond the tables.
        PlaceCase{"NoBookThere", P("Rev", 13, 1, 2, "Synodal"), "Segond", P("Rev", 13, 1, 2, "Segond")},
        PlaceCase{"NoBookThereFromNrsv", P("Rev", 12, 18, 18, "NRSV"), "Calvin",
                  P("Rev", 12, 18, 18, "Calvin")},
        PlaceCase{"FromSegond", P("Rev", 12, 18, 18, "Segond"), "KJV", P("Rev", 13, 1, 1, "KJV")}),
    [](const ::testing::TestParamInfo<PlaceCase>& p) { return std::string(p.param.name); });

struct HistoryCase {
    const char* name;
    THistoryPlace stored;
    const char* to;
    THistoryPlace shown;
};

void PrintTo(const HistoryCase& c, std::ostream* os) {
    *os << c.name;
}

THistoryPlace H(const char* book, int chapter, int first, int last, int top, const char* versification) {
    return {P(book, chapter, first, last, versification), top};
}

class HistoryPlaceInTable : public ::testing::TestWithParam<HistoryCase> {};

TEST_P(HistoryPlaceInTable, KeepsTheSelectionAndTheTopVerse) {
    REQUIRE_MAPPING();
    const HistoryCase& c = GetParam();
    const THistoryPlace shown = HistoryPlaceIn(c.stored, c.to);
    EXPECT_EQ(shown.Place, c.shown.Place);
    EXPECT_EQ(shown.TopVerse, c.shown.TopVerse);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HistoryPlaceInTable,
    ::testing::Values(
        // Nothing selected: the top verse leads, and is mapped itself (the
        // title of Psalm 3 has no verse of its own in the KJV).
        HistoryCase{"TopVerseAlone", H("Ps", 3, 0, 0, 5, "Synodal"), "KJV", H("Ps", 3, 0, 0, 4, "KJV")},
        HistoryCase{"SelectionAndTop", H("Ps", 22, 3, 4, 2, "Synodal"), "KJV", H("Ps", 23, 3, 4, 2, "KJV")},
        HistoryCase{"Back", H("Ps", 3, 2, 2, 4, "KJV"), "Synodal", H("Ps", 3, 3, 3, 5, "Synodal")},
        // The top verse goes to another chapter than the selection: the
        // selection's chapter, from its top.
        HistoryCase{"TopElsewhere", H("Ps", 9, 21, 21, 23, "Synodal"), "KJV", H("Ps", 9, 20, 20, 0, "KJV")},
        // A selection across two chapters there: the first one's part.
        HistoryCase{"Split", H("Rom", 14, 22, 24, 20, "Synodal"), "KJV", H("Rom", 14, 22, 23, 20, "KJV")},
        HistoryCase{"NothingShownYet", H("Ps", 22, 0, 0, 0, "Synodal"), "KJV", H("Ps", 23, 0, 0, 0, "KJV")},
        HistoryCase{"SameNumbering", H("Ps", 22, 3, 4, 9, "KJV"), "KJV", H("Ps", 22, 3, 4, 9, "KJV")}),
    [](const ::testing::TestParamInfo<HistoryCase>& p) { return std::string(p.param.name); });

TEST(VersesInChapter, MarksEachVerseOfTheChapterThatHoldsThePlace) {
    REQUIRE_MAPPING();
    // Synodal Romans 14:23-26 is KJV Romans 14:23 and 16:25-27.
    const TPlace end = P("Rom", 14, 23, 26, "Synodal");
    // Each chapter asked for gets its own part of the place, so nothing is lost here when a range
    // splits, whereas PlaceIn keeps the first chapter's part.
    EXPECT_EQ(VersesInChapter(end, "KJV", BookFromSpelling("Rom"), 14), std::vector<int>{23});
    EXPECT_EQ(VersesInChapter(end, "KJV", BookFromSpelling("Rom"), 16), (std::vector<int>{25, 26, 27}));
    EXPECT_EQ(VersesInChapter(end, "Synodal", BookFromSpelling("Rom"), 14),
              (std::vector<int>{23, 24, 25, 26}));
    // KJV Psalm 3:1 holds the Synodal title and first verse; its title
    // alone is marked on KJV 3:1 too.
    EXPECT_EQ(VersesInChapter(P("Ps", 3, 1, 1, "KJV"), "Synodal", 19, 3), (std::vector<int>{2}));
    // The two directions are not mirror images: Synodal 3:1 marks KJV 3:1, yet KJV 3:1 marks
    // Synodal 3:2 alone.
    EXPECT_EQ(VersesInChapter(P("Ps", 3, 1, 1, "Synodal"), "KJV", 19, 3), (std::vector<int>{1}));
    // An equal chapter number is not enough: this place lies in KJV Psalm 23, so KJV Psalm 22 gets
    // an empty list.
    EXPECT_TRUE(VersesInChapter(P("Ps", 22, 1, 1, "Synodal"), "KJV", 19, 22).empty());
}

// A range read from a file ends where its chapter does; one stored wider by
// an earlier version costs no more than its chapter when shown.
TEST(ClampToChapter, ARangeEndsWithItsChapter) {
    EXPECT_EQ(ClampToChapter(P("Gen", 999, 1, 999999, "Synodal")),
              P("Gen", 999, 1, kMaxChapterVerses, "Synodal"))
        << "a chapter no table knows";
    EXPECT_EQ(ClampToChapter(P("Gen", 1, 1, 999999, "Nowhere")), P("Gen", 1, 1, kMaxChapterVerses, "Nowhere"))
        << "a numbering nobody knows";
    EXPECT_EQ(VersesIn(P("Gen", 1, 1, 999999, "Synodal"), "Synodal").size(), std::size_t{kMaxChapterVerses});
    REQUIRE_MAPPING();
    EXPECT_EQ(ClampToChapter(P("Gen", 1, 1, 999999, "Synodal")), P("Gen", 1, 1, 31, "Synodal"));
    EXPECT_EQ(ClampToChapter(P("Ps", 118, 170, 999999, "Synodal")), P("Ps", 118, 170, 176, "Synodal"));
    EXPECT_EQ(ClampToChapter(P("Gen", 1, 40, 999999, "Synodal")), P("Gen", 1, 40, 40, "Synodal"));
    EXPECT_EQ(ClampToChapter(P("Gen", 1, 2, 5, "KJV")), P("Gen", 1, 2, 5, "KJV"));
    // Stored before the clamp: mapped only as far as the chapter goes.
    EXPECT_EQ(VersesIn(P("Gen", 1, 1, 999999, "Synodal"), "KJV").size(), std::size_t{31});
    EXPECT_EQ(PlaceIn(P("Gen", 1, 1, 999999, "Synodal"), "KJV"), P("Gen", 1, 1, 31, "KJV"));
}

// Needs no mapping, so it also runs without libsword. An empty name and one with a space both fall
// back to kSynodal.
TEST(StoredVersification, KeepsANameTheStoreTakes) {
    EXPECT_EQ(StoredVersification("KJV"), "KJV");
    EXPECT_EQ(StoredVersification(""), kSynodal);
    EXPECT_EQ(StoredVersification("two words"), kSynodal);
}

// No mapping is required here either: bookmarks in the numbering asked for must match the chapter,
// while those in another numbering come back for the whole book, wherever they would be shown.
TEST(ForChapter, GivesTheChapterAndTheBooksPlacesOfOtherNumberings) {
    test::TempDir dir;
    // Declared after the folder, so the store is destroyed before the folder its file lies in.
    TMarksStore store((dir.Path() / "marks.sqlite").string());
    store.Add(P("Ps", 22, 1, 1, "Synodal"), "synodal 22", {"a"});
    store.Add(P("Ps", 23, 1, 1, "Synodal"), "synodal 23", {});
    store.Add(P("Ps", 23, 2, 2, "KJV"), "kjv 23", {});
    store.Add(P("Ps", 50, 1, 1, "KJV"), "kjv 50", {});
    store.Add(P("Prov", 1, 1, 1, "KJV"), "other book", {});
    const auto notes = [](const std::vector<TBookmark>& marks) {
        std::vector<std::string> out;
        for (const TBookmark& b : marks)
            out.push_back(b.Note);
        return out;
    };
    // "kjv 50" is left out for its chapter and "other book" for its book; both Synodal marks stay.
    // The comparison checks the order too.
    EXPECT_EQ(notes(store.ForChapter(19, 23, "KJV")),
              (std::vector<std::string>{"synodal 22", "synodal 23", "kjv 23"}));
    // Now "synodal 23" is the one with the wrong chapter, and both KJV psalms stay.
    EXPECT_EQ(notes(store.ForChapter(19, 22, "Synodal")),
              (std::vector<std::string>{"synodal 22", "kjv 23", "kjv 50"}));
    EXPECT_EQ(store.ForChapter(19, 22, "Synodal").front().Labels, std::vector<std::string>{"a"});
}

} // namespace
} // namespace lumeria::marks
