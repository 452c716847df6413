#include "book_bytes.h"
#include "core/cp1251.h"
#include "core/parallel.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace lumeria;

namespace {

// The texts of a column's cell, as "c:v text" (UTF-8), joined by " | ".
std::string Cell(const TParallelColumn& column, int verse) {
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
        const int count = VersificationVerseCount("KJV", kPsalterBook, c) - (c == 23 ? 1 : 0);
        for (int v = 1; v <= count; ++v)
            verses.push_back("K " + std::to_string(c) + ":" + std::to_string(v));
    }
    dir.Write("Book19.boo", test::BookBytes(psalms));
    TBible kjv((dir.Path() / "Book%d.boo").string());
    const std::vector<TParallelSource> texts = {{&kjv, "KJV"}, {nullptr, "KJV"}};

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
    EXPECT_EQ(Cell(ps3[0], 2), "3:1 K 3:1");
    EXPECT_EQ(Cell(ps3[0], 9), "3:8 K 3:8");
    // The other way round, the title joins the first verse in one cell.
    dir.Write("main/Book19.boo", test::BookBytes({{"a"}, {"b"}, {"S 3:1", "S 3:2", "S 3:3"}}));
    TBible synodal((dir.Path() / "main" / "Book%d.boo").string());
    const auto kjv3 = ParallelChapter("KJV", kPsalterBook, 3, 8, {{&synodal, "Synodal"}});
    EXPECT_EQ(Cell(kjv3[0], 1), "3:1 S 3:1 | 3:2 S 3:2");
    EXPECT_EQ(Cell(kjv3[0], 2), "3:3 S 3:3");
    EXPECT_EQ(Cell(kjv3[0], 3), "");

    // A book the text lacks: an empty column, with the reason.
    const auto genesis = ParallelChapter("Synodal", 1, 1, 31, texts);
    EXPECT_TRUE(genesis[0].missing);
    EXPECT_NE(genesis[0].error.find("Book1.boo"), std::string::npos) << genesis[0].error;
    EXPECT_EQ(genesis[0].rows.size(), 31u);
    EXPECT_EQ(Cell(genesis[0], 1), "");
}

} // namespace
