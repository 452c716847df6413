// The arithmetic of the interlinear view: a verse broken into word cells,
// each tagged cell with two small lines under its word (the original word
// and its transliteration), and the cells wrapped into lines as units.
//
// A cell is a word as the blanks part the text, punctuation and all
// ("beginning,"), or the several words one tagged stretch covers ("the
// beginning" for one number): a tagged stretch is never cut by a line
// break. A cell is as wide as the widest of its three lines, and each of
// them is centred in it; the cells of a line stand a gap apart, and a
// cell that does not fit the rest of the line starts the next one. A cell
// wider than the whole width stands alone on its line.
//
// Positions are in UTF-16 code units of the verse as shown, widths and
// heights in pixels: no font is known here.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace lumeria {

// A stretch [From, To) of a verse.
struct TTextSpan {
    std::size_t From = 0;
    std::size_t To = 0;
};

// One cell of a verse: its text [From, To), without blanks at its ends, and
// the tagged stretches it holds (indices into the stretches given), in the
// order they stand in the verse. An untagged cell holds none.
struct TInterlinearCell {
    std::size_t From = 0;
    std::size_t To = 0;
    std::vector<std::size_t> Tagged;

    bool operator==(const TInterlinearCell& o) const {
        return From == o.From && To == o.To && Tagged == o.Tagged;
    }
};

// Whether `c` parts the words of a verse: a blank, a tab or a line end.
bool IsCellBreak(char16_t c);

// The cells of `text` whose tagged stretches are `tagged` (in any order;
// clipped to the text; a stretch of blanks alone is no cell's). Every
// non-blank character is in exactly one cell, the cells in text order.
std::vector<TInterlinearCell> InterlinearCells(std::u16string_view text,
                                               const std::vector<TTextSpan>& tagged);

// The widths of a cell's three lines: its word, the original word under it
// and the transliteration under that (0 for an untagged cell's).
struct TCellWidths {
    int Word = 0;
    int Lemma = 0;
    int Transliteration = 0;
};

// Where a cell stands: its line (from 0), and its column's left edge and
// width (the widest of its lines) from the start of the line.
struct TPlacedCell {
    int Line = 0;
    int Left = 0;
    int Width = 0;

    bool operator==(const TPlacedCell& o) const {
        return Line == o.Line && Left == o.Left && Width == o.Width;
    }
};

// The cells placed in lines `width` wide, `gap` apart; no line for none.
struct TInterlinearLines {
    std::vector<TPlacedCell> Cells;
    int LineCount = 0;
};
TInterlinearLines WrapInterlinear(const std::vector<TCellWidths>& cells, int gap, int width);

// The left edge of something `inner` wide centred in `cell`'s column (its
// left edge when it is wider than the column).
int CenteredLeft(const TPlacedCell& cell, int inner);

// The heights of an interlinear line's three rows and the room between two
// lines: where each row of a line starts, and how tall a verse of `lines`
// lines is (no room after its last line).
struct TInterlinearRows {
    int Word = 0;
    int Lemma = 0;
    int Transliteration = 0;
    int Gap = 0;

    int LineTop(int line) const { return line * (Word + Lemma + Transliteration + Gap); }
    int LemmaTop(int line) const { return LineTop(line) + Word; }
    int TransliterationTop(int line) const { return LemmaTop(line) + Lemma; }
    int Height(int lines) const { return lines <= 0 ? 0 : LineTop(lines) - Gap; }
};

} // namespace lumeria
