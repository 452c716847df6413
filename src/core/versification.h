// Verse numbering systems ("versifications") and the mapping of a verse from
// one to another: Synodal Psalm 22:1 (the title and the first line) is
// Psalm 23:1 in the KJV numbering, Synodal Romans 14:24 is KJV Romans 16:25.
// The systems and their mappings are libsword's, named as it names them
// ("Synodal", "KJV", "KJVA", "Vulg", ...). A build without libsword knows no
// mapping: every system maps a verse to the same numbers.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lumeria {

// A verse of the catalogue: book 1..66 in the catalogue's order.
struct TVerseRef {
    int book = 0;
    int chapter = 0;
    int verse = 0;

    bool operator==(const TVerseRef& o) const {
        return book == o.book && chapter == o.chapter && verse == o.verse;
    }
    bool operator!=(const TVerseRef& o) const { return !(*this == o); }
    bool operator<(const TVerseRef& o) const {
        if (book != o.book)
            return book < o.book;
        return chapter != o.chapter ? chapter < o.chapter : verse < o.verse;
    }
};

// The numbering the main Russian text uses.
inline constexpr std::string_view kSynodalVersification = "Synodal";

// True when this build maps verses between systems (built with libsword).
bool VersificationMappingAvailable();

// The names of the systems this build knows, sorted; empty without libsword.
std::vector<std::string> KnownVersifications();

// Whether `name` is one of KnownVersifications() (exact spelling).
bool IsKnownVersification(std::string_view name);

// The spelling of a known system that matches `name` without regard to
// letter case ("kjv" gives "KJV"); empty when none does.
std::string CanonicalVersification(std::string_view name);

// The number of verses chapter `chapter` of catalogue book `book` has in
// system `system`; 0 when the system lacks the book or chapter, or is
// unknown, or the build has no libsword.
int VersificationVerseCount(std::string_view system, int book, int chapter);

// The number of chapters catalogue book `book` has in `system`; 0 as above.
int VersificationChapterCount(std::string_view system, int book);

// The verses of system `to` that hold verse `ref` of system `from`, in order:
// usually one, two where `to` splits the verse, none where `to` has no such
// verse (a Psalm title that `to` does not count). A verse outside `from` maps
// to none. Equal names, an unknown system, or a build without libsword map a
// verse to itself.
std::vector<TVerseRef> MapVerse(std::string_view from, const TVerseRef& ref, std::string_view to);

// Where a reader at verse `ref` of a text numbered `from` is in a text
// numbered `to`: the first verse that holds it; for a verse `to` lacks (a
// Psalm title), the first verse that holds one of the verses after it in its
// chapter; failing those (a verse outside `from`'s tables), verse 0 of the
// chapter that verse 1 of the chapter goes to, else of the same book and
// chapter. Verse 0 of `ref` (no verse) is taken for verse 1.
TVerseRef MapPlace(std::string_view from, const TVerseRef& ref, std::string_view to);

// One chapter of a text in the numbering `from`, aligned row by row with a
// text in the numbering `to`: row i (0-based) holds the verses of `to` shown
// beside verse i + 1 of the chapter. Every verse of `to` appears at most once,
// in the first row that maps to it; a verse of `to` that no verse of the
// chapter maps to, but that maps back into the chapter (a Psalm title the
// chapter's numbering does not count), joins the row it maps back to, or the
// first row when it maps back to the chapter's heading. `verseCount` is the
// number of verses the chapter has in the text shown (the text may hold fewer
// or more than its numbering's table says); `toVerses`, when given, tells how
// many verses a chapter of the text in `to` holds (else `to`'s table does).
// A verse of the chapter beyond its numbering's table gets an empty row; in
// a build without libsword, or between equal systems, the verses of `to`
// beyond the chapter's last join its last row.
using TVerseCounter = std::function<int(int book, int chapter)>;
std::vector<std::vector<TVerseRef>> AlignChapter(std::string_view from, int book, int chapter, int verseCount,
                                                 std::string_view to, const TVerseCounter& toVerses = {});

// The known system whose verse counts best fit a text that states none:
// `verseCounts[b - 1][c - 1]` is the number of verses chapter c of catalogue
// book b holds (a book the text lacks is empty). The system that agrees on
// the most chapters wins; on a tie the Synodal, then the KJV, then the first
// by name. The Synodal Psalter counts the titles and numbers the Psalms after
// the Greek, so from Psalm 9 on it parts from the Western systems. Empty when
// no system agrees on any chapter, or without libsword.
std::string GuessVersification(const std::vector<std::vector<int>>& verseCounts);

} // namespace lumeria
