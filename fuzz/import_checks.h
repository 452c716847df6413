// Checks the import fuzz targets make on what a reader accepted.
#pragma once

#include "fuzz_support.h"
#include "import/importer.h"

#include <string>

namespace lumeria::fuzz {

// Every verse read can stand as one line of a book file.
inline void CheckBooks(const lumeria::import::TImportedBible& bible) {
    for (const auto& book : bible.books) {
        // An entry with number 0 may come without chapters; with a number other than 0 it needs at
        // least one.
        Check(book.number == 0 || !book.chapters.empty(), "a book read holds a chapter");
        Check(book.chapters.size() <= static_cast<std::size_t>(lumeria::kMaxChapters),
              "at most 150 chapters");
        for (const auto& chapter : book.chapters) {
            for (const auto& verse : chapter) {
                Check(!verse.empty(), "no empty verse");
                // The length 3 is passed because the set holds a NUL: built from the bare literal,
                // the string would end after "\r\n" and a NUL in a verse would go unnoticed.
                Check(verse.find_first_of(std::string("\r\n\0", 3)) == std::string::npos,
                      "no line break or NUL in a verse");
                // A verse of one blank is the exception: it passes although it begins and ends
                // with a blank.
                Check(verse == " " || (verse.front() != ' ' && verse.back() != ' '),
                      "blanks around the text are dropped");
            }
        }
        // The layer's marks stand inside the verses they belong to, in the
        // layer's order.
        Check(book.layer.size() <= book.chapters.size() || book.chapters.empty(),
              "no layer beyond the chapters");
        // The second bound matters for a book without chapters, which may still carry a layer:
        // book.chapters[c] would be out of range there.
        for (std::size_t c = 0; c < book.layer.size() && c < book.chapters.size(); ++c) {
            const auto& verses = book.chapters[c];
            int verse = 1;
            for (const lumeria::TLayerMark& mark : book.layer[c]) {
                // Equal numbers pass, so a verse can have several marks: 1, 1, 3 is in order,
                // while 3, 2 stops the run.
                Check(mark.verse >= verse, "marks ordered by verse");
                verse = mark.verse;
                const bool row =
                    mark.kind == lumeria::ELayerKind::Heading || mark.kind == lumeria::ELayerKind::Title;
                // A heading or title may stand one past the last verse: in a chapter of 10 verses
                // it may name verse 11, where a note may not.
                Check(mark.verse >= 1 &&
                          static_cast<std::size_t>(mark.verse) <= verses.size() + (row ? 1 : 0),
                      "a mark of a verse the chapter has");
                Check(mark.begin <= mark.end, "a mark ends after it begins");
                // Rows leave here because theirs may be that verse past the end, and the lookup
                // below would then read outside the chapter.
                if (row)
                    continue;
                const bool span =
                    mark.kind == lumeria::ELayerKind::JesusWords || mark.kind == lumeria::ELayerKind::Strong;
                Check(span || mark.begin == mark.end, "a note has no length");
                Check(mark.end <= verses[static_cast<std::size_t>(mark.verse - 1)].size(),
                      "a mark inside its verse");
            }
        }
    }
}

} // namespace lumeria::fuzz
