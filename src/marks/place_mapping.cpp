/*
 * Carries places from one verse numbering to another by asking the versification mappings verse by
 * verse. VersesIn does the walking; VersesInChapter filters its result, and PlaceIn folds it into
 * one range of one chapter. HistoryPlaceIn picks the target chapter with MapPlace first and
 * accepts PlaceIn's range only if it landed there. The functions share no state and leave their
 * arguments unchanged.
 */
#include "marks/place_mapping.h"

#include <algorithm>

namespace lumeria::marks {

std::string StoredVersification(const std::string& textVersification) {
    return IsValidVersificationName(textVersification) ? textVersification : std::string(kSynodal);
}

namespace {

// The last verse of `place` worth walking when no table bounds it.
int CappedLastVerse(const TPlace& place) {
    // Compares the difference, so exactly 200 verses pass whole: 1 to 200 differs by 199 and
    // stays, 1 to 201 differs by 200 and ends at 200.
    return place.LastVerse - place.FirstVerse >= kMaxChapterVerses ? place.FirstVerse + kMaxChapterVerses - 1
                                                                   : place.LastVerse;
}

} // namespace

TPlace ClampToChapter(const TPlace& place) {
    TPlace out = place;
    const int count = VersificationVerseCount(place.Versification, place.Book, place.Chapter);
    const int end = count > 0 ? count : kMaxChapterVerses;
    // Only the end moves, and it stops at the first verse: in a chapter of 6 verses, 3 to 50
    // becomes 3 to 6, and 9 to 50 becomes 9 alone.
    if (out.LastVerse > end)
        out.LastVerse = std::max(out.FirstVerse, end);
    return out;
}

std::vector<TVerseRef> VersesIn(const TPlace& place, std::string_view to) {
    std::vector<TVerseRef> verses;
    if (place.Versification == to) {
        for (int v = place.FirstVerse, last = CappedLastVerse(place); v <= last; ++v)
            verses.push_back({place.Book, place.Chapter, v});
        return verses;
    }
    // A verse beyond its numbering's table maps to none: the walk ends at
    // the chapter's last verse.
    const int count = VersificationVerseCount(place.Versification, place.Book, place.Chapter);
    const int lastMapped = count > 0 ? std::min(place.LastVerse, count) : CappedLastVerse(place);
    for (int v = place.FirstVerse; v <= lastMapped; ++v)
        for (const TVerseRef& ref : MapVerse(place.Versification, {place.Book, place.Chapter, v}, to))
            verses.push_back(ref);
    if (verses.empty()) {
        // None of its verses is counted there (a Psalm title), or the place
        // lies beyond its numbering's tables.
        const TVerseRef at = MapPlace(place.Versification, {place.Book, place.Chapter, place.FirstVerse}, to);
        if (at.verse >= 1)
            verses.push_back(at);
        else
            // Beyond the tables: the same numbers in the chapter its first
            // verse goes to.
            for (int v = place.FirstVerse, last = CappedLastVerse(place); v <= last; ++v)
                verses.push_back({at.book, at.chapter, v});
        return verses;
    }
    // Two verses may map to the same one, and std::unique drops only neighbouring repeats, so the
    // sort has to come first.
    std::sort(verses.begin(), verses.end());
    verses.erase(std::unique(verses.begin(), verses.end()), verses.end());
    return verses;
}

std::vector<int> VersesInChapter(const TPlace& place, std::string_view to, int book, int chapter) {
    std::vector<int> out;
    for (const TVerseRef& ref : VersesIn(place, to))
        if (ref.book == book && ref.chapter == chapter)
            out.push_back(ref.verse);
    return out;
}

TPlace PlaceIn(const TPlace& place, std::string_view to) {
    const std::string name(to);
    if (place.Versification == name || !IsValidVersificationName(name))
        return place;
    const std::vector<TVerseRef> verses = VersesIn(place, to);
    TPlace out = place;
    out.Versification = name;
    // Still empty only for a range that ends before it starts and lies beyond the tables; it keeps
    // its numbers under the new name.
    if (verses.empty())
        return out;
    const TVerseRef& first = verses.front();
    out.Book = first.book;
    out.Chapter = first.chapter;
    // The list is in order, so its front is the earliest verse. Verses 3:35, 3:36 and 4:1 give
    // 3:35 to 36; what falls in another chapter is dropped.
    out.FirstVerse = out.LastVerse = first.verse;
    for (const TVerseRef& ref : verses)
        if (ref.book == first.book && ref.chapter == first.chapter)
            out.LastVerse = std::max(out.LastVerse, ref.verse);
    return out;
}

THistoryPlace HistoryPlaceIn(const THistoryPlace& stored, std::string_view to) {
    const TPlace& from = stored.Place;
    if (from.Versification == to)
        return stored;
    const TVerseRef anchor{from.Book, from.Chapter,
                           from.FirstVerse >= 1 ? from.FirstVerse : std::max(stored.TopVerse, 1)};
    const TVerseRef at = MapPlace(from.Versification, anchor, to);
    THistoryPlace place;
    place.Place.Book = at.book;
    place.Place.Chapter = at.chapter;
    place.Place.Versification = std::string(to);
    if (from.FirstVerse >= 1) {
        const TPlace selection = PlaceIn(from, to);
        // PlaceIn goes by the earliest verse found and MapPlace by the anchor, so the chapters can
        // differ; verse numbers of another chapter would select the wrong text here.
        if (selection.Book == at.book && selection.Chapter == at.chapter) {
            place.Place.FirstVerse = selection.FirstVerse;
            place.Place.LastVerse = selection.LastVerse;
        }
    }
    if (stored.TopVerse >= 1) {
        const TVerseRef top = MapPlace(from.Versification, {from.Book, from.Chapter, stored.TopVerse}, to);
        if (top.book == at.book && top.chapter == at.chapter)
            place.TopVerse = top.verse;
    }
    return place;
}

} // namespace lumeria::marks
