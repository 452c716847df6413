// A chapter of the main text beside other texts: for each verse of the main
// text, the verses of each other text that hold it in that text's own
// numbering (core/versification.h), with their texts.
#pragma once

#include "core/bible.h"
#include "core/versification.h"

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
    // The text lacks the book (its book file is missing or cannot be read):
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

} // namespace lumeria
