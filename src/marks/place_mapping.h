// A stored place shown in a text of another numbering: a bookmark made on
// Synodal Psalm 22:1 is on Psalm 23:1 of a text in the KJV numbering, and
// one made there is on Psalm 22:1 again under the Synodal text. Places keep
// the numbering they were made in; these give where a text numbered `to`
// has them, through the versification mappings of the core.
#pragma once

#include "core/versification.h"
#include "marks/marks_store.h"

#include <string>
#include <string_view>
#include <vector>

namespace lumeria::marks {

// The most verses a place of one chapter is taken to span where no
// numbering's table knows the chapter: above the longest chapter of any
// numbering (176 verses, Psalm 119), for texts whose chapters run past their
// numbering's tables.
inline constexpr int kMaxChapterVerses = 200;

// `place` with its range ending where its chapter does: at the last verse
// its numbering's table gives the chapter, or kMaxChapterVerses where no
// table knows it. A range that starts beyond that end keeps its first verse
// alone. A place read from a file asks for no more work than its chapter.
TPlace ClampToChapter(const TPlace& place);

// The versification a place made in a text numbered `textVersification`
// is stored with: that one, or the Synodal one when the text states none
// the store can keep.
std::string StoredVersification(const std::string& textVersification);

// The verses of a text numbered `to` that hold the verses of `place`, in
// Bible order, each once. A place none of whose verses `to` counts (a Psalm
// title the KJV has no verse for) is held by the verse a reader there would
// be taken to (MapPlace: the next verse of its chapter that `to` has); a
// place beyond its own numbering's tables keeps its verse numbers, in the
// chapter its first verse would go to. In the place's own numbering, its own
// verses. However wide a stored range, no more than its chapter's verses
// (kMaxChapterVerses where no table knows it) are walked.
std::vector<TVerseRef> VersesIn(const TPlace& place, std::string_view to);

// The verses of chapter `chapter` of `book` of a text numbered `to` that
// hold a verse of `place` (VersesIn), in order.
std::vector<int> VersesInChapter(const TPlace& place, std::string_view to, int book, int chapter);

// `place` as a text numbered `to` numbers it, as one place of one chapter:
// the chapter of the first verse that holds it there, from that verse to
// the last one of that chapter that holds a verse of the place. Its
// Versification is `to` (unless `to` is no name the store can keep: then
// the place is returned as it is).
TPlace PlaceIn(const TPlace& place, std::string_view to);

// A place of the history as a text numbered `to` shows it: the chapter
// where `to` has the first selected verse (the top verse when none is
// selected; MapPlace), the selection there as PlaceIn gives it and the top
// verse mapped, each kept only when it falls in that chapter. Every place
// carried from one numbering to another (a step back or forward, a change
// of the main text) goes through here. A place already in `to` is returned
// as it is.
THistoryPlace HistoryPlaceIn(const THistoryPlace& place, std::string_view to);

} // namespace lumeria::marks
