/*
 * Keeps two lists whose nearest places face each other: the last of Back and the first of Forward
 * are one step away. A new jump adds to Back and clears Forward, while a step takes a place from
 * one list and puts the current one on the other. Each change ends in Trim, which cuts both lists
 * at their far ends.
 */
#include "marks/history.h"

#include <utility>

namespace lumeria::marks {

void THistoryList::Jumped(const THistoryPlace& from) {
    // A repeat of the nearest place is not added, but Forward is cleared all the same.
    if (FState.Back.empty() || !(FState.Back.back() == from))
        FState.Back.push_back(from);
    FState.Forward.clear();
    Trim();
}

bool THistoryList::JumpedTo(const THistoryPlace& from, const THistoryPlace& to) {
    if (from.Place.Book < 1)
        return false;
    if (to.Place.Book == from.Place.Book && to.Place.Chapter == from.Place.Chapter &&
        to.Place.FirstVerse == from.Place.FirstVerse && to.Place.LastVerse == from.Place.LastVerse)
        return false;
    Jumped(from);
    return true;
}

THistoryPlace THistoryList::GoBack(const THistoryPlace& current) {
    THistoryPlace to = FState.Back.back();
    FState.Back.pop_back();
    FState.Forward.insert(FState.Forward.begin(), current);
    Trim();
    return to;
}

THistoryPlace THistoryList::GoForward(const THistoryPlace& current) {
    THistoryPlace to = FState.Forward.front();
    FState.Forward.erase(FState.Forward.begin());
    FState.Back.push_back(current);
    Trim();
    return to;
}

void THistoryList::Restore(THistory state) {
    FState = std::move(state);
    Trim();
}

void THistoryList::Trim() {
    const std::size_t limit = TMarksStore::kHistoryLimit;
    if (FState.Back.size() > limit)
        FState.Back.erase(FState.Back.begin(),
                          FState.Back.begin() + static_cast<std::ptrdiff_t>(FState.Back.size() - limit));
    if (FState.Forward.size() > limit)
        FState.Forward.resize(limit);
}

} // namespace lumeria::marks
