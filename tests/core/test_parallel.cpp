/*
 * Checks how verses of other texts are set beside a main chapter, from choosing the texts to
 * placing their cells on screen. The chapter tests write small book files into a temporary folder,
 * open them as TBible objects and let ParallelChapter sort their verses into one row per main
 * verse, which Cell then flattens to a string for comparison. The remaining tests need no files:
 * tables of cases cover the choice of texts, their stored list and the column rectangles, and
 * direct calls cover labels, verse rectangles and row heights.
 */
#include "book_bytes.h"
#include "core/cp1251.h"
#include "core/parallel.h"
#include "core/verse_layout.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace lumeria;

namespace {

// The texts of a column's cell, as "c:v text" (UTF-8), joined by " | ".
std::string Cell(const TParallelColumn& column, int verse) {
    // Verse is the one-based row of the main chapter, while the printed reference is the column's
    // own. An empty row gives "", and a row out of range throws from at() instead of passing for
    // an empty cell.
    std::string text;
    for (const TParallelVerse& v : column.rows.at(static_cast<std::size_t>(verse - 1))) {
        if (!text.empty())
            text += " | ";
        text +=
            std::to_string(v.ref.chapter) + ":" + std::to_string(v.ref.verse) + " " + Cp1251ToUtf8(v.text);
    }
    return text;
}

TEST(ParallelChapter, LinesUpTheVersesOfAnotherNumbering) {
    if (!VersificationMappingAvailable())
        GTEST_SKIP() << "built without libsword: no numbering is mapped";
    // A KJV-numbered Psalter of 23 Psalms whose Psalm 23 lacks its last verse.
    test::TempDir dir;
    std::vector<std::vector<std::string>> psalms;
    for (int c = 1; c <= 23; ++c) {
        auto& verses = psalms.emplace_back();
        // The count comes from the KJV numbering itself, so Psalm 23 gets 5 verses instead of 6
        // and the others are complete.
        const int count = VersificationVerseCount("KJV", kPsalterBook, c) - (c == 23 ? 1 : 0);
        for (int v = 1; v <= count; ++v)
            verses.push_back("K " + std::to_string(c) + ":" + std::to_string(v));
    }
    dir.Write("Book19.boo", test::BookBytes(psalms));
    TBible kjv((dir.Path() / "Book%d.boo").string());
    // The second source has no TBible at all, yet it must still yield a column, so the results
    // keep the order and number of the sources.
    const std::vector<TParallelSource> texts = {{&kjv, "KJV"}, {nullptr, "KJV"}};

    // Synodal Psalm 22 is KJV Psalm 23. The 6 is the main chapter's verse count and sets the
    // number of rows.
    const auto ps22 = ParallelChapter("Synodal", kPsalterBook, 22, 6, texts);
    ASSERT_EQ(ps22.size(), 2u);
    const TParallelColumn& column = ps22[0];
    EXPECT_FALSE(column.missing);
    EXPECT_EQ(Cp1251ToUtf8(column.bookName), "Книга");
    EXPECT_EQ(Cell(column, 1), "23:1 K 23:1");
    EXPECT_EQ(Cell(column, 2), "23:2 K 23:2");
    EXPECT_EQ(Cell(column, 5), "23:5 K 23:5");
    EXPECT_EQ(Cell(column, 6), "") << "the book file lacks the verse";
    EXPECT_EQ(ps22[1].rows.size(), 6u) << "a text without books: empty cells";

    const auto ps3 = ParallelChapter("Synodal", kPsalterBook, 3, 9, texts);
    EXPECT_EQ(Cell(ps3[0], 1), "") << "the title has no KJV verse";
    // With the title counted as verse 1, each later row holds the KJV verse numbered one lower:
    // row 2 gives 3:1 and row 9 gives 3:8.
    EXPECT_EQ(Cell(ps3[0], 2), "3:1 K 3:1");
    EXPECT_EQ(Cell(ps3[0], 9), "3:8 K 3:8");
    // The other way round, the title joins the first verse in one cell.
    dir.Write("main/Book19.boo", test::BookBytes({{"a"}, {"b"}, {"S 3:1", "S 3:2", "S 3:3"}}));
    // The subfolder keeps this book from overwriting the KJV one, which has the same file name.
    // Psalms 1 and 2 are fillers that make the third list Psalm 3.
    TBible synodal((dir.Path() / "main" / "Book%d.boo").string());
    const auto kjv3 = ParallelChapter("KJV", kPsalterBook, 3, 8, {{&synodal, "Synodal"}});
    EXPECT_EQ(Cell(kjv3[0], 1), "3:1 S 3:1 | 3:2 S 3:2");
    EXPECT_EQ(Cell(kjv3[0], 2), "3:3 S 3:3");
    // KJV 3:3 would need Synodal 3:4, but the book stops at 3:3.
    EXPECT_EQ(Cell(kjv3[0], 3), "");

    // A book the text lacks: an empty column, with the reason.
    const auto genesis = ParallelChapter("Synodal", 1, 1, 31, texts);
    EXPECT_TRUE(genesis[0].missing);
    EXPECT_NE(genesis[0].error.find("Book1.boo"), std::string::npos) << genesis[0].error;
    // Even a missing column has its full 31 rows, so a caller can index every column by the same
    // verse.
    EXPECT_EQ(genesis[0].rows.size(), 31u);
    EXPECT_EQ(Cell(genesis[0], 1), "");
}

} // namespace

namespace {

TEST(ChooseParallelTexts, KeepsTheOrderAndDropsWhatCannotBeShown) {
    // Stands in for the library lookup. It accepts any id but "gone", so every other drop in the
    // table is made by ChooseParallelTexts itself.
    const auto known = [](std::string_view id) { return id != "gone"; };
    struct Case {
        std::vector<std::string> wanted;
        std::string main;
        std::vector<std::string> chosen;
    };
    // Unknown ids are dropped before the limit counts: in the row with six ids "gone" takes no
    // place, so "d" is still the fourth and "e" falls out.
    const Case cases[] = {
        {{"kjv", "ubt"}, "main", {"kjv", "ubt"}},
        {{"ubt", "kjv"}, "main", {"ubt", "kjv"}},
        {{"kjv", "gone", "ubt"}, "main", {"kjv", "ubt"}}, // the library lost one
        {{"kjv", "main", "ubt"}, "main", {"kjv", "ubt"}}, // not beside itself
        {{"main", "kjv"}, "kjv", {"main"}},               // the Books folder's beside another
        {{"kjv", " kjv ", "kjv"}, "main", {"kjv"}},       // once each
        {{"", "  ", "a"}, "main", {"a"}},                 //
        {{"a", "b", "gone", "c", "d", "e"}, "main", {"a", "b", "c", "d"}}, // four at most
        {{}, "main", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseParallelTexts(c.wanted, c.main, known), c.chosen) << c.main;
}

TEST(TextList, SplitsAndJoinsTheStoredValue) {
    struct Case {
        const char* stored;
        std::vector<std::string> ids;
    };
    // Ids are trimmed and empty pieces skipped, so stray commas or blanks never become an id.
    const Case cases[] = {
        {"", {}},
        {"kjv", {"kjv"}},
        {"kjv,ubt", {"kjv", "ubt"}},
        {" kjv , ubt ", {"kjv", "ubt"}},
        {",,kjv,", {"kjv"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitTextList(c.stored), c.ids) << c.stored;
    EXPECT_EQ(JoinTextList({"kjv", "ubt", "web"}), "kjv,ubt,web");
    EXPECT_EQ(SplitTextList(JoinTextList({"a", "b"})), (std::vector<std::string>{"a", "b"}));
}

TEST(ParallelVerseLabel, NamesTheChapterWhereItDiffersFromTheMainOne) {
    EXPECT_EQ(ParallelVerseLabel({kPsalterBook, 22, 5}, kPsalterBook, 22), "5");
    EXPECT_EQ(ParallelVerseLabel({kPsalterBook, 23, 1}, kPsalterBook, 22), "23:1");
    // The chapter number equals the main one here, but the book differs, so the verse number alone
    // would mislead.
    EXPECT_EQ(ParallelVerseLabel({kPsalterBook + 1, 1, 1}, kPsalterBook, 1), "1:1");
}

TEST(ParallelCellRects, ShareTheWidthAfterTheNumberColumn) {
    // "999" 21 pixels wide: the text starts at 2 + 21 + 7 = 30.
    const int w = 21;
    struct Case {
        int width;
        int columns;
        std::vector<std::pair<int, int>> cells; // left, right
    };
    // Neighbouring cells are 8 pixels apart. For 430 and 5 columns, 400 less four gaps leaves 368;
    // each cell gets 73 and the first three take one leftover pixel each. At width 40 the gaps
    // exceed the 10 pixels left, so cells have zero width and the third start, 46, is held at the
    // right edge.
    const Case cases[] = {
        {430, 1, {{30, 430}}},
        {430, 2, {{30, 226}, {234, 430}}},                                     // 392 / 2
        {431, 2, {{30, 227}, {235, 431}}},                                     // the odd pixel to the first
        {430, 3, {{30, 158}, {166, 294}, {302, 430}}},                         // 384 / 3
        {432, 3, {{30, 159}, {167, 296}, {304, 432}}},                         // 386 = 128 * 3 + 2
        {430, 5, {{30, 104}, {112, 186}, {194, 268}, {276, 349}, {357, 430}}}, // 368 = 73 * 5 + 3
        {40, 3, {{30, 30}, {38, 38}, {40, 40}}},                               // too narrow for the gaps
        {10, 2, {{10, 10}, {10, 10}}},                                         // narrower than the numbers
    };
    for (const Case& c : cases) {
        const std::vector<TRect> cells = ParallelCellRects(TRect::Sized(0, 5, c.width, 17), w, c.columns);
        ASSERT_EQ(cells.size(), c.cells.size()) << c.width << " " << c.columns;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            EXPECT_EQ(cells[i].Left, c.cells[i].first) << c.width << " " << c.columns << " cell " << i;
            EXPECT_EQ(cells[i].Right, c.cells[i].second) << c.width << " " << c.columns << " cell " << i;
            EXPECT_EQ(cells[i].Top, 5);
            EXPECT_EQ(cells[i].Bottom, 22);
            EXPECT_GE(cells[i].Width(), 0);
        }
    }
    // One column is exactly the list of one text.
    EXPECT_EQ(ParallelCellRects(TRect::Sized(3, 0, 300, 9), w, 1).front(),
              VerseTextRect(TRect::Sized(3, 0, 300, 9), w));
    // No columns is a valid request and must not divide by zero.
    EXPECT_TRUE(ParallelCellRects(TRect::Sized(0, 0, 300, 9), w, 0).empty());
}

TEST(ParallelCell, StacksItsVersesAfterTheirNumbers) {
    const TRect cell{200, 40, 400, 100};
    EXPECT_EQ(ParallelVerseTextRect(cell, 28, 0, 17), (TRect{228, 40, 400, 57}));
    // The last two arguments are an offset from the cell's top and a height: 40 + 17 = 57, and 57
    // + 34 = 91.
    EXPECT_EQ(ParallelVerseTextRect(cell, 28, 17, 34), (TRect{228, 57, 400, 91}));
    // The left edge would be 200 + 300 = 500, so it stops at the cell's right edge, 400.
    EXPECT_EQ(ParallelVerseTextRect(cell, 300, 0, 17), (TRect{400, 40, 400, 57})) << "never narrower than 0";
    // The gutter: the widest number or "999", then the gap after the main
    // column's numbers.
    EXPECT_EQ(ParallelGutter(10, 21), 28);
    // The gap depends on the second argument, not on the wider number: 35 + 7 = 42. For 9 it is 4,
    // hence 13 below.
    EXPECT_EQ(ParallelGutter(35, 21), 42);
    EXPECT_EQ(ParallelGutter(0, 9), 13);
    EXPECT_EQ(ParallelRowHeight(17, {}), 17);
    EXPECT_EQ(ParallelRowHeight(17, {{}, {34}}), 34);
    // Heights add up within a cell and the tallest cell or the main text wins: 17 + 17 = 34 and 34
    // both stay under 51.
    EXPECT_EQ(ParallelRowHeight(51, {{17, 17}, {34}}), 51);
    EXPECT_EQ(ParallelRowHeight(17, {{17, 34}, {17}}), 51) << "a merged cell holds both verses";
}

} // namespace
