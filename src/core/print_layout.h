// Laying out a passage for paper: a heading, then rows (a verse with its
// number, or a bookmark under its reference), each row's text in one or more
// columns word-wrapped to their width, the rows split into pages of a given
// height, each page numbered at its foot. Widths come from a measure the
// caller gives (the printer's fonts), so the arithmetic runs without a paint
// device; the caller draws each item where it is placed, as plain text.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lumeria {

// What an item is, for its font.
enum class TPrintStyle { Heading, ColumnHeader, Title, Label, Text, Footer };

// The width of `text` (UTF-8) set in the font of `style`.
using TPrintMeasure = std::function<double(TPrintStyle style, std::string_view text)>;

struct TPrintRow {
    std::string label;              // in the margin column: the verse number; may be empty
    std::string title;              // a line over the row's text across all columns (a reference)
    std::vector<std::string> cells; // one a column; "\n" starts a new line
};

struct TPrintDocument {
    std::string heading;                    // the book and chapter, or what the list is
    std::vector<std::string> columnHeaders; // one a column when there are several; repeated on each page
    std::vector<TPrintRow> rows;
    // The foot of page `page` of `pages` (from 1).
    std::function<std::string(int page, int pages)> footer;
};

// The printable area and the heights of the lines of each style, in the
// device's units; `gap` parts the label from the text, the columns from each
// other, and the heading and the foot from the rows.
struct TPrintGeometry {
    double width = 0;
    double height = 0;
    double headingLine = 0;
    double headerLine = 0;
    double textLine = 0; // labels and titles too
    double footerLine = 0;
    double gap = 0;
};

// One line placed on a page: its box's top-left corner and width.
struct TPrintItem {
    TPrintStyle style = TPrintStyle::Text;
    double x = 0;
    double y = 0;
    double width = 0;
    std::string text;
};

struct TPrintPage {
    std::vector<TPrintItem> items;
};

// `text` in lines no wider than `width`: broken between words, a word wider
// than a line broken between its letters, "\n" kept as a break. An empty
// text is one empty line.
std::vector<std::string> WrapPrintText(std::string_view text, double width, TPrintStyle style,
                                       const TPrintMeasure& measure);

// The pages of `document`. A row goes whole onto the page when it fits,
// else onto the next one; a row of four lines or more is split between
// pages, at least two of its lines on each side; a row taller than a page
// is split wherever the page ends. Every page has at least one page's worth
// of progress, however small the geometry.
std::vector<TPrintPage> LayOutPages(const TPrintDocument& document, const TPrintGeometry& geometry,
                                    const TPrintMeasure& measure);

} // namespace lumeria
