/*
 * Records a list view's scroll position, current row and selection, and later puts them back by
 * row number. The row count taken with them is the only test of whether the place still fits: the
 * items themselves are not compared. Restoring goes from current item to selection to scrolling,
 * because a new current item can make the view scroll by itself.
 */
#include "widgets/ListPlace.h"

#include <QItemSelectionModel>
#include <QListView>
#include <QScrollBar>

namespace lumeria::app {

TListPlace ListPlaceOf(const QListView& list) {
    TListPlace place;
    const QAbstractItemModel* model = list.model();
    place.Count = model ? model->rowCount() : 0;
    const QModelIndex top = list.indexAt(QPoint(0, 0));
    if (top.isValid()) {
        place.TopRow = top.row();
        // Negative when the item is partly scrolled past: -7 means its first 7 pixels are out of
        // sight.
        place.TopOffset = list.visualRect(top).top();
    }
    place.CurrentRow = list.currentIndex().isValid() ? list.currentIndex().row() : -1;
    if (list.selectionModel())
        place.Selection = list.selectionModel()->selection();
    return place;
}

void RestoreListPlace(QListView& list, const TListPlace& place) {
    QAbstractItemModel* model = list.model();
    if (!model || model->rowCount() != place.Count || place.Count == 0)
        return;
    // The selection's indexes are of the model as it was; its rows are what
    // counts.
    QItemSelection selection;
    for (const QItemSelectionRange& range : place.Selection)
        if (range.top() >= 0 && range.bottom() < place.Count)
            selection.select(model->index(range.top(), 0), model->index(range.bottom(), 0));
    // NoUpdate moves the current item without touching the selection, which the next call replaces
    // as a whole.
    if (place.CurrentRow >= 0 && place.CurrentRow < place.Count)
        list.selectionModel()->setCurrentIndex(model->index(place.CurrentRow, 0),
                                               QItemSelectionModel::NoUpdate);
    list.selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    if (place.TopRow < 0 || place.TopRow >= place.Count)
        return;
    list.scrollTo(model->index(place.TopRow, 0), QAbstractItemView::PositionAtTop);
    // The top item as far past the top as it was (the list scrolls by pixels).
    if (place.TopOffset < 0 && list.verticalScrollMode() == QAbstractItemView::ScrollPerPixel) {
        // PositionAtTop shows the whole item; taking away an offset of -7 scrolls 7 pixels
        // further.
        QScrollBar* bar = list.verticalScrollBar();
        bar->setValue(bar->value() - place.TopOffset);
    }
}

} // namespace lumeria::app
