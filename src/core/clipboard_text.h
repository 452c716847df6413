// The text that the copy command places on the clipboard.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/versification.h"

namespace lumeria {

// One selected verse: its position in the verse list (from 0) and its text
// (Windows-1251).
struct TSelectedVerse {
    int index = 0;
    std::string_view text;
};

// One line "[<book> <chapter>:<verse>] <text>" CR LF per selected verse, in
// list order whatever the order of `verses`, the verse number being the
// index plus one. The book name and the verse texts are taken unchanged (a
// "%" in them is just a character); the result is Windows-1251 like them.
// Nothing selected gives an empty text.
std::string BuildClipboardText(std::string_view bookName, int chapter, std::vector<TSelectedVerse> verses);

// What a text shown beside the main one holds next to a verse: verses in its
// own numbering and their texts (Windows-1251), with its own name of the
// book and its short name.
struct TParallelCell {
    std::string_view bookName;
    std::string_view shortName;
    std::vector<TVerseRef> refs;
    std::vector<std::string_view> texts; // one for each of `refs`
};

// One selected verse of the main text and the cells beside it.
struct TSelectedRow {
    int index = 0;
    std::string_view text;
    std::vector<TParallelCell> cells;
};

// BuildClipboardText's line for each selected verse, then a line for each
// cell beside it that holds a verse: "[<book> <reference> <short name>]
// <text>" CR LF, as "[Psalms 23:1 KJV] The LORD is my shepherd; ...". The
// reference of verses that follow each other in one chapter is "c:v" or
// "c:v-w", else the "c:v" of each, joined by ", "; their texts are joined by
// a blank.
std::string BuildParallelClipboardText(std::string_view bookName, int chapter,
                                       std::vector<TSelectedRow> rows);

} // namespace lumeria
