// Bible references as people type them: "Ин 3:16", "Ин 3", "Иоан 3:16-18",
// "1 Цар 3:4", "Быт 1:1–3", "От Иоанна 3:16", "John 3:16", and lists of them:
// "Ин 3:16; Рим 5:8", "Ин 3:16,18", "Мф 5:3-12; 6:9-13".
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lumeria {

struct TReference {
    int book = 0;       // catalogue number
    int chapter = 0;    // from 1
    int firstVerse = 0; // from 1; 0 for the whole chapter
    int lastVerse = 0;  // equal to firstVerse for one verse; 0 for the whole chapter

    bool operator==(const TReference& o) const {
        return book == o.book && chapter == o.chapter && firstVerse == o.firstVerse &&
               lastVerse == o.lastVerse;
    }
};

// Reads a reference (UTF-8): a book name or abbreviation known to the book
// table, a chapter number, and optionally ":" (or ",") with a verse or a
// range of verses joined by a hyphen or a dash. Blanks around the parts do
// not matter. False when the text is not shaped so or names no known book;
// the numbers are not checked against the book here.
bool ParseReference(std::string_view utf8, TReference& ref);

// Reads a list of references (UTF-8) separated by ";". In each, the verse
// part may name several verses and ranges of the chapter, separated by ","
// ("Ин 3:16,18", "Ин 3:1-3,16", "Рим 5:8, 6:23"); a reference without a book takes the book
// of the one before it ("Мф 5:3-12; 6:9-13"), the first needs one. Each
// verse or range named is one entry of `refs`, in the order written. False
// when any part of the text is not shaped so (`refs` is then left as it
// was); the numbers are not checked against the book here. `ownName`, when
// given, names the books as the text on show does (UTF-8): a book name the
// book table does not know is looked for among those.
bool ParseReferences(std::string_view utf8, std::vector<TReference>& refs,
                     const std::function<std::string(int book)>& ownName = {});

// The book that the text on show names `name` (UTF-8) by its own names
// (`ownName`, UTF-8; empty for a book it does not name), or 0. Letter case,
// diacritics in any script, blanks, dots and hyphens do not matter
// ("Ιωαννης" and "ΙΩΑΝΝΗΣ" are "Ἰωάννης"); the start of a name, of two
// letters or more, serves when it starts the name of one book only ("Jua"
// for "Juan", but "Ju" is none of "Juan", "Jueces", "Judas").
int BookFromOwnName(std::string_view name, const std::function<std::string(int book)>& ownName);

// What is wrong with `ref` in a book of `chapterCount` chapters whose
// chapter c holds verseCount(c) verses (a negative chapter count: the book
// could not be read): a message for the user (UTF-8), or an empty text when
// the reference is in range. The book is named `bookName` (UTF-8), else by
// the catalogue's name.
std::string ReferenceProblem(const TReference& ref, int chapterCount,
                             const std::function<int(int)>& verseCount, std::string_view bookName = {});

// A place as an OSIS reference names it: "Ps.23.1", "John.3.16-John.3.18",
// "Matt.5" (a whole chapter), "Gen.1-Gen.2". The range's end is its first
// verse for one verse, and verse 0 of a chapter for a whole chapter.
struct TOsisPlace {
    int book = 0; // catalogue number
    int chapter = 0;
    int verse = 0; // 0: the whole chapter
    int lastChapter = 0;
    int lastVerse = 0;

    bool operator==(const TOsisPlace& o) const {
        return book == o.book && chapter == o.chapter && verse == o.verse && lastChapter == o.lastChapter &&
               lastVerse == o.lastVerse;
    }
};

// Reads an OSIS reference: the book by its OSIS abbreviation (or another
// spelling the book table knows), the chapter and optionally the verse,
// joined by dots; a range "A-B" whose end lies in the same book, not before
// its start (its book may be left out: "Ps.23.1-23.6"). False for anything
// else: a link of another kind ("strong:G26"), an unknown book, a number
// of 0, a range that runs backwards.
bool ParseOsisReference(std::string_view osis, TOsisPlace& place);

} // namespace lumeria
