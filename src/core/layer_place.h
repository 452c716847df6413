// What the reading window needs of a text's layer beyond its marks: the place
// a note's reference names, and where a mark's byte offset falls in the
// verse's text once decoded.
#pragma once

#include "core/text_encoding.h"

#include <cstdint>
#include <string_view>

namespace lumeria {

// A place a note links to, in the numbering of the text the note belongs
// to: a catalogue book, a chapter and verses `firstVerse`..`lastVerse` of
// it; `firstVerse` 0 for the whole chapter.
struct TLinkPlace {
    int book = 0;
    int chapter = 0;
    int firstVerse = 0;
    int lastVerse = 0;

    bool operator==(const TLinkPlace& o) const {
        return book == o.book && chapter == o.chapter && firstVerse == o.firstVerse &&
               lastVerse == o.lastVerse;
    }
};

// The place an OSIS reference names: "Ps.23.1", "John.3.16-John.3.18",
// "Matt.5", with or without a work before a colon ("Bible.KJV:Gen.1.1") or
// a part of the verse after "!" ("Gen.1.1!a"). A range that runs into
// another chapter keeps the verses of its first chapter from its first
// verse on (`lastVerse` 0: to the chapter's end); a range that ends before
// it starts is its first verse. False for anything else (an unknown book, a
// chapter or verse that is no number from 1).
bool ParseLinkPlace(std::string_view osis, TLinkPlace& out);

// How many UTF-16 units the first `bytes` bytes of `line` (in `encoding`)
// decode to: where a layer mark's byte offset falls in the decoded verse. A
// byte inside a UTF-8 sequence counts as the sequence's start; an offset
// past the line is the line's whole length.
std::uint32_t DecodedOffset(std::string_view line, ETextEncoding encoding, std::uint32_t bytes);

} // namespace lumeria
