// The history of jumps: which jumps it keeps, and the ways back and forward.
#include "marks/history.h"

#include <gtest/gtest.h>

#include <ostream>

namespace lumeria::marks {
namespace {

THistoryPlace At(int book, int chapter, int first, int last, int top) {
    THistoryPlace p;
    p.Place.Book = book;
    p.Place.Chapter = chapter;
    p.Place.FirstVerse = first;
    p.Place.LastVerse = last;
    p.Place.Versification = "Synodal";
    p.TopVerse = top;
    return p;
}

struct JumpCase {
    const char* name;
    THistoryPlace from;
    THistoryPlace to;
    bool kept;
};

void PrintTo(const JumpCase& c, std::ostream* os) {
    *os << c.name;
}

class JumpTable : public ::testing::TestWithParam<JumpCase> {};

TEST_P(JumpTable, KeepsAJumpThatShowedAnotherPlace) {
    const JumpCase& c = GetParam();
    THistoryList history;
    history.Jumped(At(2, 1, 0, 0, 1));
    EXPECT_EQ(history.JumpedTo(c.from, c.to), c.kept);
    ASSERT_EQ(history.State().Back.size(), c.kept ? 2u : 1u);
    if (c.kept) {
        EXPECT_EQ(history.State().Back.back(), c.from);
        // The way back leads to the place left.
        EXPECT_EQ(history.GoBack(c.to), c.from);
        EXPECT_EQ(history.State().Forward.front(), c.to);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, JumpTable,
    ::testing::Values(JumpCase{"AnotherChapter", At(1, 1, 4, 6, 1), At(1, 2, 0, 0, 1), true},
                      JumpCase{"AnotherBook", At(1, 1, 0, 0, 1), At(19, 3, 2, 2, 1), true},
                      // A search result or a bookmark in the chapter on show.
                      JumpCase{"WithinTheChapter", At(1, 1, 4, 6, 1), At(1, 1, 100, 101, 100), true},
                      JumpCase{"WithinTheChapterFromNoSelection", At(1, 1, 0, 0, 1), At(1, 1, 7, 7, 7), true},
                      // The same verses brought into view: no jump.
                      JumpCase{"SameVerses", At(1, 1, 4, 6, 40), At(1, 1, 4, 6, 4), false},
                      // Nothing was on show (an empty window): nothing to go back to.
                      JumpCase{"NothingShownBefore", At(0, 0, 0, 0, 0), At(1, 1, 0, 0, 1), false}),
    [](const ::testing::TestParamInfo<JumpCase>& p) { return std::string(p.param.name); });

} // namespace
} // namespace lumeria::marks
