// The reading window's marks: bookmarks added from the verse list, the marks
// beside the verses, the bookmarks window, the history of jumps, the text
// size.
#include "core/bible.h"
#include "core/errors.h"
#include "dialogs/BookmarkDialog.h"
#include "import/library.h"
#include "marks/marks_exchange.h"
#include "marks/place_mapping.h"
#include "session/MarksController.h"
#include "session/TextSize.h"
#include "support/Cp1251Text.h"
#include "support/Guard.h"
#include "widgets/VerseList.h"
#include "windows/BookmarksWindow.h"
#include "windows/Lumeria.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTreeView>

#include <algorithm>
#include <optional>

namespace lumeria::app {

namespace marks = lumeria::marks;

namespace {

// The mouse's back and forward buttons, over the window and its verse list.
class TBackForwardButtons : public QObject {
public:
    // The window is also the QObject parent, so it owns the filter and FWindow stays valid for the
    // filter's lifetime.
    explicit TBackForwardButtons(TfLumeria* window) : QObject(window), FWindow(window) {}

protected:
    // The event type is tested before the cast, because other events reaching this filter are not
    // QMouseEvent objects. Presses of other buttons go on to the default handling, so selecting
    // verses still works.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) {
            const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
            if (button == Qt::BackButton || button == Qt::ForwardButton) {
                // Going back or forward can open a book, which throws when it cannot be read; the
                // failure is caught here because an exception must not pass through Qt's event
                // dispatch.
                Guarded([&] {
                    if (button == Qt::BackButton)
                        FWindow->GoBack();
                    else
                        FWindow->GoForward();
                });
                // The press ends here even when the history has nowhere to go. Passed on, it could
                // travel from the viewport up to the window, where the same filter would jump a
                // second time.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TfLumeria* FWindow;
};

} // namespace

// Needs ListBox to exist already, since its viewport and selection are wired up here.
void TfLumeria::CreateMarks() {
    FTextSize = new lumeria::app::TTextSize(this, ListBox->viewport());
    FTextSize->AddWidget(ListBox);
    // Code that changes the marks, such as AddBookmark, does not redraw them itself; the verse
    // list follows this signal instead.
    connect(Marks(), &lumeria::app::TMarksController::Changed, this,
            [this] { Guarded([&] { UpdateMarks(); }); });
    // The action sits in no menu, so addAction on the window is what makes its shortcut work. The
    // body is captured by value because it runs long after this helper has gone out of scope.
    const auto command = [this](QKeySequence keys, auto body) {
        auto* a = new QAction(this);
        a->setShortcut(keys);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, [body] { Guarded(body); });
        addAction(a);
        return a;
    };
    command(QKeySequence(Qt::CTRL | Qt::Key_D), [this] { AddBookmark(false); });
    command(QKeySequence(Qt::CTRL | Qt::Key_B), [this] { OpenBookmarks(); });
    command(QKeySequence(Qt::ALT | Qt::Key_Left), [this] { GoBack(); });
    command(QKeySequence(Qt::ALT | Qt::Key_Right), [this] { GoForward(); });
    // One filter serves both objects: a click over the verses is delivered to the list's viewport
    // first, not to the window.
    auto* buttons = new TBackForwardButtons(this);
    installEventFilter(buttons);
    ListBox->viewport()->installEventFilter(buttons);
    ListBox->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListBox, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { Guarded([&] { ShowVerseMenu(pos); }); });
}

// Store() is called for its effect of opening the database. It has to come first, because
// UpdateMarks shows no marks while the database is closed.
void TfLumeria::OpenMarks() {
    Marks()->Store();
    UpdateMarks();
}

void TfLumeria::ShowVerseMenu(const QPoint& pos) {
    // A click on a verse outside the selection selects that verse.
    const QModelIndex index = ListBox->indexAt(pos);
    // A click inside the selection leaves it alone, so a passage of several verses can be
    // bookmarked from the menu.
    if (index.isValid() && !ListBox->selectionModel()->isRowSelected(index.row(), QModelIndex())) {
        ListBox->setCurrentIndex(index);
        ListBox->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    }
    QMenu menu(this);
    QAction* add = menu.addAction(QStringLiteral("Добавить закладку…"));
    add->setEnabled(ListBox->Count() > 0);
    QAction* list = menu.addAction(QStringLiteral("Закладки…"));
    // The position comes in viewport coordinates, as Qt gives it for scroll areas. exec() returns
    // null when the menu is dismissed, which matches neither action.
    QAction* chosen = menu.exec(ListBox->viewport()->mapToGlobal(pos));
    if (chosen == add)
        AddBookmark(true);
    else if (chosen == list)
        OpenBookmarks();
}

// Turns the selected rows into places, one for each run of verses, and stores each with the same
// note and labels. With `ask` false both stay empty and no dialog appears. Throws when there is no
// verse to mark, so callers run it under Guarded.
void TfLumeria::AddBookmark(bool ask) {
    if (CurBook() < 1 || ListBox->Count() == 0)
        return;
    std::vector<int> rows = ListBox->SelectedRows();
    if (rows.empty() && ListBox->currentIndex().isValid())
        rows.push_back(ListBox->currentIndex().row());
    if (rows.empty())
        throw lumeria::Exception("Выделите стихи, чтобы добавить закладку");
    // One bookmark per run of adjacent verses.
    std::vector<marks::TPlace> places;
    // Rows count from 0 and verses from 1, so a run's LastVerse equals the row that would continue
    // it. Rows 2, 3, 4, 7 give verses 3-5 and 8: row 3 meets LastVerse 3, row 4 meets 4, but row 7
    // does not meet 5. This relies on the rows being in ascending order.
    for (int row : rows) {
        if (!places.empty() && places.back().LastVerse == row) {
            places.back().LastVerse = row + 1;
            continue;
        }
        marks::TPlace p;
        p.Book = CurBook();
        p.Chapter = CurChapter();
        p.FirstVerse = p.LastVerse = row + 1;
        // Verse numbers mean something only within a numbering, so its name is kept with the place
        // for later conversion.
        p.Versification = MarksVersification();
        places.push_back(p);
    }
    QString note;
    QStringList labels;
    if (ask) {
        QStringList refs;
        for (const marks::TPlace& p : places)
            refs << MarkPlaceText(p);
        const QStringList known = lumeria::app::ToQ(Marks()->Store().Labels());
        // Cancelling returns before anything has been added.
        if (!lumeria::app::AskNote(this, refs.join(QStringLiteral("; ")), known, note, labels))
            return;
    }
    for (const marks::TPlace& p : places)
        Marks()->Add(p, note, labels);
}

void TfLumeria::UpdateBookmarksNumbering() {
    // Places as the main text on show numbers and names them; the list is
    // put in its order again when the main text's numbering changed.
    if (FBookmarksWindow == nullptr || FBookmarksWindow->PlaceShown().Numbering == MarksVersification())
        return;
    lumeria::app::TPlaceShown shown;
    shown.Numbering = MarksVersification();
    // The callbacks ask for the numbering when they are called, while shown.Numbering is the value
    // compared above to tell whether the window is out of date.
    shown.Place = [this](const marks::TPlace& place) { return marks::PlaceIn(place, MarksVersification()); };
    shown.Text = [this](const marks::TPlace& place) { return MarkPlaceText(place); };
    shown.BookName = [this](int book) { return MainBookName(book); };
    // The list read again is the window's own business: a failure of the
    // database there is shown, and never undoes the change of text that
    // led here.
    Guarded([&] { FBookmarksWindow->SetPlaceShown(std::move(shown)); });
}

void TfLumeria::UpdateMarks() {
    UpdateBookmarksNumbering();
    // Without an open database the marks are cleared rather than the database opened, so showing a
    // chapter early does not force it open.
    if (!Marks() || !Marks()->IsOpen() || CurBook() < 1) {
        ListBox->SetMarks({});
        return;
    }
    QHash<int, QString> shown;
    const int count = ListBox->Count();
    const std::string numbering = MarksVersification();
    for (const marks::TBookmark& b : Marks()->ChapterMarks(CurBook(), CurChapter(), numbering)) {
        // A place made under another numbering marks the verses that hold
        // it in this one (a Psalm title this numbering lacks: the verse
        // after it).
        const std::vector<int> verses = marks::VersesInChapter(b.Place, numbering, CurBook(), CurChapter());
        if (verses.empty())
            continue;
        QString text = MarkPlaceText(b.Place);
        if (!b.Labels.empty())
            text += QStringLiteral(" [") + lumeria::app::ToQ(marks::JoinLabels(b.Labels)) + QLatin1Char(']');
        if (!b.Note.empty())
            text += QLatin1Char('\n') + lumeria::app::ToQ(b.Note);
        for (int v : verses) {
            // A converted verse may lie beyond the rows on show; it is skipped, as it has no row
            // to carry the mark.
            if (v < 1 || v > count)
                continue;
            // Keyed by row: verse 5 goes to row 4. Several bookmarks on one verse share its text,
            // separated by a blank line.
            QString& at = shown[v - 1];
            at += (at.isEmpty() ? QString() : QStringLiteral("\n\n")) + text;
        }
    }
    ListBox->SetMarks(std::move(shown));
}

void TfLumeria::OpenBookmarks() {
    if (FBookmarksWindow == nullptr) {
        // Opened before the window is made: if this throws, FBookmarksWindow stays null and the
        // next call tries again.
        Marks()->Store();
        FBookmarksWindow = new lumeria::app::TBookmarksWindow(
            *Marks(), [this](const marks::TPlace& place) { return VersesOf(place); },
            [this](int book, int chapter, int first, int last) { ShowVerses(book, chapter, first, last); },
            this);
    }
    UpdateBookmarksNumbering();
    FBookmarksWindow->show();
    FBookmarksWindow->raise();
    FBookmarksWindow->activateWindow();
    FBookmarksWindow->List->setFocus();
}

// The selection is reduced to its outer bounds: rows 1 and 4 alone give verses 2 to 5. TopVerse is
// 0 when no verse lies at the top of the view.
marks::THistoryPlace TfLumeria::HerePlace() const {
    marks::THistoryPlace here;
    here.Place.Versification = MarksVersification();
    here.Place.Book = CurBook();
    here.Place.Chapter = CurChapter();
    const std::vector<int> rows = ListBox->SelectedRows();
    if (!rows.empty()) {
        here.Place.FirstVerse = rows.front() + 1;
        here.Place.LastVerse = rows.back() + 1;
    }
    const QModelIndex top = ListBox->indexAt(QPoint(0, 0));
    here.TopVerse = top.isValid() ? top.row() + 1 : 0;
    return here;
}

// `before` must be taken before the move, since HerePlace() here reads the place arrived at.
void TfLumeria::Jumped(const marks::THistoryPlace& before) {
    FSession->Jumped(before, HerePlace());
}

void TfLumeria::GoBack() {
    // The place being left is handed to the session along with the request; an empty result leaves
    // the view as it is.
    if (const std::optional<marks::THistoryPlace> place = FSession->GoBack(HerePlace()))
        ShowPlace(*place);
}

void TfLumeria::GoForward() {
    if (const std::optional<marks::THistoryPlace> place = FSession->GoForward(HerePlace()))
        ShowPlace(*place);
}

void TfLumeria::ShowPlace(const marks::THistoryPlace& stored, bool toFront) {
    // A place recorded under a main text of another numbering is shown
    // where this one has it.
    const marks::THistoryPlace place = marks::HistoryPlaceIn(stored, MarksVersification());
    ShowVersesNow(place.Place.Book, place.Place.Chapter, place.Place.FirstVerse, place.Place.LastVerse,
                  toFront);
    // If another chapter ended up on show, the stored top verse does not belong to it, so the
    // scroll is left out.
    if (CurBook() != place.Place.Book || CurChapter() != place.Place.Chapter)
        return;
    // Scrolling comes last so that it settles the final position. A TopVerse of 0 means none was
    // recorded, and one past the chapter's end is ignored.
    if (place.TopVerse >= 1 && place.TopVerse <= ListBox->Count())
        ListBox->scrollTo(ListBox->model()->index(place.TopVerse - 1, 0), QAbstractItemView::PositionAtTop);
}

QString TfLumeria::MarkPlaceText(const marks::TPlace& place) const {
    const std::string numbering = MarksVersification();
    const marks::TPlace shown = marks::PlaceIn(place, numbering);
    // This reference contains the main text's book name in Windows-1251, hence the conversion; the
    // stored reference below is built without that name.
    QString text = lumeria::app::FromCp1251(marks::PlaceReference(shown, MainBookName(shown.Book)));
    // The numberings' names are compared, not the references, so the addition appears even when
    // both references have the same numbers.
    if (place.Versification != numbering)
        text += QStringLiteral(" (") + lumeria::app::ToQ(marks::PlaceReference(place)) +
                QStringLiteral(", ") + lumeria::app::ToQ(place.Versification) + QLatin1Char(')');
    return text;
}

} // namespace lumeria::app
