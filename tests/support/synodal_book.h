// A book file of generated verses with the Synodal numbering's verse counts,
// for tests that carry places between numberings.
#pragma once

#include "book_bytes.h"
#include "core/versification.h"

#include <string>
#include <vector>

namespace lumeria::test {

// A book named `name` whose chapters hold verses "<tag> c:v", as many as the
// Synodal numbering counts in each of the first `chapters` chapters of
// catalogue book `book`.
inline std::string SynodalBook(const std::string& name, const std::string& tag, int book, int chapters) {
    std::vector<std::vector<std::string>> text;
    for (int c = 1; c <= chapters; ++c) {
        auto& verses = text.emplace_back();
        for (int v = 1; v <= VersificationVerseCount(kSynodalVersification, book, c); ++v)
            verses.push_back(tag + " " + std::to_string(c) + ":" + std::to_string(v));
    }
    const std::string bytes = BookBytes(text);
    return Cp1251(name) + bytes.substr(bytes.find("\r\n"));
}

} // namespace lumeria::test
