/*
 * Cuts verses into cells, wraps cells into lines and works out where their rows stand, and
 * compares each result with figures small enough to check by hand. InterlinearCells takes a text
 * and its tagged stretches and gives cells whose Tagged lists refer back to the stretches by
 * index. WrapInterlinear takes measured widths instead and returns placed columns with a line
 * count. CenteredLeft and TInterlinearRows then turn a column and a line number into coordinates.
 * The steps are tested apart, so a failure points at one of them.
 */
#include "core/interlinear_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace lumeria;

namespace {

// The stretch of `word` (its first occurrence at or after `after`) in `text`.
TTextSpan Span(const std::u16string& text, const std::u16string& word, std::size_t after = 0) {
    const std::size_t at = text.find(word, after);
    // ASSERT_NE can only stand in a function returning void, so a missing word is recorded as a
    // failure here and the helper still returns.
    EXPECT_NE(at, std::u16string::npos);
    // The end is one past the last unit: "created" in "God created" gives {4, 11}.
    return {at, at + word.size()};
}

// The cells' texts and, for each, how many stretches it holds.
std::vector<std::pair<std::u16string, std::size_t>> Shown(const std::u16string& text,
                                                          const std::vector<TInterlinearCell>& cells) {
    std::vector<std::pair<std::u16string, std::size_t>> shown;
    // From and To count UTF-16 units of the whole text, with To one past the end, hence the
    // subtraction to get a length for substr.
    for (const TInterlinearCell& cell : cells)
        shown.emplace_back(text.substr(cell.From, cell.To - cell.From), cell.Tagged.size());
    return shown;
}

TEST(InterlinearLayout, VerseBrokenIntoCells) {
    struct Case {
        const char* name;
        std::u16string text;
        std::vector<std::u16string> tagged; // each found after the one before
        std::vector<std::pair<std::u16string, std::size_t>> cells;
    };
    const std::vector<Case> cases = {
        {"one number a word", u"God created", {u"God", u"created"}, {{u"God", 1}, {u"created", 1}}},
        {"untagged words are cells without",
         u"and the earth",
         {u"earth"},
         {{u"and", 0}, {u"the", 0}, {u"earth", 1}}},
        {"a stretch over two words is one cell",
         u"In the beginning God",
         {u"the beginning", u"God"},
         {{u"In", 0}, {u"the beginning", 1}, {u"God", 1}}},
        {"punctuation stays with its word",
         u"beginning, God: (the LORD)",
         {u"beginning", u"God", u"LORD"},
         {{u"beginning,", 1}, {u"God:", 1}, {u"(the", 0}, {u"LORD)", 1}}},
        {"two stretches in one word",
         u"firstborn son",
         {u"first", u"born"},
         {{u"firstborn", 2}, {u"son", 0}}},
        {"runs of blanks and blanks at the ends", u"  the   way\t ", {u"way"}, {{u"the", 0}, {u"way", 1}}},
        {"a stretch of blanks alone is dropped", u"a  b", {u" "}, {{u"a", 0}, {u"b", 0}}},
        {"a stretch that ends in a blank",
         u"my shepherd; I",
         {u"shepherd; "},
         {{u"my", 0}, {u"shepherd;", 1}, {u"I", 0}}},
        {"Greek letters count as letters", u"ἐν ἀρχῇ ἦν", {u"ἀρχῇ"}, {{u"ἐν", 0}, {u"ἀρχῇ", 1}, {u"ἦν", 0}}},
        {"no words", u"   ", {}, {}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        std::vector<TTextSpan> spans;
        std::size_t after = 0;
        for (const std::u16string& word : tc.tagged) {
            // The search goes on from the end of the previous stretch, so a word tagged twice
            // would resolve to its next occurrence. For "firstborn" the two stretches are {0, 5}
            // and {5, 9}, touching but not overlapping.
            spans.push_back(Span(tc.text, word, after));
            after = spans.back().To;
        }
        const std::vector<TInterlinearCell> cells = InterlinearCells(tc.text, spans);
        EXPECT_EQ(Shown(tc.text, cells), tc.cells);
        // Every stretch in one cell, once.
        std::vector<int> owned(spans.size(), 0);
        for (const TInterlinearCell& cell : cells)
            for (std::size_t s : cell.Tagged)
                ++owned[s];
        // At most one and not exactly one, because a stretch of blanks alone belongs to no cell:
        // in "a  b" its count stays 0.
        for (std::size_t s = 0; s < spans.size(); ++s)
            EXPECT_LE(owned[s], 1) << "stretch " << s;
    }
}

TEST(InterlinearLayout, StretchesOutOfOrderOrPastTheEnd) {
    const std::u16string text = u"In the beginning";
    // Given last first, and one running past the verse's end: clipped.
    const std::vector<TTextSpan> spans = {{7, 100}, {0, 2}};
    // The words stand at 0-2, 3-6 and 7-16. The stretch {7, 100} is cut to the 16 units of the
    // text, and Tagged keeps the index in the list as given, so the first cell holds 1 and the
    // last holds 0.
    const std::vector<TInterlinearCell> cells = InterlinearCells(text, spans);
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0], (TInterlinearCell{0, 2, {1}}));
    EXPECT_EQ(cells[1], (TInterlinearCell{3, 6, {}}));
    EXPECT_EQ(cells[2], (TInterlinearCell{7, 16, {0}}));
    // Two stretches of one cell in the order they stand, whatever the order given.
    const std::u16string word = u"firstborn";
    const std::vector<TInterlinearCell> one = InterlinearCells(word, {{5, 9}, {0, 5}});
    // The line below indexes the vector, so a wrong count has to end the test here.
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].Tagged, (std::vector<std::size_t>{1, 0}));
}

TEST(InterlinearLayout, CellsWrappedIntoLines) {
    struct Case {
        const char* name;
        // Widths of the word, its lemma and its transliteration, in that order; 0 where a cell has
        // none. The column takes the largest of the three.
        std::vector<TCellWidths> cells;
        int gap, width;
        // Line, left edge and width of each column.
        std::vector<TPlacedCell> placed;
        int lines;
    };
    const std::vector<Case> cases = {
        {"the word wider than its lemma", {{50, 30, 40}}, 5, 200, {{0, 0, 50}}, 1},
        {"the lemma wider than the word", {{20, 60, 30}, {10, 0, 0}}, 5, 200, {{0, 0, 60}, {0, 65, 10}}, 1},
        {"the transliteration widest", {{20, 30, 70}}, 5, 200, {{0, 0, 70}}, 1},
        {"an untagged cell is as wide as its word",
         {{25, 0, 0}, {30, 0, 0}},
         4,
         200,
         {{0, 0, 25}, {0, 29, 30}},
         1},
        {"wrapped where the next column does not fit",
         {{40, 50, 0}, {40, 0, 0}, {30, 60, 60}},
         10,
         120,
         {{0, 0, 50}, {0, 60, 40}, {1, 0, 60}},
         2},
        {"a column ending exactly at the edge stays",
         {{50, 0, 0}, {40, 0, 0}},
         10,
         100,
         {{0, 0, 50}, {0, 60, 40}},
         1},
        {"the gap is not needed after the last column",
         {{45, 0, 0}, {45, 0, 0}},
         10,
         100,
         {{0, 0, 45}, {0, 55, 45}},
         1},
        {"a column wider than the line stands alone",
         {{10, 0, 0}, {10, 300, 0}, {10, 0, 0}},
         5,
         100,
         {{0, 0, 10}, {1, 0, 300}, {2, 0, 10}},
         3},
        {"a narrow list gives every column a line",
         {{30, 0, 0}, {30, 0, 0}},
         5,
         1,
         {{0, 0, 30}, {1, 0, 30}},
         2},
        {"no cells, no lines", {}, 5, 100, {}, 0},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        const TInterlinearLines lines = WrapInterlinear(tc.cells, tc.gap, tc.width);
        EXPECT_EQ(lines.Cells, tc.placed);
        EXPECT_EQ(lines.LineCount, tc.lines);
        // No column but a line's first runs past the width.
        for (const TPlacedCell& cell : lines.Cells) {
            // A column at 0 is exempt since it has nowhere else to go: the one 300 wide still gets
            // its line in a width of 100.
            if (cell.Left > 0) {
                EXPECT_LE(cell.Left + cell.Width, tc.width);
            }
        }
    }
}

TEST(InterlinearLayout, LinesCentredInTheirColumn) {
    const TPlacedCell column{1, 40, 60};
    EXPECT_EQ(CenteredLeft(column, 20), 60); // the narrower lines centred
    EXPECT_EQ(CenteredLeft(column, 60), 40); // the widest fills it
    EXPECT_EQ(CenteredLeft(column, 90), 40); // wider still: from its left edge
    // An odd remainder is rounded down: (60 - 21) / 2 gives 19, and 40 + 19 is 59.
    EXPECT_EQ(CenteredLeft(column, 21), 59);

    // Three row heights and the space between lines. One line takes 15 + 13 + 11 = 39 and the next
    // starts at 43. The space is not counted after the last line, so three lines take 3 * 43 - 4 =
    // 125, and no lines take 0 rather than -4.
    const TInterlinearRows rows{15, 13, 11, 4};
    EXPECT_EQ(rows.LineTop(0), 0);
    EXPECT_EQ(rows.LemmaTop(0), 15);
    EXPECT_EQ(rows.TransliterationTop(0), 28);
    EXPECT_EQ(rows.LineTop(2), 86);
    EXPECT_EQ(rows.Height(1), 39);
    EXPECT_EQ(rows.Height(3), 125);
    EXPECT_EQ(rows.Height(0), 0);
}

} // namespace
