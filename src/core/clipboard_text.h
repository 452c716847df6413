// The text that the copy command places on the clipboard.
#pragma once

#include <string>
#include <string_view>
#include <vector>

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

} // namespace lumeria
