#include "core/verse_layout.h"

#include <gtest/gtest.h>

#include <vector>

using namespace lumeria;

namespace {

TEST(VerseLayout, NumberAndTextRectangles) {
    struct Case {
        const char* name;
        TRect item;
        int w; // width of "999"
        TRect number, text;
        int textWidth;
    };
    const std::vector<Case> cases = {
        {"at the origin", {0, 0, 400, 32}, 21, {2, 0, 400, 32}, {25, 0, 400, 32}, 375},
        {"scrolled item", {0, 112, 300, 128}, 18, {2, 112, 300, 128}, {22, 112, 300, 128}, 278},
        {"item not at the left edge", {10, 5, 110, 21}, 20, {12, 5, 110, 21}, {34, 5, 110, 21}, 76},
        {"exactly no room for text", {0, 0, 25, 16}, 21, {2, 0, 25, 16}, {25, 0, 25, 16}, 0},
        {"narrower than the number column", {0, 0, 10, 16}, 21, {2, 0, 10, 16}, {10, 0, 10, 16}, 0},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        EXPECT_EQ(VerseNumberRect(tc.item), tc.number);
        EXPECT_EQ(VerseTextRect(tc.item, tc.w), tc.text);
        EXPECT_EQ(VerseTextWidth(tc.item.Left, tc.item.Right, tc.w), tc.textWidth);
        // The text is measured at the width it is drawn at.
        EXPECT_EQ(VerseTextRect(tc.item, tc.w).Width(), tc.textWidth);
    }
}

TEST(VerseLayout, NumberTextIsRightJustifiedInThreeCharacters) {
    struct Case {
        int index;
        const char* text;
    };
    const std::vector<Case> cases = {
        {0, "  1"},  {8, "  9"},   {9, " 10"},   {98, " 99"},
        {99, "100"}, {175, "176"}, {998, "999"}, {999, "1000"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.index);
        EXPECT_EQ(VerseNumberText(tc.index), tc.text);
    }
}

} // namespace
