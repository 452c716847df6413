// The bookmark commands of the reading window (Ctrl+D, and Ctrl+Shift+D
// asking for a note and labels first): a bookmark for each run of selected
// verses, or for the current verse when none is selected.
#pragma once

class QWidget;

namespace lumeria::app {

class TReadingSession;
class TVerseList;

class TBookmarkAdd {
public:
    // Marks what `list` shows of the chapter `session` has on show; the
    // note's dialog opens over `parent`.
    TBookmarkAdd(TReadingSession& session, const TVerseList& list, QWidget* parent);

    // Adds the bookmarks, in the numbering places are stored in while the
    // main text is on show; `ask` asks for a note and labels first, and a
    // cancelled dialog adds none. Nothing without verses on show; a failure
    // of the marks database passes on to the caller.
    void Add(bool ask) const;

private:
    TReadingSession& FSession;
    const TVerseList& FList;
    QWidget* FParent;
};

} // namespace lumeria::app
