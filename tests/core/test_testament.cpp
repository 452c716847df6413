/*
 * Checks the arithmetic that ties a testament code and a zero-based list row to a one-based book
 * number. Tables of cases pin the mapping itself and what bad rows give, then the book ranges are
 * checked, and last the lists of names are compared row by row with the name found through the
 * mapping.
 */
#include "core/bible.h"
#include "core/cp1251.h"
#include "core/testament.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace lumeria;

TEST(Testament, RowsMapToBooksOfTheirTestament) {
    struct Case {
        int code, row, book;
    };
    // A valid row gives the testament's first book plus the row: 1 + 18 is 19, and 40 + 26 is 66.
    // A row outside the list gives 0, even where plain addition would land on a book of the other
    // testament, as 1 + 39 = 40 or 40 - 1 = 39 would.
    const std::vector<Case> cases = {
        {kOldTestament, 0, 1},  {kOldTestament, 18, 19},  {kOldTestament, 38, 39}, {kOldTestament, 39, 0},
        {kOldTestament, -1, 0}, {kOldTestament, 1000, 0}, {kNewTestament, 0, 40},  {kNewTestament, 26, 66},
        {kNewTestament, 27, 0}, {kNewTestament, -1, 0},   {kNewTestament, -40, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code) + " row " + std::to_string(c.row));
        EXPECT_EQ(BookOfRow(c.code, c.row), c.book);
    }
}

TEST(Testament, RangesCoverTheCatalogueOnceAndRejectOtherCodes) {
    const TBookRange old = TestamentBooks(kOldTestament);
    const TBookRange fresh = TestamentBooks(kNewTestament);
    EXPECT_EQ(old.first, 1);
    EXPECT_EQ(old.Count(), 39);
    // The second range starts right after the first and ends at the catalogue's last book, so
    // there is neither a gap nor an overlap.
    EXPECT_EQ(fresh.first, old.last + 1);
    EXPECT_EQ(fresh.Count(), 27);
    EXPECT_EQ(fresh.last, kBookCount);
    for (int code : {0, 3, -1}) {
        SCOPED_TRACE(code);
        EXPECT_THROW(TestamentBooks(code), std::invalid_argument);
        // Row 0 is valid in both testaments, so the exception can only come from the code.
        EXPECT_THROW(BookOfRow(code, 0), std::invalid_argument);
    }
}

TEST(Testament, ListsTheNamesInCatalogueOrder) {
    struct Case {
        int code;
        std::size_t count;
        const char* first;
        const char* last;
    };
    const std::vector<Case> cases = {
        {kOldTestament, 39, "Бытие", "Малахия"},
        {kNewTestament, 27, "От Матфея", "Откровение"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const std::vector<std::string> names = TestamentBookNames(c.code);
        // This has to stop the test on a mismatch, since front() and back() of an empty vector are
        // undefined.
        ASSERT_EQ(names.size(), c.count);
        EXPECT_EQ(Cp1251ToUtf8(names.front()), c.first);
        EXPECT_EQ(Cp1251ToUtf8(names.back()), c.last);
        for (std::size_t row = 0; row < names.size(); ++row)
            EXPECT_EQ(names[row], GetBookName(BookOfRow(c.code, static_cast<int>(row)))) << row;
    }
}
