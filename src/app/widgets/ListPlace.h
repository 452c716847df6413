// The reader's place in a list view: the item at the top of the view (and how
// far it is scrolled past), the current item and the selected ones. Kept
// across anything that fills the list anew with the same items.
#pragma once

#include <QItemSelection>

class QListView;

namespace lumeria::app {

struct TListPlace {
    int Count = 0;     // the items the list held
    int TopRow = -1;   // the item at the top of the view; -1: none
    int TopOffset = 0; // its top, in the viewport (0 or above it)
    int CurrentRow = -1;
    QItemSelection Selection;
};

TListPlace ListPlaceOf(const QListView& list);
// Puts the list back at `place` when it holds as many items as it did;
// otherwise leaves it as it is.
void RestoreListPlace(QListView& list, const TListPlace& place);

} // namespace lumeria::app
