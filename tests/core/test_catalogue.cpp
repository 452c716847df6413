/*
 * Checks that GetBookName returns the Windows-1251 name of books 1 to 66, with the general
 * epistles before those of Paul, and "- error -" for the other numbers tried.
 */
#include "core/bible.h"
#include "core/cp1251.h"

#include <gtest/gtest.h>

#include <set>

using lumeria::Cp1251ToUtf8;
using lumeria::GetBookName;

TEST(Catalogue, NamesBooksInSynodalOrder) {
    const std::vector<std::pair<int, const char*>> cases = {
        {1, "Бытие"},     {19, "Псалтирь"},  {39, "Малахия"},    {40, "От Матфея"},   {44, "Деяния"},
        {45, "Иакова"},   {51, "Иуды"},      {52, "К Римлянам"}, {65, "К Евреям"},    {66, "Откровение"},
        {0, "- error -"}, {-5, "- error -"}, {67, "- error -"},  {1000, "- error -"},
    };
    for (const auto& [n, name] : cases) {
        SCOPED_TRACE(n);
        EXPECT_EQ(Cp1251ToUtf8(GetBookName(n)), name);
    }
}

// BookNames holds the same names in UTF-8, where a Cyrillic letter takes two bytes, so the
// converted name must be shorter: "Бытие" has 10 bytes there and 5 here.
TEST(Catalogue, NamesAreWindows1251AndDistinct) {
    std::set<std::string> seen;
    for (int n = 1; n <= lumeria::kBookCount; ++n) {
        const std::string& name = GetBookName(n);
        ASSERT_FALSE(name.empty());
        EXPECT_TRUE(seen.insert(name).second) << n;
        // Cyrillic letters are single bytes 0xC0..0xFF (Ё is 0xA8).
        EXPECT_LT(name.size(), std::string(lumeria::BookNames[static_cast<std::size_t>(n - 1)]).size());
    }
    EXPECT_EQ(GetBookName(1), "\xc1\xfb\xf2\xe8\xe5");
}
