// Checks the import fuzz targets make on what a reader accepted.
#pragma once

#include "fuzz_support.h"
#include "import/importer.h"

#include <string>

namespace lumeria::fuzz {

// Every verse read can stand as one line of a book file.
inline void CheckBooks(const lumeria::import::TImportedBible& bible) {
    for (const auto& book : bible.books) {
        Check(book.number == 0 || !book.chapters.empty(), "a book read holds a chapter");
        Check(book.chapters.size() <= static_cast<std::size_t>(lumeria::kMaxChapters),
              "at most 150 chapters");
        for (const auto& chapter : book.chapters) {
            for (const auto& verse : chapter) {
                Check(!verse.empty(), "no empty verse");
                Check(verse.find_first_of(std::string("\r\n\0", 3)) == std::string::npos,
                      "no line break or NUL in a verse");
                Check(verse == " " || (verse.front() != ' ' && verse.back() != ' '),
                      "blanks around the text are dropped");
            }
        }
    }
}

} // namespace lumeria::fuzz
