/*
 * Shows the stored bookmarks in a filterable, sortable table and lets the user open, edit, remove,
 * copy, print, export and import them. The store behind the marks controller owns the data; the
 * model holds a copy, which Reload replaces whenever the store's change count has moved. Reload
 * puts the copy in the main text's order, then ApplyFilter chooses the rows on show. The commands
 * work on those rows, and the ones that alter the store end in a forced Reload. Places stay as
 * stored in the model and pass through FPlaceShown on their way to the screen, the printer or the
 * clipboard.
 */
#include "windows/BookmarksWindow.h"

#include "core/bible.h"
#include "core/clipboard_text.h"
#include "core/cp1251.h"
#include "marks/marks_exchange.h"
#include "session/MarksController.h"
#include "support/Cp1251Text.h"
#include "support/DialogLook.h"
#include "support/Guard.h"
#include "support/PlainText.h"
#include "support/Printing.h"
#include "widgets/VerseList.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <string_view>
#include <tuple>
#include <utility>

namespace lumeria::app {

namespace {

// The reference in the numbering the place was stored under. A numbering other than the Synodal
// one is named in brackets after it, so that equal references of two numberings can be told apart.
QString StoredPlaceText(const marks::TPlace& place) {
    QString text = ToQ(marks::PlaceReference(place));
    if (place.Versification != marks::kSynodal)
        text += QStringLiteral(" (") + ToQ(place.Versification) + QLatin1Char(')');
    return text;
}

// At most `bytes` bytes of the start of `text`, cut at a line end and never
// inside a character, with " …" when anything is left out: a note of
// megabytes costs a row, or a tooltip, no more than a short one.
QString NoteStart(const std::string& text, std::size_t bytes, bool firstLine) {
    // The cut by length comes first, so the search for a line end below looks through at most
    // `bytes` bytes, however long the note is. A text without a line end gives npos there, and the
    // minimum leaves `end` alone.
    std::size_t end = std::min(text.size(), bytes);
    if (firstLine)
        end = std::min(end, std::string_view(text).substr(0, end).find_first_of("\r\n"));
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut steps back to the
    // character's first byte. With "Бог" and a limit of 5, byte 5 is the second half of "г"; `end`
    // becomes 4 and the result is "Бо …".
    while (end < text.size() && end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80)
        --end;
    QString out = QString::fromUtf8(text.data(), static_cast<qsizetype>(end));
    if (end < text.size())
        out += QStringLiteral(" …");
    return out;
}

// What a row shows of a note: its first line, cut to some 250 characters.
QString FirstLine(const std::string& note) {
    // The limit counts bytes: 500 bytes hold 250 Cyrillic letters at two bytes each in UTF-8, or
    // 500 ASCII ones.
    return NoteStart(note, 500, true);
}

} // namespace

// The mapping that changes nothing: each place keeps its own numbering. It sets Place, Text and
// BookName; a replacement has to set at least Place and Text too, since the window calls those
// without testing them.
TPlaceShown TPlaceShown::AsStored() {
    TPlaceShown shown;
    shown.Place = [](const marks::TPlace& place) { return place; };
    shown.Text = StoredPlaceText;
    shown.BookName = [](int book) { return GetBookName(book); };
    return shown;
}

// Takes over a new list and shows all of it in the order given, with no filter: three bookmarks
// give FShown 0, 1, 2. The caller runs Filter afterwards to bring the user's choice back.
void TBookmarksModel::Reset(std::vector<marks::TBookmark> bookmarks) {
    beginResetModel();
    FAll = std::move(bookmarks);
    // The folded notes belong to the old bookmarks by position. Left in place, they would pass the
    // size test in Filter whenever the new list had the same length, and the search would go
    // through the wrong notes.
    FFolded.clear();
    FShown.resize(FAll.size());
    for (std::size_t i = 0; i < FAll.size(); ++i)
        FShown[i] = static_cast<int>(i);
    endResetModel();
}

// Rebuilds FShown, the indices into FAll of the bookmarks on show; FAll itself is neither
// reordered nor cut. A bookmark stays when it has the label (an empty label lets each one through)
// and its note holds every word, in any order and also inside longer words.
void TBookmarksModel::Filter(const QString& words, const QString& label, TOrder order) {
    const QStringList parts = words.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The lower-case notes are made at the first search by words and kept until Reset, so further
    // typing doesn't fold them again. They are read below only when there are words, so a search
    // without any may leave them unmade.
    if (!parts.isEmpty() && FFolded.size() != FAll.size()) {
        FFolded.clear();
        FFolded.reserve(FAll.size());
        for (const marks::TBookmark& b : FAll)
            FFolded.push_back(ToQ(b.Note).toLower());
    }
    const std::string wanted = label.toStdString();
    beginResetModel();
    FShown.clear();
    for (std::size_t i = 0; i < FAll.size(); ++i) {
        const marks::TBookmark& b = FAll[i];
        // The binary search relies on each bookmark's labels being sorted in the byte order of
        // std::string. The label must match whole and in its case.
        if (!wanted.empty() && !std::binary_search(b.Labels.begin(), b.Labels.end(), wanted))
            continue;
        bool all = true;
        for (const QString& w : parts)
            if (!FFolded[i].contains(w)) {
                all = false;
                break;
            }
        if (all)
            FShown.push_back(static_cast<int>(i));
    }
    // Newest first, and of two made in the same second the one with the higher id first. For the
    // other order nothing is sorted: the indices were gathered in FAll's order, which Reload has
    // already set.
    if (order == orDate)
        std::stable_sort(FShown.begin(), FShown.end(), [this](int a, int b) {
            const auto& x = FAll[static_cast<std::size_t>(a)];
            const auto& y = FAll[static_cast<std::size_t>(b)];
            return x.Created != y.Created ? x.Created > y.Created : x.Id > y.Id;
        });
    endResetModel();
}

int TBookmarksModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(FShown.size());
}

int TBookmarksModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : colCount;
}

// `row` counts the rows on show and must be below rowCount(), as nothing checks it here. The
// reference points into FAll and holds only until the next Reset.
const marks::TBookmark& TBookmarksModel::Bookmark(int row) const {
    return FAll[static_cast<std::size_t>(FShown[static_cast<std::size_t>(row)])];
}

// The row of a bookmark by its id, the one handle that outlives a reload or a new filter. It gives
// -1 when the bookmark is gone or the filter hides it, so callers have to test for that.
int TBookmarksModel::RowOf(std::int64_t id) const {
    for (std::size_t r = 0; r < FShown.size(); ++r)
        if (FAll[static_cast<std::size_t>(FShown[r])].Id == id)
            return static_cast<int>(r);
    return -1;
}

QVariant TBookmarksModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const marks::TBookmark& b = Bookmark(index.row());
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case colPlace:
            // Until SetPlaceText has given the model a function, places are shown as they are
            // stored.
            return FPlaceText ? FPlaceText(b.Place) : StoredPlaceText(b.Place);
        case colNote:
            return FirstLine(b.Note);
        case colLabels:
            return ToQ(marks::JoinLabels(b.Labels));
        case colDate:
            // Created is in seconds since the epoch, and is shown in local time.
            return QDateTime::fromSecsSinceEpoch(b.Created).toString(QStringLiteral("dd.MM.yyyy HH:mm"));
        default:
            return {};
        }
    }
    // The row shows only the first line of a note, so the tooltip gives more of it, line ends
    // included, up to 4000 bytes.
    if (role == Qt::ToolTipRole && index.column() == colNote && !b.Note.empty())
        return PlainToolTip(NoteStart(b.Note, 4000, false));
    return {};
}

QVariant TBookmarksModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case colPlace:
        return QStringLiteral("Место");
    case colNote:
        return QStringLiteral("Заметка");
    case colLabels:
        return QStringLiteral("Метки");
    case colDate:
        return QStringLiteral("Добавлена");
    default:
        return {};
    }
}

TBookmarksWindow::TBookmarksWindow(TMarksController& marks, VersesFunction verses, OpenHandler open,
                                   QWidget* parent)
    : QWidget(parent, Qt::Window), FMarks(marks), FVerses(std::move(verses)), FOpen(std::move(open)),
      FModel(new TBookmarksModel(this)) {
    setObjectName(QStringLiteral("BookmarksWindow"));
    setWindowTitle(QStringLiteral("Закладки"));
    Filter = new QLineEdit(this);
    Filter->setObjectName(QStringLiteral("Filter"));
    Filter->setPlaceholderText(QStringLiteral("Слова заметки"));
    Filter->setClearButtonEnabled(true);
    LabelFilter = new QComboBox(this);
    LabelFilter->setObjectName(QStringLiteral("LabelFilter"));
    Order = new QComboBox(this);
    Order->setObjectName(QStringLiteral("Order"));
    Order->addItems({QStringLiteral("По порядку книг"), QStringLiteral("По дате")});
    List = new QTreeView(this);
    List->setObjectName(QStringLiteral("List"));
    List->setModel(FModel);
    List->setRootIsDecorated(false);
    // The view takes one row's height for all of them, which spares it measuring a long list. That
    // holds because a note gives only its first line to its row.
    List->setUniformRowHeights(true);
    List->setAllColumnsShowFocus(true);
    List->setSelectionMode(QAbstractItemView::ExtendedSelection);
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List->header()->setStretchLastSection(false);
    List->header()->setSectionResizeMode(TBookmarksModel::colNote, QHeaderView::Stretch);
    List->header()->resizeSection(TBookmarksModel::colPlace, 150);
    List->header()->resizeSection(TBookmarksModel::colLabels, 120);
    List->header()->resizeSection(TBookmarksModel::colDate, 110);
    CountLabel = PlainLabel(QString(), this);
    const auto button = [this](const QString& text, const char* name) {
        return WindowButton(text, name, this);
    };
    OpenButton = button(QStringLiteral("Открыть"), "OpenButton");
    EditButton = button(QStringLiteral("Изменить…"), "EditButton");
    RemoveButton = button(QStringLiteral("Удалить"), "RemoveButton");
    CopyButton = button(QStringLiteral("Копировать"), "CopyButton");
    ExportButton = button(QStringLiteral("Экспорт…"), "ExportButton");
    ImportButton = button(QStringLiteral("Импорт…"), "ImportButton");
    PrintButton = button(QStringLiteral("Печать…"), "PrintButton");
    PdfButton = button(QStringLiteral("В PDF…"), "PdfButton");

    auto* top = new QHBoxLayout;
    top->addWidget(Filter, 1);
    top->addWidget(LabelFilter);
    top->addWidget(Order);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {OpenButton, EditButton, RemoveButton, CopyButton})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(ExportButton);
    buttons->addWidget(ImportButton);
    buttons->addWidget(PrintButton);
    buttons->addWidget(PdfButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(List, 1);
    layout->addWidget(CountLabel);
    layout->addLayout(buttons);
    resize(640, 420);

    // Confirm and Ask are held as functions, and the commands reach their dialogs only through
    // them, so either can be replaced without touching RemoveSelected or EditCurrent.
    Confirm = [this](int count) {
        return AskYesNo(this, QStringLiteral("Закладки"),
                        count == 1 ? QStringLiteral("Удалить закладку?")
                                   : QStringLiteral("Удалить закладки (%1)?").arg(count));
    };
    Ask = AskNote;

    // Makes a slot without parameters that runs `f` through Guarded. Qt lets a slot take fewer
    // arguments than its signal sends, so the new text or index is dropped and ApplyFilter reads
    // the controls itself. The order box was filled before these connections, so filling it ran no
    // filter.
    const auto guarded = [](auto f) { return [f] { Guarded(f); }; };
    connect(Filter, &QLineEdit::textChanged, this, guarded([this] { ApplyFilter(); }));
    connect(LabelFilter, &QComboBox::currentIndexChanged, this, guarded([this] { ApplyFilter(); }));
    connect(Order, &QComboBox::currentIndexChanged, this, guarded([this] { ApplyFilter(); }));
    connect(List, &QTreeView::activated, this, guarded([this] { OpenCurrent(); }));
    connect(OpenButton, &QPushButton::clicked, this, guarded([this] { OpenCurrent(); }));
    connect(EditButton, &QPushButton::clicked, this, guarded([this] { EditCurrent(); }));
    connect(RemoveButton, &QPushButton::clicked, this, guarded([this] { RemoveSelected(); }));
    connect(CopyButton, &QPushButton::clicked, this, guarded([this] { CopySelected(); }));
    connect(ExportButton, &QPushButton::clicked, this, guarded([this] { AskExport(); }));
    connect(ImportButton, &QPushButton::clicked, this, guarded([this] { AskImport(); }));
    connect(PrintButton, &QPushButton::clicked, this, guarded([this] { PrintList(); }));
    connect(PdfButton, &QPushButton::clicked, this, guarded([this] { SaveListPdf(); }));
    // The selection model is created by setModel, so this has to come after it; a later setModel
    // would bring a new one without this connection.
    connect(List->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { UpdateButtons(); });
    // A hidden window doesn't follow changes as they happen; showEvent catches up by comparing the
    // change count.
    connect(&FMarks, &TMarksController::Changed, this, guarded([this] {
        if (isVisible())
            Reload();
    }));

    // The list's keys go first to the window: the item view would take the
    // copy keys for its own copy of one cell.
    List->installEventFilter(this);
    UpdateButtons();
}

// Changes how places are numbered and named. The store's change count doesn't move with this, so
// the reload has to be forced to sort the list anew. With FSeenChange at -1 nothing has been
// loaded yet, and the first Reload will use the new functions anyway.
void TBookmarksWindow::SetPlaceShown(TPlaceShown shown) {
    FPlaceShown = std::move(shown);
    FModel->SetPlaceText(FPlaceShown.Text);
    if (FSeenChange != -1)
        Reload(true);
}

// Brings the list up to date with the store, keeping the current bookmark and the chosen label
// where they still exist. Without `force` it costs only a comparison when nothing has changed, so
// it can be called on each activation of the window.
void TBookmarksWindow::Reload(bool force) {
    marks::TMarksStore& store = FMarks.Store();
    const std::int64_t change = store.ChangeCount();
    if (!force && change == FSeenChange)
        return;
    // The current row is remembered by id before the model is reset, because the reset clears the
    // view's current index and rows may shift. 0 stands for no current row.
    const std::int64_t current =
        List->currentIndex().isValid() ? FModel->Bookmark(List->currentIndex().row()).Id : 0;
    std::vector<marks::TBookmark> list = store.List();
    // In the order of the main text's numbering, where places made under
    // another one fall in among its own.
    {
        // Each bookmark's place as shown, paired with its index in `list`. The sort moves these
        // pairs, and the bookmarks themselves are moved only once, at the end.
        std::vector<std::pair<marks::TPlace, std::size_t>> shown;
        shown.reserve(list.size());
        bool moved = false;
        for (std::size_t i = 0; i < list.size(); ++i) {
            shown.emplace_back(FPlaceShown.Place(list[i].Place), i);
            // Set once any place differs from its stored form. While none does, the store's own
            // order is kept and the sort is skipped.
            moved = moved || !(shown.back().first == list[i].Place);
        }
        if (moved) {
            // A stable sort, so bookmarks on the same place keep the order the store gave them.
            // Three bookmarks of one book whose chapters are shown as 5, 3 and 4 come out as 3, 4,
            // 5.
            std::stable_sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) {
                const marks::TPlace& x = a.first;
                const marks::TPlace& y = b.first;
                return std::tie(x.Book, x.Chapter, x.FirstVerse, x.LastVerse) <
                       std::tie(y.Book, y.Chapter, y.FirstVerse, y.LastVerse);
            });
            std::vector<marks::TBookmark> ordered;
            ordered.reserve(list.size());
            for (const auto& s : shown)
                ordered.push_back(std::move(list[s.second]));
            list = std::move(ordered);
        }
    }
    FModel->Reset(std::move(list));
    FSeenChange = change;
    // The labels on offer follow the labels in use; the one chosen stays
    // while it is in use.
    const QString chosen = LabelFilter->currentIndex() > 0 ? LabelFilter->currentText() : QString();
    {
        // Clearing and filling the box would emit currentIndexChanged and filter the list against
        // a half-filled box. With its signals blocked, the one ApplyFilter below does the work.
        const QSignalBlocker block(LabelFilter);
        LabelFilter->clear();
        LabelFilter->addItem(QStringLiteral("Все метки"));
        LabelFilter->addItems(ToQ(store.Labels()));
        // findText gives -1 for a label no longer in use, and the maximum with 0 turns that into
        // the entry for all labels.
        const int at = chosen.isEmpty() ? 0 : LabelFilter->findText(chosen);
        LabelFilter->setCurrentIndex(std::max(at, 0));
    }
    ApplyFilter();
    // This comes after ApplyFilter, whose reset of the model would drop the index again. If the
    // filter hides the bookmark, the first row that ApplyFilter chose stays current.
    const int row = current ? FModel->RowOf(current) : -1;
    if (row >= 0)
        List->setCurrentIndex(FModel->index(row, 0));
}

void TBookmarksWindow::ApplyFilter() {
    FModel->Filter(Filter->text(), LabelFilter->currentIndex() > 0 ? LabelFilter->currentText() : QString(),
                   Order->currentIndex() == 1 ? TBookmarksModel::orDate : TBookmarksModel::orBible);
    CountLabel->setText(
        FModel->rowCount() == FModel->TotalCount()
            ? QStringLiteral("Закладок: %1").arg(FModel->TotalCount())
            : QStringLiteral("Показано %1 из %2").arg(FModel->rowCount()).arg(FModel->TotalCount()));
    // The reset in Filter left the view without a current row. The first one is taken, so that the
    // commands have something to work on without a click.
    if (FModel->rowCount() > 0 && !List->currentIndex().isValid())
        List->setCurrentIndex(FModel->index(0, 0));
    UpdateButtons();
}

// The rows a command works on, in list order, since the selection model gives them in no promised
// order. With nothing selected the current row stands in, so the result is empty only when there
// is no current row either.
std::vector<int> TBookmarksWindow::SelectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& index : List->selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    if (rows.empty() && List->currentIndex().isValid())
        rows.push_back(List->currentIndex().row());
    return rows;
}

void TBookmarksWindow::UpdateButtons() {
    const bool any = FModel->rowCount() > 0;
    for (QPushButton* b : {OpenButton, EditButton, RemoveButton, CopyButton})
        b->setEnabled(any);
}

void TBookmarksWindow::OpenCurrent() {
    const QModelIndex index = List->currentIndex();
    if (!index.isValid())
        return;
    // The handler gets the place in the main text's numbering, not the stored one.
    const marks::TPlace place = FPlaceShown.Place(FModel->Bookmark(index.row()).Place);
    FOpen(place.Book, place.Chapter, place.FirstVerse, place.LastVerse);
}

void TBookmarksWindow::EditCurrent() {
    const QModelIndex index = List->currentIndex();
    if (!index.isValid())
        return;
    // A copy, not a reference: Reload replaces the model's bookmarks, and the id is still needed
    // after it.
    const marks::TBookmark b = FModel->Bookmark(index.row());
    QString note = ToQ(b.Note);
    QStringList labels = ToQ(b.Labels);
    // The dialog changes `note` and `labels` in place. When it returns false nothing is written
    // and the list stays as it was.
    if (!Ask(this, FPlaceShown.Text(b.Place), ToQ(FMarks.Store().Labels()), note, labels))
        return;
    FMarks.Update(b.Id, note, labels);
    Reload(true);
    // With its new note or labels the bookmark may no longer pass the filter. RowOf then gives -1,
    // and the row chosen by Reload stays current.
    const int row = FModel->RowOf(b.Id);
    if (row >= 0)
        List->setCurrentIndex(FModel->index(row, 0));
}

void TBookmarksWindow::RemoveSelected() {
    const std::vector<int> rows = SelectedRows();
    if (rows.empty() || !Confirm(static_cast<int>(rows.size())))
        return;
    // The ids are gathered before anything is removed, since rows mean nothing once the list is
    // reloaded.
    std::vector<std::int64_t> ids;
    for (int r : rows)
        ids.push_back(FModel->Bookmark(r).Id);
    FMarks.Remove(ids);
    Reload(true);
}

// One printed row for each of `rows`: the reference and labels as its title, and a single cell
// with the verses and the note, one line each. A bookmark without verses or a note still gets its
// row, with an empty cell.
TPrintDocument TBookmarksWindow::PrintedList(const std::vector<int>& rows) const {
    TPrintDocument document;
    const QString heading = QStringLiteral("Закладки");
    document.heading = heading.toStdString();
    document.footer = PageFooter(heading);
    for (const int r : rows) {
        const marks::TBookmark& b = FModel->Bookmark(r);
        TPrintRow& row = document.rows.emplace_back();
        QString title = FPlaceShown.Text(b.Place);
        if (!b.Labels.empty())
            title += QStringLiteral(" — ") + ToQ(marks::JoinLabels(b.Labels));
        row.title = title.toStdString();
        // Each verse with its number, as the main text numbers them; then
        // the note, its lines kept.
        QStringList lines;
        const std::vector<std::string> verses = FVerses ? FVerses(b.Place) : std::vector<std::string>();
        const marks::TPlace shown = FPlaceShown.Place(b.Place);
        // Numbers run on from the first verse as shown: a place shown from verse 3 with two verses
        // prints "3 …" and "4 …".
        for (std::size_t i = 0; i < verses.size(); ++i)
            lines << QString::number(shown.FirstVerse + static_cast<int>(i)) + u' ' +
                         QString::fromStdString(verses[i]);
        if (!b.Note.empty())
            lines << ToQ(b.Note).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        row.cells.push_back(lines.join(u'\n').toStdString());
    }
    return document;
}

void TBookmarksWindow::PrintList() {
    std::vector<int> all(static_cast<std::size_t>(FModel->rowCount()));
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<int>(i);
    const std::vector<int> selected = SelectedRows();
    const TPrintDocument selection = PrintedList(selected);
    // The selection is offered only from two rows up. SelectedRows falls back to the current row,
    // so a single row doesn't show that the user chose anything.
    PrintWithDialog(this, PrintedList(all), selected.size() >= 2 ? &selection : nullptr,
                    List->font().family());
}

void TBookmarksWindow::SaveListPdf() {
    std::vector<int> all(static_cast<std::size_t>(FModel->rowCount()));
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<int>(i);
    SavePdfWithDialog(this, PrintedList(all), QStringLiteral("Закладки"), List->font().family());
}

// The text for the clipboard: for each bookmark its verses in the form the main window copies
// them, or the bare reference in square brackets when no verses are found, then its note. Lines
// end in CR LF throughout.
QString TBookmarksWindow::ClipboardText(const std::vector<int>& rows) const {
    QString text;
    for (int r : rows) {
        const marks::TBookmark& b = FModel->Bookmark(r);
        // The verses as the main text numbers them (VersesFunction reads
        // the same place there).
        const std::vector<std::string> verses = FVerses ? FVerses(b.Place) : std::vector<std::string>();
        if (verses.empty()) {
            text += QLatin1Char('[') + FPlaceShown.Text(b.Place) + QStringLiteral("]\r\n");
        } else {
            const marks::TPlace shown = FPlaceShown.Place(b.Place);
            std::vector<TSelectedVerse> selected;
            for (std::size_t i = 0; i < verses.size(); ++i)
                selected.push_back({shown.FirstVerse - 1 + static_cast<int>(i), verses[i]});
            // The verses are UTF-8, and so the line is.
            text += QString::fromStdString(
                BuildClipboardText(Cp1251ToUtf8(FPlaceShown.BookName(shown.Book)), shown.Chapter, selected));
        }
        if (!b.Note.empty()) {
            QString note = ToQ(b.Note);
            // All line ends are first brought to LF and then to CR LF. Replacing LF straight away
            // would turn an existing CR LF into CR CR LF.
            note.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                .replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
            text += note + QStringLiteral("\r\n");
        }
    }
    return text;
}

void TBookmarksWindow::CopySelected() {
    const std::vector<int> rows = SelectedRows();
    if (!rows.empty())
        QGuiApplication::clipboard()->setText(ClipboardText(rows));
}

// Writes the bookmarks on show, in their present order, so the filter also decides what is
// exported. The name's ending chooses the form: CSV for .csv in any case, the text form for
// anything else. Throws marks::EMarksError when the file can't be written.
void TBookmarksWindow::ExportTo(const QString& path) {
    std::vector<marks::TBookmark> shown;
    for (int r = 0; r < FModel->rowCount(); ++r)
        shown.push_back(FModel->Bookmark(r));
    const marks::TVersesText text = [this](const marks::TPlace& place) {
        std::string out;
        for (const std::string& v : FVerses ? FVerses(place) : std::vector<std::string>()) {
            if (!out.empty())
                out += ' ';
            out += v;
        }
        return out;
    };
    const std::string contents = path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)
                                     ? marks::ExportCsv(shown, text)
                                     : marks::ExportText(shown, text);
    // QSaveFile writes to a temporary file and puts it in place only at commit(). A failed open, a
    // short write or a failed commit therefore leaves an existing file of that name as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(contents.data(), static_cast<qint64>(contents.size())) !=
            static_cast<qint64>(contents.size()) ||
        !file.commit())
        throw marks::EMarksError("Не удалось записать файл " + path.toStdString() + ": " +
                                 file.errorString().toStdString());
}

// Reads a bookmark file, merges it into the store and returns how many bookmarks were added. The
// file is parsed in full before the merge, so a format error leaves the store untouched.
int TBookmarksWindow::ImportFrom(const QString& path) {
    // Anything but a regular file of a bookmark file's size is refused
    // before it is read.
    const std::string bytes = marks::ReadBookmarkFile(QFile::encodeName(path).toStdString());
    // A view into `bytes`, which has to live until the parsing is done.
    const std::string_view contents(bytes);
    // CSV by its name or by its header; the text form otherwise.
    std::string_view start = contents.substr(0, contents.find_first_of("\r\n"));
    // A UTF-8 byte order mark would hide the header from the test below. It is dropped only from
    // `start`; the parser gets the contents with it.
    if (start.substr(0, 3) == "\xEF\xBB\xBF")
        start.remove_prefix(3);
    // The first line counts as a CSV header when its part before the first comma is a beginning of
    // the header ExportCsv uses. An empty line, or one that opens with "[" as the text form's
    // references do, never counts.
    const bool csvHeader = !start.empty() && start.front() != '[' &&
                           marks::CsvHeader().rfind(std::string(start.substr(0, start.find(','))), 0) == 0;
    const bool csv = path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive) || csvHeader;
    std::vector<marks::TBookmark> read;
    try {
        // The text form is read in the main text's numbering, or the Synodal one when none is set.
        // The book names of that text are given in UTF-8, converted from the Windows-1251 that
        // BookName returns.
        read = csv ? marks::ImportCsv(contents)
                   : marks::ImportText(contents,
                                       FPlaceShown.Numbering.empty() ? std::string(marks::kSynodal)
                                                                     : FPlaceShown.Numbering,
                                       [this](int book) {
                                           return FPlaceShown.BookName
                                                      ? FromCp1251(FPlaceShown.BookName(book)).toStdString()
                                                      : std::string();
                                       });
    } catch (const marks::EMarksFormatError& e) {
        // The parser doesn't know the file's name, so it is put in front of the message here.
        throw marks::EMarksError(path.toStdString() + ": " + e.what());
    }
    const int added = FMarks.Merge(read);
    Reload(true);
    return added;
}

void TBookmarksWindow::AskExport() {
    QString filter;
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Экспорт закладок"), QStringLiteral("закладки.txt"),
                                     QStringLiteral("Текст (*.txt);;CSV (*.csv)"), &filter);
    if (path.isEmpty())
        return;
    ExportTo(path);
}

void TBookmarksWindow::AskImport() {
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("Импорт закладок"), QString(),
                                     QStringLiteral("Закладки (*.txt *.csv);;Все файлы (*)"));
    if (path.isEmpty())
        return;
    const int added = ImportFrom(path);
    ShowInformation(this, QStringLiteral("Закладки"), QStringLiteral("Добавлено закладок: %1").arg(added));
}

// Handles copy, delete and F2 for the list before the view sees them; other keys go on as usual.
bool TBookmarksWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == List && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        auto* key = static_cast<QKeyEvent*>(event);
        std::function<void()> command;
        if (key->matches(QKeySequence::Copy))
            command = [this] { CopySelected(); };
        else if (key->matches(QKeySequence::Delete))
            command = [this] { RemoveSelected(); };
        else if (key->key() == Qt::Key_F2 && key->modifiers() == Qt::NoModifier)
            command = [this] { EditCurrent(); };
        if (command) {
            // Qt sends ShortcutOverride first, to ask whether the widget wants the key for itself.
            // Accepting it makes the key arrive as a KeyPress instead of setting off a shortcut,
            // and the command runs only on that second event, so once per press.
            event->accept();
            if (event->type() == QEvent::KeyPress)
                Guarded(command);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Loads the list at the first showing, and later picks up what changed while the window was
// hidden.
void TBookmarksWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Guarded([&] { Reload(); });
}

void TBookmarksWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The event comes both when the window gains activation and when it loses it; only the gain
    // checks the store for changes.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Guarded([&] { Reload(); });
}

} // namespace lumeria::app
