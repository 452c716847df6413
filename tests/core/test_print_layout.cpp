// The layout of a passage on paper: word wrapping to a measured width, rows
// split into pages by the rules a reader expects (a short verse never split,
// a long one split with two lines at least on each side), columns side by
// side, and every page numbered. The measure is one unit a letter (twice that
// for the heading), so that each figure can be worked out by hand.
#include "core/print_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using lumeria::LayOutPages;
using lumeria::TPrintDocument;
using lumeria::TPrintGeometry;
using lumeria::TPrintItem;
using lumeria::TPrintPage;
using lumeria::TPrintRow;
using lumeria::TPrintStyle;

double Letters(TPrintStyle style, std::string_view text) {
    double n = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++n;
    return style == TPrintStyle::Heading ? 2 * n : n;
}

// A page 40 wide and 10 tall, lines of 1, a gap of 1: the first page's rows
// run from 2 (the heading and the gap) to 8 (the foot and its gap), six
// lines; the next pages' from 0, eight lines.
TPrintGeometry Page() {
    TPrintGeometry g;
    g.width = 40;
    g.height = 10;
    g.headingLine = 1;
    g.headerLine = 1;
    g.textLine = 1;
    g.footerLine = 1;
    g.gap = 1;
    return g;
}

TPrintDocument Document(const std::vector<std::string>& verses) {
    TPrintDocument d;
    d.heading = "Gen 1";
    for (std::size_t i = 0; i < verses.size(); ++i)
        d.rows.push_back({std::to_string(i + 1), {}, {verses[i]}});
    d.footer = [](int page, int pages) { return std::to_string(page) + "/" + std::to_string(pages); };
    return d;
}

std::vector<TPrintItem> Items(const TPrintPage& page, TPrintStyle style) {
    std::vector<TPrintItem> items;
    for (const TPrintItem& item : page.items)
        if (item.style == style)
            items.push_back(item);
    return items;
}

// A row of `lines` lines of text 37 wide (one line each, in a text column
// 40 - 2 - 1 = 37 wide beside one-figure labels).
std::string Lines(int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i)
        text += (i ? " " : "") + std::string(37, 'a' + static_cast<char>(i % 26));
    return text;
}

TEST(PrintLayout, WrapsBetweenWordsAndInsideTooLongOnes) {
    struct Case {
        const char* text;
        double width;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"", 10, {""}},
        {"a bb ccc", 4, {"a bb", "ccc"}},
        {"a   bb", 10, {"a bb"}},
        {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
        {"x abcdefghij y", 4, {"x", "abcd", "efgh", "ij y"}},
        {"aa\nbb", 10, {"aa", "bb"}},
        {"aa\n\nbb", 10, {"aa", "", "bb"}},
        // Letters, not bytes: each Cyrillic letter is one.
        {"Бог свет", 3, {"Бог", "све", "т"}},
        {"и сказал Бог", 8, {"и сказал", "Бог"}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.text);
        EXPECT_EQ(lumeria::WrapPrintText(tc.text, tc.width, TPrintStyle::Text, Letters), tc.lines);
    }
}

// A long chapter: each verse once, in order, on numbered pages, none below
// the foot.
TEST(PrintLayout, ALongChapterRunsOverNumberedPages) {
    std::vector<std::string> verses;
    for (int i = 0; i < 176; ++i)
        verses.push_back(std::string(static_cast<std::size_t>(10 + i % 50), 'w'));
    const TPrintDocument document = Document(verses);
    const std::vector<TPrintPage> pages = LayOutPages(document, Page(), Letters);
    ASSERT_GT(pages.size(), 20u);
    int next = 1;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p);
        const std::vector<TPrintItem> foot = Items(pages[p], TPrintStyle::Footer);
        ASSERT_EQ(foot.size(), 1u);
        EXPECT_EQ(foot[0].text, std::to_string(p + 1) + "/" + std::to_string(pages.size()));
        EXPECT_EQ(foot[0].y, 9);
        EXPECT_EQ(Items(pages[p], TPrintStyle::Heading).size(), p == 0 ? 1u : 0u);
        for (const TPrintItem& item : pages[p].items) {
            if (item.style == TPrintStyle::Text || item.style == TPrintStyle::Label) {
                EXPECT_LE(item.y + 1, 8) << item.text;
            }
            if (item.style == TPrintStyle::Label) {
                EXPECT_EQ(item.text, std::to_string(next++));
            }
        }
    }
    EXPECT_EQ(next, 177);

    // One-line verses, worked out by hand: 6 on the first page, 8 a page after.
    const std::vector<TPrintPage> short20 =
        LayOutPages(Document(std::vector<std::string>(20, "v")), Page(), Letters);
    ASSERT_EQ(short20.size(), 3u);
    EXPECT_EQ(Items(short20[0], TPrintStyle::Label).size(), 6u);
    EXPECT_EQ(Items(short20[1], TPrintStyle::Label).size(), 8u);
    EXPECT_EQ(Items(short20[2], TPrintStyle::Label).back().text, "20");
}

// Where a row that does not fit is split: lines of text on the first page
// and on the second, after a first row of `before` lines (six lines of room
// on the first page).
TEST(PrintLayout, ARowIsSplitOnlyWithTwoLinesOnEachSide) {
    struct Case {
        const char* name;
        int before;
        int lines;
        int onFirst; // lines of the second row on the first page
        int onSecond;
    };
    const std::vector<Case> cases = {
        {"fits", 2, 4, 4, 0},
        {"three lines never split", 4, 3, 0, 3},
        {"six lines, three of room", 3, 6, 3, 3},
        {"five lines, four of room: two go over", 2, 5, 3, 2},
        {"four lines, one of room", 5, 4, 0, 4},
        {"taller than a page", 5, 12, 0, 8},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        const std::vector<TPrintPage> pages =
            LayOutPages(Document({Lines(tc.before), Lines(tc.lines)}), Page(), Letters);
        ASSERT_GE(pages.size(), 1u);
        EXPECT_EQ(static_cast<int>(Items(pages[0], TPrintStyle::Text).size()) - tc.before, tc.onFirst);
        EXPECT_EQ(pages.size() > 1 ? static_cast<int>(Items(pages[1], TPrintStyle::Text).size()) : 0,
                  tc.onSecond);
    }
}

// Texts side by side: each in its column under its header, repeated on every
// page, a row's lines level across the columns, the label in the margin.
TEST(PrintLayout, ParallelTextsStandInTheirColumns) {
    TPrintDocument document;
    document.heading = "Ps 9";
    document.columnHeaders = {"SYN", "KJV"};
    for (int i = 1; i <= 30; ++i)
        document.rows.push_back({std::to_string(i), {}, {"one two three", "four"}});
    document.rows[0].cells[1] = "four five six seven eight nine ten eleven";
    const std::vector<TPrintPage> pages = LayOutPages(document, Page(), Letters);
    ASSERT_GE(pages.size(), 2u);
    // Labels of two figures: the text from 3; two columns of (40 - 3 - 1) / 2.
    const double left[] = {3, 22};
    for (const TPrintPage& page : pages) {
        const std::vector<TPrintItem> headers = Items(page, TPrintStyle::ColumnHeader);
        ASSERT_EQ(headers.size(), 2u);
        for (std::size_t c = 0; c < 2; ++c) {
            EXPECT_EQ(headers[c].text, document.columnHeaders[c]);
            EXPECT_EQ(headers[c].x, left[c]);
            EXPECT_EQ(headers[c].width, 18);
        }
    }
    const std::vector<TPrintItem> text = Items(pages[0], TPrintStyle::Text);
    // Row 1: the second column's text wraps to three lines; the first
    // column's one line is level with its first.
    ASSERT_GE(text.size(), 4u);
    EXPECT_EQ(text[0].text, "one two three");
    EXPECT_EQ(text[0].x, left[0]);
    EXPECT_EQ(text[1].text, "four five six");
    EXPECT_EQ(text[1].x, left[1]);
    EXPECT_EQ(text[0].y, text[1].y);
    const std::vector<TPrintItem> labels = Items(pages[0], TPrintStyle::Label);
    ASSERT_GE(labels.size(), 2u);
    EXPECT_EQ(labels[0].x, 0);
    EXPECT_EQ(labels[0].y, text[0].y);
    EXPECT_EQ(labels[1].y, text[0].y + 3) << "row 2 starts under row 1's three lines";
}

// A bookmark's reference over its text; an empty list still gives a page
// with its heading and its number.
TEST(PrintLayout, TitlesGoOverTheTextAndAnEmptyListIsOnePage) {
    TPrintDocument document;
    document.heading = "Bookmarks";
    document.rows.push_back({{}, "Gen 1:1", {"In the beginning\nnote"}});
    document.footer = [](int page, int pages) { return std::to_string(page) + "/" + std::to_string(pages); };
    std::vector<TPrintPage> pages = LayOutPages(document, Page(), Letters);
    ASSERT_EQ(pages.size(), 1u);
    const std::vector<TPrintItem> title = Items(pages[0], TPrintStyle::Title);
    ASSERT_EQ(title.size(), 1u);
    EXPECT_EQ(title[0].text, "Gen 1:1");
    EXPECT_EQ(title[0].x, 0);
    const std::vector<TPrintItem> text = Items(pages[0], TPrintStyle::Text);
    ASSERT_EQ(text.size(), 2u);
    EXPECT_EQ(text[0].y, title[0].y + 1);
    EXPECT_EQ(text[1].text, "note");

    document.rows.clear();
    pages = LayOutPages(document, Page(), Letters);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(Items(pages[0], TPrintStyle::Heading).size(), 1u);
    EXPECT_EQ(Items(pages[0], TPrintStyle::Footer).at(0).text, "1/1");
}

} // namespace
