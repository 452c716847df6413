/*
 * Pins the geometry and small rules of a dockable toolbar with tables of inputs and expected
 * results. The cases follow the bar from a drag to its place: which edge a pointer position
 * chooses, the strip the bar then takes along that edge, and how far the pointer must move before
 * a drag begins. Further tests cover where a button lies on the bar and how the short part of a
 * hint is cut out. The functions are called with plain values and keep nothing between cases here,
 * so each row stands alone.
 */
#include "core/toolbar.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace lumeria;

namespace {

// Turns an edge into text so that a failed comparison prints a word instead of a bare enum value.
// The callers compare with EXPECT_STREQ, which looks at the characters and not at the pointers.
const char* EdgeName(TDockEdge e) {
    switch (e) {
    case TDockEdge::deTop:
        return "top";
    case TDockEdge::deBottom:
        return "bottom";
    case TDockEdge::deLeft:
        return "left";
    case TDockEdge::deRight:
        return "right";
    }
    return "?";
}

} // namespace

// The expected edges follow from two comparisons. With y*w <= x*h the point is on or above the
// first diagonal, which leaves top or right; otherwise it is left or bottom. With x*h + y*w >= w*h
// it is on or past the second diagonal, which leaves right or bottom. Both ties together make the
// exact centre right.
TEST(DockEdge, DiagonalsSplitTheAreaWithTheirTieRules) {
    struct Case {
        const char* what;
        int w, h, x, y;
        TDockEdge expected;
    };
    using E = TDockEdge;
    // In the 800 by 200 area the point 200,40 gives 40*800 = 32000, below 200*200 = 40000, and
    // their sum 72000 is below 160000, so the edge is top. In the 101 by 51 area the point 50,25
    // gives 2525 against 2550 and a sum of 5075 against 5151, again top. The huge areas need
    // products near 4*10^18, far beyond a 32-bit int but within a signed 64-bit one.
    const std::vector<Case> cases = {
        // Inside the four triangles of a square.
        {"square, near top middle", 100, 100, 50, 10, E::deTop},
        {"square, near bottom middle", 100, 100, 50, 90, E::deBottom},
        {"square, near left middle", 100, 100, 10, 50, E::deLeft},
        {"square, near right middle", 100, 100, 90, 50, E::deRight},
        {"square, one pixel off the top-left diagonal, left side", 100, 100, 20, 21, E::deLeft},
        {"square, one pixel off the top-left diagonal, top side", 100, 100, 21, 20, E::deTop},
        // Exactly on the diagonal from top left to bottom right: top or right.
        {"square, first diagonal, upper half (top, not left)", 100, 100, 20, 20, E::deTop},
        {"square, first diagonal, lower half (right, not bottom)", 100, 100, 80, 80, E::deRight},
        // Exactly on the diagonal from bottom left to top right: bottom or right.
        {"square, second diagonal, lower half (bottom, not left)", 100, 100, 20, 80, E::deBottom},
        {"square, second diagonal, upper half (right, not top)", 100, 100, 80, 20, E::deRight},
        {"square, centre", 100, 100, 50, 50, E::deRight},
        {"square, top-left corner", 100, 100, 0, 0, E::deTop},
        {"square, top-right corner", 100, 100, 100, 0, E::deRight},
        {"square, bottom-left corner", 100, 100, 0, 100, E::deBottom},
        {"square, bottom-right corner", 100, 100, 100, 100, E::deRight},
        // A wide area: the left and right triangles reach to the centre along the middle line.
        {"wide, on the middle line left of the centre", 800, 200, 150, 100, E::deLeft},
        {"wide, a quarter across, near the top", 800, 200, 200, 40, E::deTop},
        {"wide, left triangle", 800, 200, 40, 100, E::deLeft},
        {"wide, right triangle", 800, 200, 760, 100, E::deRight},
        {"wide, first diagonal upper half", 800, 200, 200, 50, E::deTop},
        {"wide, first diagonal lower half", 800, 200, 600, 150, E::deRight},
        {"wide, second diagonal lower half", 800, 200, 200, 150, E::deBottom},
        {"wide, second diagonal upper half", 800, 200, 600, 50, E::deRight},
        {"wide, centre", 800, 200, 400, 100, E::deRight},
        {"wide, just below the centre", 800, 200, 400, 101, E::deBottom},
        {"wide, just above the centre", 800, 200, 400, 99, E::deTop},
        {"wide, just left of the centre", 800, 200, 399, 100, E::deLeft},
        // A tall area: the top and bottom triangles reach to the centre.
        {"tall, on the middle line above the centre", 200, 800, 100, 150, E::deTop},
        {"tall, a quarter down, near the left", 200, 800, 40, 200, E::deLeft},
        {"tall, top triangle", 200, 800, 100, 20, E::deTop},
        {"tall, bottom triangle", 200, 800, 100, 790, E::deBottom},
        {"tall, first diagonal upper half", 200, 800, 50, 200, E::deTop},
        {"tall, second diagonal lower half", 200, 800, 50, 600, E::deBottom},
        {"tall, centre", 200, 800, 100, 400, E::deRight},
        {"tall, top-left corner", 200, 800, 0, 0, E::deTop},
        {"odd size, centre is off the pixel grid", 101, 51, 50, 25, E::deTop},
        // The pointer may leave the window while the bar is dragged.
        {"outside, above", 400, 300, 200, -50, E::deTop},
        {"outside, right", 400, 300, 900, 150, E::deRight},
        {"outside, below the left half", 400, 300, 100, 1000, E::deBottom},
        {"outside, far left", 400, 300, -500, 150, E::deLeft},
        // Large coordinates must not overflow.
        {"huge area", 2000000000, 2000000000, 1999999999, 1000000000, E::deRight},
        {"huge area, left", 2000000000, 2000000000, 1, 1000000000, E::deLeft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_STREQ(EdgeName(DockEdgeAt(c.w, c.h, c.x, c.y)), EdgeName(c.expected));
    }
}

TEST(DockEdge, EmptyAreaChoosesAnEdgeWithoutFailing) {
    // With no area both diagonal comparisons become 0 against 0, and the tie rules that give right
    // at the centre give right here too.
    EXPECT_STREQ(EdgeName(DockEdgeAt(0, 0, 0, 0)), "right");
    EXPECT_STREQ(EdgeName(DockEdgeAt(100, 0, 10, 0)), "right");
}

TEST(DockEdge, StripAlongEachEdge) {
    struct Case {
        TDockEdge edge;
        int w, h;
        TRect expected;
    };
    using E = TDockEdge;
    // The strip is 45 thick and lies against its edge: the bottom one starts at 480 - 45 = 435,
    // the right one at 640 - 45 = 595. An area thinner than that is filled completely, so a height
    // of 30 gives a strip of 30 starting at 0. Negative sizes count as zero.
    const std::vector<Case> cases = {
        {E::deTop, 640, 480, TRect::Sized(0, 0, 640, 45)},
        {E::deBottom, 640, 480, TRect::Sized(0, 435, 640, 45)},
        {E::deLeft, 640, 480, TRect::Sized(0, 0, 45, 480)},
        {E::deRight, 640, 480, TRect::Sized(595, 0, 45, 480)},
        {E::deBottom, 300, 30, TRect::Sized(0, 0, 300, 30)},
        {E::deRight, 20, 300, TRect::Sized(0, 0, 20, 300)},
        {E::deTop, -5, -5, TRect::Sized(0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EdgeName(c.edge)) + " " + std::to_string(c.w) + "x" + std::to_string(c.h));
        const TRect r = DockStrip(c.edge, c.w, c.h);
        // The sides are compared one at a time, so a failure names the side that is off.
        EXPECT_EQ(r.Left, c.expected.Left);
        EXPECT_EQ(r.Top, c.expected.Top);
        EXPECT_EQ(r.Right, c.expected.Right);
        EXPECT_EQ(r.Bottom, c.expected.Bottom);
    }
    EXPECT_TRUE(IsVerticalEdge(E::deLeft));
    EXPECT_TRUE(IsVerticalEdge(E::deRight));
    EXPECT_FALSE(IsVerticalEdge(E::deTop));
    EXPECT_FALSE(IsVerticalEdge(E::deBottom));
}

TEST(DragThreshold, FivePixelsInEitherDirection) {
    struct Case {
        int dx, dy;
        bool starts;
    };
    // Each axis is judged alone and 5 is the first distance that counts. A move of 4,4 does not
    // start a drag although it is about 5.7 pixels long, while 5,4 does. INT_MIN is there because
    // its absolute value does not fit in an int, so the distance cannot simply be negated.
    const std::vector<Case> cases = {
        {0, 0, false},  {4, 0, false},  {0, 4, false},  {-4, -4, false},    {4, 4, false},
        {4, -4, false}, {5, 0, true},   {0, 5, true},   {-5, 0, true},      {0, -5, true},
        {5, 4, true},   {-4, -5, true}, {100, 0, true}, {INT_MIN, 0, true}, {0, INT_MAX, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
        EXPECT_EQ(DragStarted(c.dx, c.dy), c.starts);
    }
}

TEST(ItemLayout, PositionsAreExchangedOnAVerticalBar) {
    struct Case {
        int along;
        bool vertical;
        TRect expected;
    };
    // The offset along the bar becomes the left side on a horizontal bar and the top on a vertical
    // one; the other coordinate stays 4. For 151 the horizontal button spans 151 to 188 across and
    // 4 to 41 down.
    const std::vector<Case> cases = {
        {3, false, TRect::Sized(3, 4, 37, 37)},     {3, true, TRect::Sized(4, 3, 37, 37)},
        {151, false, TRect::Sized(151, 4, 37, 37)}, {151, true, TRect::Sized(4, 151, 37, 37)},
        {262, false, TRect::Sized(262, 4, 37, 37)}, {262, true, TRect::Sized(4, 262, 37, 37)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.along) + (c.vertical ? " vertical" : " horizontal"));
        EXPECT_TRUE(ItemRect(c.along, c.vertical) == c.expected);
    }
    // A button fits in the bar's thickness with the same margin on both sides.
    const TRect r = ItemRect(3, false);
    // In numbers, 45 - 41 leaves 4 below the button, equal to the 4 above it.
    EXPECT_EQ(kBarThickness - r.Bottom, r.Top);
}

TEST(Hints, ShortHintIsTheTextBeforeTheFirstBar) {
    // Only the first bar cuts, so "a|b|c" gives "a". A hint without a bar is returned whole, and
    // one that begins with a bar has an empty short form.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Первая глава|", "Первая глава"},
        {"Перейти на главу...", "Перейти на главу..."},
        {"Поместить в буфер обмена", "Поместить в буфер обмена"},
        {"Короткий|Длинный", "Короткий"},
        {"a|b|c", "a"},
        {"|только длинный", ""},
        {"", ""},
        {"|", ""},
    };
    for (const auto& [hint, shortHint] : cases) {
        SCOPED_TRACE(hint);
        EXPECT_EQ(std::string(ShortHint(hint)), shortHint);
    }
}
