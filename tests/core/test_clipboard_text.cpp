/*
 * Checks the text built for the clipboard from selected verses: one line per verse, with book
 * name, chapter and verse number in brackets before the verse, each ended by CR LF. Verses are
 * selected by index counted from 0 and shown by number counted from 1, in list order however they
 * were picked. A parallel text adds a further line under its verse, with references of its own.
 */
#include "core/bible.h"
#include "core/clipboard_text.h"
#include "core/cp1251.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace lumeria;

namespace {

// A chapter of six short verses, in Windows-1251.
const std::vector<std::string>& Chapter() {
    // Static, so the strings live until the program ends and texts taken from here stay valid
    // whether or not a selection copies them.
    static const std::vector<std::string> verses = {
        Cp1251("Первый стих."),
        Cp1251("Второй стих, 100% верно."),
        Cp1251("Третий %s %d %n %% стих"),
        Cp1251("Четвёртый стих."),
        Cp1251("Пятый стих."),
        Cp1251("Шестой стих."),
    };
    return verses;
}

// Indices must be 0..5, since the lookup is unchecked. The order given is kept, which lets a case
// pass 5, 0, 3 and leave the sorting to the function under test.
std::vector<TSelectedVerse> Select(const std::vector<int>& indices) {
    std::vector<TSelectedVerse> out;
    for (int i : indices)
        out.push_back({i, Chapter()[static_cast<std::size_t>(i)]});
    return out;
}

} // namespace

TEST(ClipboardText, OneReferencedLinePerSelectedVerse) {
    struct Case {
        const char* what;
        int book;
        int chapter;
        std::vector<int> selected;
        std::string expectedUtf8;
    };
    const std::vector<Case> cases = {
        {"nothing selected", 40, 2, {}, ""},
        {"one verse", 40, 2, {0}, "[От Матфея 2:1] Первый стих.\r\n"},
        {"separate runs, no mark of the gaps",
         40,
         2,
         {1, 4, 5},
         "[От Матфея 2:2] Второй стих, 100% верно.\r\n"
         "[От Матфея 2:5] Пятый стих.\r\n"
         "[От Матфея 2:6] Шестой стих.\r\n"},
        {"selected out of list order",
         40,
         2,
         {5, 0, 3},
         "[От Матфея 2:1] Первый стих.\r\n"
         "[От Матфея 2:4] Четвёртый стих.\r\n"
         "[От Матфея 2:6] Шестой стих.\r\n"},
        {"all verses",
         1,
         1,
         {0, 1, 2, 3, 4, 5},
         "[Бытие 1:1] Первый стих.\r\n"
         "[Бытие 1:2] Второй стих, 100% верно.\r\n"
         "[Бытие 1:3] Третий %s %d %n %% стих\r\n"
         "[Бытие 1:4] Четвёртый стих.\r\n"
         "[Бытие 1:5] Пятый стих.\r\n"
         "[Бытие 1:6] Шестой стих.\r\n"},
        {"format characters in a verse are copied unchanged",
         40,
         2,
         {2},
         "[От Матфея 2:3] Третий %s %d %n %% стих\r\n"},
        {"the Psalter carries its catalogue name",
         kPsalterBook,
         150,
         {0},
         "[Псалтирь 150:1] Первый стих.\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = BuildClipboardText(GetBookName(c.book), c.chapter, Select(c.selected));
        EXPECT_EQ(Cp1251ToUtf8(text), c.expectedUtf8);
    }
}

TEST(ClipboardText, NamesAndTextsAreArgumentsNeverFormats) {
    // A "%" in the book name or text, an empty verse and bytes of every kind
    // pass through unchanged.
    std::string bytes;
    // All byte values but NUL, CR and LF, 253 in all, so a conversion or format step in between
    // would show as a difference.
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n')
            bytes += static_cast<char>(b);
    // Indices 0, 9 and 149 must come out as verses 1, 10 and 150.
    const std::vector<TSelectedVerse> verses = {{0, ""}, {9, bytes}, {149, "%"}};
    const std::string text = BuildClipboardText("100% name", 7, verses);
    EXPECT_EQ(text, "[100% name 7:1] \r\n"
                    "[100% name 7:10] " +
                        bytes +
                        "\r\n"
                        "[100% name 7:150] %\r\n");
}

TEST(ClipboardText, AParallelTextAddsALineInItsOwnNumbering) {
    const std::string psalms = "Psalms";
    const std::string kjv = "KJV";
    const std::string book = GetBookName(19);
    const std::string shepherd = "The LORD is my shepherd; I shall not want.";
    const std::string pastures = "He maketh me to lie down in green pastures.";
    // The texts go in as views, so the strings behind them must live until the last comparison, as
    // shepherd and pastures do.
    const auto cell = [&](std::vector<TVerseRef> refs, std::vector<std::string_view> texts) {
        return TParallelCell{psalms, kjv, std::move(refs), std::move(texts)};
    };
    const std::string first = Cp1251("Псалом Давида. Господь – Пастырь мой");
    const std::string second = Cp1251("Он покоит меня");
    struct Case {
        const char* what;
        std::vector<TSelectedRow> rows;
        std::string expected; // Windows-1251
    };
    // A row index counts from 0, but the references of a parallel cell already carry chapter and
    // verse from 1. Neighbouring verses of one chapter join as 23:1-2, others are listed as 23:6,
    // 24:1, and their texts are joined by a blank. A cell without references adds no line.
    const std::vector<Case> cases = {
        {"one verse beside one",
         {{0, first, {cell({{19, 23, 1}}, {shepherd})}}},
         "[" + book + " 22:1] " + first + "\r\n[Psalms 23:1 KJV] " + shepherd + "\r\n"},
        {"two rows in list order, the empty cell left out",
         {{1, second, {cell({{19, 23, 2}}, {pastures})}}, {0, first, {cell({}, {})}}},
         "[" + book + " 22:1] " + first + "\r\n[" + book + " 22:2] " + second + "\r\n[Psalms 23:2 KJV] " +
             pastures + "\r\n"},
        {"two verses in one cell",
         {{0, first, {cell({{19, 23, 1}, {19, 23, 2}}, {shepherd, pastures})}}},
         "[" + book + " 22:1] " + first + "\r\n[Psalms 23:1-2 KJV] " + shepherd + " " + pastures + "\r\n"},
        {"verses that do not follow each other",
         {{0, first, {cell({{19, 23, 6}, {19, 24, 1}}, {"a", "b"})}}},
         "[" + book + " 22:1] " + first + "\r\n[Psalms 23:6, 24:1 KJV] a b\r\n"},
        {"no parallel text: the plain copy", {{0, first, {}}}, BuildClipboardText(book, 22, {{0, first}})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildParallelClipboardText(book, 22, c.rows), c.expected) << c.what;
}
