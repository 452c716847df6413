/*
 * Splits a verse into cells and then places those cells in lines, as two passes that share no
 * state. InterlinearCells cuts the text at blanks and merges the words a tagged stretch spans;
 * WrapInterlinear needs only widths, one entry per cell, and returns places under the same
 * indices. CenteredLeft then positions one row inside a placed cell.
 */
#include "core/interlinear_layout.h"

#include <algorithm>

namespace lumeria {

bool IsCellBreak(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\u2028' || c == u'\u2029';
}

std::vector<TInterlinearCell> InterlinearCells(std::u16string_view text,
                                               const std::vector<TTextSpan>& tagged) {
    // The words as the blanks part them.
    std::vector<TInterlinearCell> words;
    for (std::size_t i = 0; i < text.size();) {
        if (IsCellBreak(text[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && !IsCellBreak(text[end]))
            ++end;
        words.push_back({i, end, {}});
        i = end;
    }
    if (words.empty())
        return words;
    // A tagged stretch joins the words it touches into one cell, and
    // belongs to the first of them.
    std::vector<bool> joinsNext(words.size(), false);
    // The word is kept rather than the cell, since a later stretch may still join that word to an
    // earlier one.
    std::vector<std::pair<std::size_t, std::size_t>> owners; // (first word, stretch)
    for (std::size_t s = 0; s < tagged.size(); ++s) {
        const std::size_t from = std::min(tagged[s].From, text.size());
        const std::size_t to = std::min(tagged[s].To, text.size());
        if (to <= from)
            continue;
        // The first word ending after the stretch starts, and the words on
        // from there that start before it ends.
        const auto first =
            std::upper_bound(words.begin(), words.end(), from,
                             [](std::size_t at, const TInterlinearCell& w) { return at < w.To; });
        if (first == words.end() || first->From >= to)
            continue; // blanks alone
        auto last = first;
        while (last + 1 != words.end() && (last + 1)->From < to)
            ++last;
        // Every touched word but the last is marked: in "in the beginning" the stretch [3, 16)
        // marks only "the", giving cells [0, 2) and [3, 16). Overlapping stretches chain into one
        // cell.
        for (auto w = first; w != last; ++w)
            joinsNext[static_cast<std::size_t>(w - words.begin())] = true;
        owners.emplace_back(static_cast<std::size_t>(first - words.begin()), s);
    }
    std::vector<std::size_t> cellOf(words.size());
    std::vector<TInterlinearCell> cells;
    for (std::size_t w = 0; w < words.size(); ++w) {
        if (w == 0 || !joinsNext[w - 1])
            cells.push_back(words[w]);
        else
            cells.back().To = words[w].To;
        cellOf[w] = cells.size() - 1;
    }
    // Each cell's stretches in the order they stand.
    std::stable_sort(owners.begin(), owners.end(), [&](const auto& a, const auto& b) {
        // A stretch starting in the blanks before its word counts from the word's first letter;
        // ties keep the order given.
        const std::size_t fa = std::max(tagged[a.second].From, words[a.first].From);
        const std::size_t fb = std::max(tagged[b.second].From, words[b.first].From);
        return fa < fb;
    });
    for (const auto& [word, stretch] : owners)
        cells[cellOf[word]].Tagged.push_back(stretch);
    return cells;
}

TInterlinearLines WrapInterlinear(const std::vector<TCellWidths>& cells, int gap, int width) {
    TInterlinearLines lines;
    lines.Cells.reserve(cells.size());
    int line = 0;
    int x = 0;
    bool lineEmpty = true;
    for (const TCellWidths& cell : cells) {
        const int w = std::max({0, cell.Word, cell.Lemma, cell.Transliteration});
        // The gap is already in x, so it never pushes out the cell before it: with width 100 and
        // gap 10, cells of 40, 50 and 30 land at 0, 50 and, on the next line, 0. Testing lineEmpty
        // keeps an overwide cell from leaving an empty line above it.
        if (!lineEmpty && x + w > width) {
            ++line;
            x = 0;
            lineEmpty = true;
        }
        lines.Cells.push_back({line, x, w});
        x += w + std::max(0, gap);
        lineEmpty = false;
    }
    lines.LineCount = cells.empty() ? 0 : line + 1;
    return lines;
}

int CenteredLeft(const TPlacedCell& cell, int inner) {
    // An odd spare pixel falls on the right.
    return cell.Left + std::max(0, (cell.Width - inner) / 2);
}

} // namespace lumeria
