/*
 * Checks the pixel arithmetic of a verse list with fixed tables of cases, so no window or font is
 * needed. One group splits an item into a number column and a text column and numbers the verses,
 * another estimates a wrapped height from a character count, and the last flips rectangles for
 * right-to-left text. Each loop names its row in a scoped trace, so a failure tells which case
 * broke.
 */
#include "core/verse_layout.h"

#include <gtest/gtest.h>

#include <vector>

using namespace lumeria;

namespace {

// Only the text gives way in a narrow item: its left edge is clamped to the item's right edge, so
// its width stops at 0, while the number column keeps its full width and may stick out. With W =
// 20 and an item from 10 to 110, the text starts at 10 + 2 + 20 + 6 = 38 and is 72 wide.
TEST(VerseLayout, NumberAndTextRectangles) {
    struct Case {
        const char* name;
        TRect item;
        int w; // width of "999"
        TRect number, text;
        int textWidth;
    };
    // The text starts 2 + W + a gap of W / 3 (at least 4) pixels in.
    const std::vector<Case> cases = {
        {"at the origin", {0, 0, 400, 32}, 21, {2, 0, 23, 32}, {30, 0, 400, 32}, 370},
        {"scrolled item", {0, 112, 300, 128}, 18, {2, 112, 20, 128}, {26, 112, 300, 128}, 274},
        {"item not at the left edge", {10, 5, 110, 21}, 20, {12, 5, 32, 21}, {38, 5, 110, 21}, 72},
        {"a small font keeps a gap of 4", {0, 0, 100, 8}, 9, {2, 0, 11, 8}, {15, 0, 100, 8}, 85},
        {"exactly no room for text", {0, 0, 30, 16}, 21, {2, 0, 23, 16}, {30, 0, 30, 16}, 0},
        {"narrower than the number column", {0, 0, 10, 16}, 21, {2, 0, 23, 16}, {10, 0, 10, 16}, 0},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        EXPECT_EQ(VerseNumberRect(tc.item, tc.w), tc.number);
        EXPECT_EQ(VerseTextRect(tc.item, tc.w), tc.text);
        EXPECT_EQ(VerseTextWidth(tc.item.Left, tc.item.Right, tc.w), tc.textWidth);
        // The text is measured at the width it is drawn at.
        EXPECT_EQ(VerseTextRect(tc.item, tc.w).Width(), tc.textWidth);
    }
}

TEST(VerseLayout, NumberText) {
    struct Case {
        int index;
        const char* text;
    };
    // Indexes count from 0 and labels from 1. The last row shows that a number wider than "999" is
    // still written in full.
    const std::vector<Case> cases = {
        {0, "1"}, {8, "9"}, {9, "10"}, {99, "100"}, {175, "176"}, {998, "999"}, {1999, "2000"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.index);
        EXPECT_EQ(VerseNumberText(tc.index), tc.text);
    }
}

} // namespace

// Height is the first line plus 16 for each further one, cut off at maxHeight. 1 << 24 is far
// above these results, so the cap acts only in the last row, where 16384 lines would need 262145
// pixels.
TEST(VerseLayout, GuessedHeightOfAVerseNotYetMeasured) {
    struct Case {
        const char* name;
        std::size_t chars;
        int width;
        int maxHeight;
        int expected;
    };
    // 7 pixels a character, lines 16 pixels, the first 17.
    const std::vector<Case> cases = {
        {"empty verse is one line", 0, 400, 1 << 24, 17},
        {"fits in one line", 50, 400, 1 << 24, 17},
        {"a line holds a little less than the width", 52, 400, 1 << 24, 33},
        {"several lines", 200, 400, 1 << 24, 17 + 3 * 16},
        {"no width: a character a line, no division by zero", 10, 0, 1 << 24, 17 + 9 * 16},
        {"negative width", 10, -30, 1 << 24, 17 + 9 * 16},
        {"longest verse in a narrow list is bounded", 16384, 0, 100000, 100000},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        EXPECT_EQ(EstimateWrappedHeight(tc.chars, 7.0, tc.width, 17, 16, tc.maxHeight), tc.expected);
    }
}

namespace {

// A right-to-left text's number column and text, mirrored within the item.
TEST(VerseLayout, MirroredForRightToLeft) {
    struct Case {
        const char* name;
        TRect r, within, mirrored;
    };
    const std::vector<Case> cases = {
        {"number column to the right edge", {2, 0, 23, 32}, {0, 0, 400, 32}, {377, 0, 398, 32}},
        {"text to the left of it", {30, 0, 400, 32}, {0, 0, 400, 32}, {0, 0, 370, 32}},
        {"within a cell not at the origin", {250, 5, 275, 20}, {250, 0, 456, 60}, {431, 5, 456, 20}},
        {"the whole is itself", {10, 0, 110, 8}, {10, 0, 110, 8}, {10, 0, 110, 8}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        // Each edge is reflected: 0 + 400 - 23 = 377 becomes the new left. Mirroring twice must
        // restore the original.
        EXPECT_EQ(MirroredRect(tc.r, tc.within), tc.mirrored);
        EXPECT_EQ(MirroredRect(tc.mirrored, tc.within), tc.r);
    }
}

} // namespace
