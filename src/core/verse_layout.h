// Layout of one item of the verse list. W is the width of "999" in the list's
// font: the number column runs from 2 pixels in for W pixels, the number
// right-aligned in it, so that every number of up to three figures ("176" in
// Psalm 118) fits; the text starts after a gap of one figure (W / 3, at
// least 4 pixels), and the item is as tall as the text wrapped to the width
// left for it.
#pragma once

#include "core/geometry.h"

#include <cstddef>
#include <string>

namespace lumeria {

// The text whose width sets the number column.
inline constexpr const char* kNumberColumnSample = "999";

constexpr int kNumberIndent = 2;
constexpr int kMinTextGap = 4;

// How far in from the item's left edge the verse text starts.
int VerseTextOffset(int numberWidth);
// The number column of an item: the number is right-aligned in it when it
// fits, and starts at its left edge when it does not (four figures).
TRect VerseNumberRect(const TRect& item, int numberWidth);
// Where the verse text is laid out and drawn in an item; W is the width of
// the number column. The text rectangle is never narrower than zero.
TRect VerseTextRect(const TRect& item, int numberWidth);
// The width the verse text is wrapped to in an item from `left` to `right`.
int VerseTextWidth(int left, int right, int numberWidth);
// `r` mirrored left to right within `within` (for a text that runs right to
// left: its number column at the right edge, its text to the left of it).
TRect MirroredRect(const TRect& r, const TRect& within);
// The number shown for the item at `index` (from 0): index + 1.
std::string VerseNumberText(int index);

// A guess at the height of a text of `chars` characters wrapped to `width`,
// for a verse not yet measured: the characters at `charAdvance` pixels each
// fill lines a little short of the width (words do not break), the first
// line `firstLine` pixels tall, each further line `lineStep`. Never less than
// one line nor less than one character a line, never more than `maxHeight`.
int EstimateWrappedHeight(std::size_t chars, double charAdvance, int width, int firstLine, int lineStep,
                          int maxHeight);

} // namespace lumeria
