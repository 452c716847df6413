// The reading window's marks: bookmarks added from the verse list, the marks
// beside the verses, the bookmarks window, the history of jumps, the text
// size.
#include "core/bible.h"
#include "core/errors.h"
#include "dialogs/BookmarkDialog.h"
#include "import/library.h"
#include "import/regular_file.h"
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

namespace lumeria::app {

namespace marks = lumeria::marks;

namespace {

// The mouse's back and forward buttons, over the window and its verse list.
class TBackForwardButtons : public QObject {
public:
    explicit TBackForwardButtons(TfLumeria* window) : QObject(window), FWindow(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) {
            const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
            if (button == Qt::BackButton || button == Qt::ForwardButton) {
                Guarded([&] {
                    if (button == Qt::BackButton)
                        FWindow->GoBack();
                    else
                        FWindow->GoForward();
                });
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TfLumeria* FWindow;
};

} // namespace

void TfLumeria::CreateMarks() {
    FMarks = new lumeria::app::TMarksController(this);
    FTextSize = new lumeria::app::TTextSize(this, ListBox->viewport());
    FTextSize->AddWidget(ListBox);
    connect(FMarks, &lumeria::app::TMarksController::Changed, this,
            [this] { Guarded([&] { UpdateMarks(); }); });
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
    auto* buttons = new TBackForwardButtons(this);
    installEventFilter(buttons);
    ListBox->viewport()->installEventFilter(buttons);
    ListBox->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListBox, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { Guarded([&] { ShowVerseMenu(pos); }); });
}

void TfLumeria::OpenMarks() {
    FMarks->Store();
    UpdateMarks();
}

void TfLumeria::ShowVerseMenu(const QPoint& pos) {
    // A click on a verse outside the selection selects that verse.
    const QModelIndex index = ListBox->indexAt(pos);
    if (index.isValid() && !ListBox->selectionModel()->isRowSelected(index.row(), QModelIndex())) {
        ListBox->setCurrentIndex(index);
        ListBox->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    }
    QMenu menu(this);
    QAction* add = menu.addAction(QStringLiteral("Добавить закладку…"));
    add->setEnabled(ListBox->Count() > 0);
    QAction* list = menu.addAction(QStringLiteral("Закладки…"));
    QAction* chosen = menu.exec(ListBox->viewport()->mapToGlobal(pos));
    if (chosen == add)
        AddBookmark(true);
    else if (chosen == list)
        OpenBookmarks();
}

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
    for (int row : rows) {
        if (!places.empty() && places.back().LastVerse == row) {
            places.back().LastVerse = row + 1;
            continue;
        }
        marks::TPlace p;
        p.Book = CurBook();
        p.Chapter = CurChapter();
        p.FirstVerse = p.LastVerse = row + 1;
        p.Versification = MarksVersification();
        places.push_back(p);
    }
    QString note;
    QStringList labels;
    if (ask) {
        QStringList refs;
        for (const marks::TPlace& p : places)
            refs << MarkPlaceText(p);
        const QStringList known = lumeria::app::ToQ(FMarks->Store().Labels());
        if (!lumeria::app::AskNote(this, refs.join(QStringLiteral("; ")), known, note, labels))
            return;
    }
    for (const marks::TPlace& p : places)
        FMarks->Add(p, note, labels);
}

void TfLumeria::UpdateBookmarksNumbering() {
    // Places as the main text on show numbers and names them; the list is
    // put in its order again when the main text's numbering changed.
    if (FBookmarksWindow == nullptr || FBookmarksWindow->PlaceShown().Numbering == MarksVersification())
        return;
    lumeria::app::TPlaceShown shown;
    shown.Numbering = MarksVersification();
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
    if (!FMarks || !FMarks->IsOpen() || CurBook() < 1) {
        ListBox->SetMarks({});
        return;
    }
    QHash<int, QString> shown;
    const int count = ListBox->Count();
    const std::string numbering = MarksVersification();
    for (const marks::TBookmark& b : FMarks->ChapterMarks(CurBook(), CurChapter(), numbering)) {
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
            if (v < 1 || v > count)
                continue;
            QString& at = shown[v - 1];
            at += (at.isEmpty() ? QString() : QStringLiteral("\n\n")) + text;
        }
    }
    ListBox->SetMarks(std::move(shown));
}

void TfLumeria::OpenBookmarks() {
    if (FBookmarksWindow == nullptr) {
        FMarks->Store();
        FBookmarksWindow = new lumeria::app::TBookmarksWindow(
            *FMarks, [this](const marks::TPlace& place) { return VersesOf(place); },
            [this](int book, int chapter, int first, int last) { ShowVerses(book, chapter, first, last); },
            this);
    }
    UpdateBookmarksNumbering();
    FBookmarksWindow->show();
    FBookmarksWindow->raise();
    FBookmarksWindow->activateWindow();
    FBookmarksWindow->List->setFocus();
}

std::vector<std::string> TfLumeria::VersesOf(const marks::TPlace& stored) {
    lumeria::TBible* bible = Bible();
    const marks::TPlace place = marks::PlaceIn(stored, MarksVersification());
    if (!bible || place.Book < 1 || place.Book > lumeria::kBookCount)
        return {};
    const bool loaded = bible->IsBookLoaded(place.Book);
    try {
        bible->LoadBook(place.Book);
    } catch (const std::exception&) {
        return {};
    }
    if (!loaded) {
        // One book besides the one on show stays read, for the next place.
        if (FSpareBook != 0 && FSpareBook != CurBook() && FSpareBook != place.Book)
            bible->UnloadBook(FSpareBook);
        FSpareBook = place.Book;
    }
    std::string text;
    if (place.Chapter > bible->GetChapterCount(place.Book) ||
        !bible->GetChapterText(place.Book, place.Chapter, text))
        return {};
    const std::vector<std::string_view> verses = lumeria::SplitChapterText(text);
    std::vector<std::string> out;
    for (int v = place.FirstVerse; v <= place.LastVerse && v <= static_cast<int>(verses.size()); ++v)
        out.emplace_back(verses[static_cast<std::size_t>(v - 1)]);
    return out;
}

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

void TfLumeria::Jumped(const marks::THistoryPlace& before) {
    if (before.Place.Book < 1)
        return;
    const marks::THistoryPlace after = HerePlace();
    if (after.Place.Book == before.Place.Book && after.Place.Chapter == before.Place.Chapter &&
        after.Place.FirstVerse == before.Place.FirstVerse && after.Place.LastVerse == before.Place.LastVerse)
        return;
    FMarks->History().Jumped(before);
    FMarks->SaveHistory();
}

void TfLumeria::GoBack() {
    if (!FMarks->History().CanGoBack())
        return;
    ShowPlace(FMarks->History().GoBack(HerePlace()));
    FMarks->SaveHistory();
}

void TfLumeria::GoForward() {
    if (!FMarks->History().CanGoForward())
        return;
    ShowPlace(FMarks->History().GoForward(HerePlace()));
    FMarks->SaveHistory();
}

void TfLumeria::ShowPlace(const marks::THistoryPlace& stored, bool toFront) {
    // A place recorded under a main text of another numbering is shown
    // where this one has it.
    const std::string numbering = MarksVersification();
    marks::THistoryPlace place = stored;
    if (stored.Place.Versification != numbering) {
        const marks::TPlace& from = stored.Place;
        const lumeria::TVerseRef anchor{
            from.Book, from.Chapter, from.FirstVerse >= 1 ? from.FirstVerse : std::max(stored.TopVerse, 1)};
        const lumeria::TVerseRef at = lumeria::MapPlace(from.Versification, anchor, numbering);
        place.Place.Book = at.book;
        place.Place.Chapter = at.chapter;
        place.Place.Versification = numbering;
        place.Place.FirstVerse = place.Place.LastVerse = 0;
        if (from.FirstVerse >= 1) {
            const marks::TPlace selection = marks::PlaceIn(from, numbering);
            if (selection.Book == at.book && selection.Chapter == at.chapter) {
                place.Place.FirstVerse = selection.FirstVerse;
                place.Place.LastVerse = selection.LastVerse;
            }
        }
        place.TopVerse = 0;
        if (stored.TopVerse >= 1) {
            const lumeria::TVerseRef top =
                lumeria::MapPlace(from.Versification, {from.Book, from.Chapter, stored.TopVerse}, numbering);
            if (top.book == at.book && top.chapter == at.chapter)
                place.TopVerse = top.verse;
        }
    }
    ShowVersesNow(place.Place.Book, place.Place.Chapter, place.Place.FirstVerse, place.Place.LastVerse,
                  toFront);
    if (CurBook() != place.Place.Book || CurChapter() != place.Place.Chapter)
        return;
    if (place.TopVerse >= 1 && place.TopVerse <= ListBox->Count())
        ListBox->scrollTo(ListBox->model()->index(place.TopVerse - 1, 0), QAbstractItemView::PositionAtTop);
}

std::string TfLumeria::MarksVersification() const {
    return marks::StoredVersification(FMainVersification);
}

std::string TfLumeria::MainBookName(int book) const {
    if (book < 1 || book > lumeria::kBookCount || FMainId.isEmpty() ||
        FMainId == QLatin1String(lumeria::import::kMainTextId))
        return lumeria::GetBookName(book);
    // A library text names its books on the first line of each book file.
    // The names are read once per version of its folder (an import
    // replaces the folder whole).
    const QString folder = MainTextFolder();
    const QFileInfo info(folder);
    const QString key = info.absoluteFilePath() + QLatin1Char('\n') +
                        QString::number(info.lastModified().toMSecsSinceEpoch());
    if (key != FBookNamesKey) {
        FBookNamesKey = key;
        FBookNames.assign(lumeria::kBookCount + 1, std::string());
    }
    std::string& name = FBookNames[static_cast<std::size_t>(book)];
    if (name.empty()) {
        QFile file(QDir(folder).filePath(QString::fromStdString(lumeria::BookFileName(book))));
        if (lumeria::import::OpenRegularFile(file) == 0) {
            const QByteArray line = file.readLine(256).trimmed();
            name.assign(line.constData(), static_cast<std::size_t>(line.size()));
        }
        if (name.empty())
            name = lumeria::GetBookName(book);
    }
    return name;
}

QString TfLumeria::MarkPlaceText(const marks::TPlace& place) const {
    const std::string numbering = MarksVersification();
    const marks::TPlace shown = marks::PlaceIn(place, numbering);
    QString text = lumeria::app::FromCp1251(marks::PlaceReference(shown, MainBookName(shown.Book)));
    if (place.Versification != numbering)
        text += QStringLiteral(" (") + lumeria::app::ToQ(marks::PlaceReference(place)) +
                QStringLiteral(", ") + lumeria::app::ToQ(place.Versification) + QLatin1Char(')');
    return text;
}

} // namespace lumeria::app
