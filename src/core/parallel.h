// A chapter of the main text beside other texts: for each verse of the main
// text, the verses of each other text that hold it in that text's own
// numbering (core/versification.h), with their texts.
#pragma once

#include "core/bible.h"
#include "core/geometry.h"
#include "core/versification.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lumeria {

// A text shown beside the main one: its books and its numbering.
struct TParallelSource {
    TBible* bible = nullptr;
    std::string versification;
};

// One verse of a text beside the main one: where it is in that text, and its
// line (Windows-1251), valid while the text's book stays loaded.
struct TParallelVerse {
    TVerseRef ref;
    std::string_view text;
};

struct TParallelColumn {
    // rows[i]: the verses beside verse i + 1 of the main chapter; empty where
    // the text has none.
    std::vector<std::vector<TParallelVerse>> rows;
    // The text's own name of the book (its book file's name line), empty
    // while `missing`.
    std::string_view bookName;
    // The text lacks the book (its book file is missing, cannot be read or
    // holds no chapter):
    // every cell is empty, and `error` tells why.
    bool missing = false;
    std::string error;
};

// The columns beside chapter `chapter` of catalogue book `book` of a main
// text numbered by `versification` that holds `verseCount` verses there; one
// column for each of `texts`, in their order. A book a text lacks gives an
// empty column rather than a failure; a verse that the text's numbering has
// but its book file lacks is left out of its cell.
std::vector<TParallelColumn> ParallelChapter(std::string_view versification, int book, int chapter,
                                             int verseCount, const std::vector<TParallelSource>& texts);

// At most this many texts are shown beside the main one.
inline constexpr int kMaxParallelTexts = 4;

// The texts to show beside main text `mainId`, from the ids a user chose
// (`wanted`, as the settings keep them): in their order, each once, without
// the main text, only those `exists` knows, at most kMaxParallelTexts. Blanks
// around an id are dropped.
std::vector<std::string> ChooseParallelTexts(const std::vector<std::string>& wanted, std::string_view mainId,
                                             const std::function<bool(std::string_view)>& exists);

// The ids of a stored list "a,b,c" (blanks around each dropped, empty ones
// left out), and the list written back.
std::vector<std::string> SplitTextList(std::string_view list);
std::string JoinTextList(const std::vector<std::string>& ids);

// The number shown before a verse of a text beside the main one: "v" while
// it lies in the main text's book and chapter, else "c:v" (Synodal Psalm
// 22 beside KJV Psalm 23 shows "23:1").
std::string ParallelVerseLabel(const TVerseRef& ref, int mainBook, int mainChapter);

// The columns of a row of the verse list. The number column stays as in a
// list of one text; the width left after it (VerseTextRect) is shared by
// `columns` cells, the main text's first, in equal shares (the pixels left
// over go one each to the first cells) with kColumnGap pixels between them.
// No cell is narrower than zero.
inline constexpr int kColumnGap = 8;
std::vector<TRect> ParallelCellRects(const TRect& item, int numberWidth, int columns);

// In a cell beside the main text, each verse is one block: its number in a
// gutter `gutter` pixels wide, then its text wrapped to the rest of the cell,
// the blocks one under the other. The text rectangle of the block that starts
// `top` pixels below the cell's top and is `height` tall; never narrower than
// zero.
TRect ParallelVerseTextRect(const TRect& cell, int gutter, int top, int height);
// The gutter of a column whose widest number is `labelWidth` pixels, in a
// font whose "999" is `numberWidth` wide: the wider of the two, then the
// same gap as after the main text's number column.
int ParallelGutter(int labelWidth, int numberWidth);

// The height of a row: the tallest of its cells, a cell being as tall as its
// verse blocks together.
int ParallelRowHeight(int mainHeight, const std::vector<std::vector<int>>& cellVerseHeights);

} // namespace lumeria
