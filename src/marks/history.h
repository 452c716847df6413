// The way back and forward through the places the reader jumped from.
#pragma once

#include "marks/marks_store.h"

namespace lumeria::marks {

class THistoryList {
public:
    // A jump left `from`: it becomes the place to go back to, and the way
    // forward is forgotten. The oldest places go beyond kHistoryLimit.
    void Jumped(const THistoryPlace& from);
    // A jump (a command, a search result, a bookmark) went from `from` to
    // `to`: kept as Jumped(from) when it showed another place, another
    // chapter or other verses selected of the same one; nothing is kept when
    // nothing was on show before. Returns whether it was kept.
    bool JumpedTo(const THistoryPlace& from, const THistoryPlace& to);
    bool CanGoBack() const { return !FState.Back.empty(); }
    bool CanGoForward() const { return !FState.Forward.empty(); }
    // The place to go back (forward) to from `current`, which becomes the
    // nearest place the other way. Only when CanGoBack (CanGoForward).
    THistoryPlace GoBack(const THistoryPlace& current);
    THistoryPlace GoForward(const THistoryPlace& current);

    const THistory& State() const { return FState; }
    void Restore(THistory state);

private:
    void Trim();
    THistory FState;
};

} // namespace lumeria::marks
