// The copy command of the reading window: the verses selected, with their
// references, on the clipboard; with texts beside the main one, each verse
// with the verses beside it, each text's line naming it.
#pragma once

namespace lumeria::app {

class TParallelColumns;
class TReadingSession;
class TVerseList;

class TVerseCopy {
public:
    // Copies from `list`, which shows the chapter `session` has on show
    // with the columns `columns` built.
    TVerseCopy(const TReadingSession& session, const TVerseList& list, const TParallelColumns& columns);

    // Places the selected verses on the clipboard. With none selected: the
    // current verse when `orCurrent` (the copy keys and the menu), otherwise
    // nothing, and the clipboard keeps what it holds (the toolbar's button).
    void Copy(bool orCurrent = false) const;

private:
    const TReadingSession& FSession;
    const TVerseList& FList;
    const TParallelColumns& FColumns;
};

} // namespace lumeria::app
