/*
 * Turns the list's selection into bookmarks: the rows are gathered, adjacent ones are merged into
 * places, a note and labels are asked for if wanted, and each place is then added with that same
 * note and labels.
 */
#include "commands/BookmarkAdd.h"

#include "core/errors.h"
#include "dialogs/BookmarkDialog.h"
#include "marks/marks_store.h"
#include "session/MarksController.h"
#include "session/ReadingSession.h"
#include "widgets/VerseList.h"

#include <QStringList>

#include <vector>

namespace lumeria::app {

TBookmarkAdd::TBookmarkAdd(TReadingSession& session, const TVerseList& list, QWidget* parent)
    : FSession(session), FList(list), FParent(parent) {}

void TBookmarkAdd::Add(bool ask) const {
    if (FSession.CurBook() < 1 || FList.Count() == 0)
        return;
    std::vector<int> rows = FList.SelectedRows();
    // With nothing selected, the row holding the keyboard focus stands in.
    if (rows.empty() && FList.currentIndex().isValid())
        rows.push_back(FList.currentIndex().row());
    if (rows.empty())
        throw lumeria::Exception("Выделите стихи, чтобы добавить закладку");
    // One bookmark per run of adjacent verses.
    std::vector<marks::TPlace> places;
    // Merging relies on ascending rows. Rows count from 0 and verses from 1, so LastVerse == row
    // means the next verse: rows 2, 3, 5 give verses 3 to 4 and verse 6.
    for (int row : rows) {
        if (!places.empty() && places.back().LastVerse == row) {
            places.back().LastVerse = row + 1;
            continue;
        }
        marks::TPlace p;
        p.Book = FSession.CurBook();
        p.Chapter = FSession.CurChapter();
        p.FirstVerse = p.LastVerse = row + 1;
        p.Versification = FSession.MarksVersification();
        places.push_back(p);
    }
    QString note;
    QStringList labels;
    TMarksController& marks = *FSession.Marks();
    if (ask) {
        QStringList refs;
        for (const marks::TPlace& p : places)
            refs << FSession.MarkPlaceText(p);
        const QStringList known = ToQ(marks.Store().Labels());
        // Cancelling returns before the first Add, so nothing is stored.
        if (!AskNote(FParent, refs.join(QStringLiteral("; ")), known, note, labels))
            return;
    }
    for (const marks::TPlace& p : places)
        marks.Add(p, note, labels);
}

} // namespace lumeria::app
