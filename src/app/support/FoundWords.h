// The words a search found, as the search window's results and the reading
// window's verses mark them.
#pragma once

#include <QColor>
#include <QHash>

#include <vector>

class QPalette;

namespace lumeria::app {

// A found word of a verse: where it starts in the verse's decoded text and
// how long it is (UTF-16 units, as QString counts).
struct TFoundWord {
    int start = 0;
    int length = 0;
    bool operator==(const TFoundWord& o) const { return start == o.start && length == o.length; }
};
using TFoundWords = std::vector<TFoundWord>;
// The found words of a chapter's verses, by row (verse - 1).
using TChapterFoundWords = QHash<int, TFoundWords>;

// The background of a found word under `palette`: a yellow as light or as
// dark as the palette's base, so the palette's text stays readable on it.
QColor FoundWordColor(const QPalette& palette);

} // namespace lumeria::app
