/*
 * Wraps text into lines by measured width and places rows of such lines on numbered pages. Column
 * positions are settled once from the whole document, so every page shares them. Each row is then
 * wrapped into lines that hold their items side by side, with no height on the page yet. A running
 * position, shared with the step that opens a page, decides how many of those lines go on the
 * current page and gives them their place. Footers come last, because their text needs the final
 * page count.
 */
#include "core/print_layout.h"

#include "core/utf8.h"

#include <algorithm>
#include <cmath>

namespace lumeria {

namespace {

// Breaks `word`, wider than a line, between its letters: every piece but
// the last goes to `lines`, the last is returned to go on with.
std::string BreakWord(std::string_view word, double width, TPrintStyle style, const TPrintMeasure& measure,
                      std::vector<std::string>& lines) {
    // The unfinished piece is returned, not stored, so that the words after it can still join its
    // line.
    std::string piece;
    for (std::size_t i = 0; i < word.size();) {
        const std::size_t start = i;
        NextCodePoint(word, i);
        const std::string_view letter = word.substr(start, i - start);
        std::string longer = piece;
        longer += letter;
        // A piece takes its first letter unmeasured, so a letter wider than the line stands alone
        // on one instead of producing empty lines forever.
        if (!piece.empty() && measure(style, longer) > width) {
            lines.push_back(std::move(piece));
            piece.assign(letter);
        } else {
            piece = std::move(longer);
        }
    }
    return piece;
}

// Fills lines greedily: each word joins the current line if the two, measured together, still fit.
// Runs of blanks become one space, and a carriage return counts as a blank, so "\r\n" leaves
// nothing behind.
void WrapParagraph(std::string_view text, double width, TPrintStyle style, const TPrintMeasure& measure,
                   std::vector<std::string>& lines) {
    std::string line;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r'))
            ++i;
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r')
            ++i;
        if (i == start)
            break;
        const std::string_view word = text.substr(start, i - start);
        std::string candidate = line;
        if (!candidate.empty())
            candidate += ' ';
        candidate += word;
        if (measure(style, candidate) <= width) {
            line = std::move(candidate);
            continue;
        }
        if (!line.empty())
            lines.push_back(std::move(line));
        // The string may have been moved from, which leaves its content unspecified.
        line.clear();
        if (measure(style, word) <= width)
            line.assign(word);
        else
            line = BreakWord(word, width, style, measure, lines);
    }
    // Stored even when empty, so a blank paragraph keeps its line.
    lines.push_back(std::move(line));
}

// One line of a row: the items side by side on it.
using TRowLine = std::vector<TPrintItem>;

} // namespace

std::vector<std::string> WrapPrintText(std::string_view text, double width, TPrintStyle style,
                                       const TPrintMeasure& measure) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        WrapParagraph(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start), width,
            style, measure, lines);
        // Checked after wrapping, so text ending in a newline gets a last empty line: "a\n" gives
        // "a" and "".
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return lines;
}

std::vector<TPrintPage> LayOutPages(const TPrintDocument& document, const TPrintGeometry& geometry,
                                    const TPrintMeasure& measure) {
    const double width = std::max(1.0, geometry.width);
    // At least 1, since the room on a page is divided by it and each placed line must move down.
    const double line = std::max(1.0, geometry.textLine);
    const bool footed = static_cast<bool>(document.footer);
    const double bottom = geometry.height - (footed ? geometry.footerLine + geometry.gap : 0.0);

    double labelWidth = 0;
    std::size_t columns = std::max<std::size_t>(1, document.columnHeaders.size());
    for (const TPrintRow& row : document.rows) {
        if (!row.label.empty())
            labelWidth = std::max(labelWidth, measure(TPrintStyle::Label, row.label));
        columns = std::max(columns, row.cells.size());
    }
    // Labels take at most half the width. With width 500, widest label 30, gap 10 and two columns,
    // text starts at 40, each column is 225 wide and the second starts at 275.
    const double textLeft = labelWidth > 0 ? std::min(labelWidth + geometry.gap, width / 2) : 0.0;
    const double columnWidth =
        std::max(1.0, (width - textLeft - geometry.gap * static_cast<double>(columns - 1)) /
                          static_cast<double>(columns));
    const auto columnLeft = [&](std::size_t c) {
        return textLeft + static_cast<double>(c) * (columnWidth + geometry.gap);
    };

    std::vector<TPrintPage> pages;
    double y = 0;
    double rowsTop = 0; // where the rows of the page on hand start
    // Leaves the position below the heading (first page only) and the column headers, and records
    // it as the top of the rows.
    const auto newPage = [&] {
        TPrintPage& page = pages.emplace_back();
        y = 0;
        if (pages.size() == 1 && !document.heading.empty()) {
            for (std::string& text : WrapPrintText(document.heading, width, TPrintStyle::Heading, measure)) {
                page.items.push_back({TPrintStyle::Heading, 0, y, width, std::move(text)});
                y += geometry.headingLine;
            }
            y += geometry.gap;
        }
        if (columns > 1 && !document.columnHeaders.empty()) {
            std::size_t most = 0;
            for (std::size_t c = 0; c < document.columnHeaders.size(); ++c) {
                const std::vector<std::string> lines =
                    WrapPrintText(document.columnHeaders[c], columnWidth, TPrintStyle::ColumnHeader, measure);
                for (std::size_t k = 0; k < lines.size(); ++k)
                    page.items.push_back({TPrintStyle::ColumnHeader, columnLeft(c),
                                          y + static_cast<double>(k) * geometry.headerLine, columnWidth,
                                          lines[k]});
                most = std::max(most, lines.size());
            }
            y += static_cast<double>(most) * geometry.headerLine + geometry.gap / 2;
        }
        rowsTop = y;
    };
    // Opened before any row, so a document without rows still has a page and there is a last page
    // to add to.
    newPage();

    for (const TPrintRow& row : document.rows) {
        std::vector<TRowLine> lines;
        if (!row.title.empty())
            for (std::string& text : WrapPrintText(row.title, width - textLeft, TPrintStyle::Title, measure))
                lines.push_back({{TPrintStyle::Title, textLeft, 0, width - textLeft, std::move(text)}});
        // Cells start below the title's lines, and line k of each cell shares one row line.
        const std::size_t first = lines.size();
        for (std::size_t c = 0; c < row.cells.size(); ++c) {
            const std::vector<std::string> wrapped =
                WrapPrintText(row.cells[c], columnWidth, TPrintStyle::Text, measure);
            if (lines.size() < first + wrapped.size())
                lines.resize(first + wrapped.size());
            for (std::size_t k = 0; k < wrapped.size(); ++k)
                lines[first + k].push_back({TPrintStyle::Text, columnLeft(c), 0, columnWidth, wrapped[k]});
        }
        // A row with neither title nor cells still needs a line to carry its label.
        if (lines.empty())
            lines.emplace_back();
        if (!row.label.empty())
            lines.front().push_back({TPrintStyle::Label, 0, 0, textLeft, row.label});

        const std::size_t total = lines.size();
        std::size_t placed = 0;
        while (placed < total) {
            const double room = (bottom - y) / line;
            // The small addition keeps rounding error from losing a line that just fits; negative
            // room must not reach the unsigned cast.
            const std::size_t fits = room > 0 ? static_cast<std::size_t>(std::floor(room + 1e-9)) : 0;
            const std::size_t left = total - placed;
            std::size_t take = 0;
            if (left <= fits)
                take = left;
            else if (y <= rowsTop)
                take = std::max<std::size_t>(1, fits); // the row is taller than a page
            else if (total >= 4 && fits >= 2 && left >= 4)
                take = std::min(fits, left - 2);
            // On the fresh page the position equals the top of the rows, so one of the first two
            // cases applies and at least one line is placed.
            if (take == 0) {
                newPage();
                continue;
            }
            for (std::size_t k = placed; k < placed + take; ++k) {
                for (TPrintItem& item : lines[k]) {
                    item.y = y;
                    pages.back().items.push_back(std::move(item));
                }
                y += line;
            }
            placed += take;
            // Only when lines remain, so the last row leaves no blank page after it.
            if (placed < total)
                newPage();
        }
    }

    if (footed) {
        const int count = static_cast<int>(pages.size());
        for (int p = 0; p < count; ++p)
            pages[static_cast<std::size_t>(p)].items.push_back({TPrintStyle::Footer, 0,
                                                                geometry.height - geometry.footerLine, width,
                                                                document.footer(p + 1, count)});
    }
    return pages;
}

} // namespace lumeria
