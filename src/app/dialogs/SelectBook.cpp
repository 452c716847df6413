/*
 * Lets the user pick a book in a modal dialog that is kept between calls. Each row carries its
 * book number in Qt::UserRole and is looked up by it, so rows can be renamed or left out without
 * upsetting the choice. A change of testament or of the books held refills the list through
 * FillBookList, while new names are written in place by NameRows. ExecSelectBook passes in the
 * held books, the names and the current book, in that order, and reads the highlighted row once
 * the dialog is accepted.
 */
#include "dialogs/SelectBook.h"

#include "core/bible.h"
#include "core/testament.h"
#include "core/unicode_fold.h"
#include "support/Cp1251Text.h"
#include "support/DialogLook.h"
#include "support/Guard.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include <algorithm>
#include <string>

namespace lumeria::app {

namespace {

// Goes null when the owner deletes the dialog, which makes SelectBookDialog build another.
QPointer<TfSelectBook> fSelectBook;

constexpr char kTag[] = "Tag";
constexpr int kItemHeight = 13;

// The list of books: typing over it highlights the next book whose name
// starts with what was typed, letter case and diacritics aside in every
// script ("ψαλ" finds "Ψαλμοί", a pointed "תְּהִ" finds "תהלים"). The same
// letter typed again goes on to the next book it starts.
class TBookList : public QListWidget {
public:
    explicit TBookList(QWidget* parent) : QListWidget(parent) {
        // What was typed over another list of books counts no more.
        connect(model(), &QAbstractItemModel::modelReset, this, [this] { FTyped.invalidate(); });
    }

    // Letters typed in quick succession add up to a prefix. A new search, or one letter repeated,
    // starts past the highlighted row; a longer prefix starts at that row, so a book that still
    // matches keeps the highlight. Typing "и", "и" gives "ии", which is cut to "и" and moves on to
    // the next such book, while "и", "с" gives "ис" and tests the current book first.
    void keyboardSearch(const QString& search) override {
        if (count() == 0 || search.isEmpty())
            return;
        // Validity is tested first, as the elapsed time of an invalid timer is undefined.
        const bool fresh = !FTyped.isValid() || FTyped.elapsed() > QApplication::keyboardInputInterval();
        // Restarted at each key, so the limit applies to the pause between two keys and not to the
        // whole word.
        FTyped.start();
        FSearch = fresh ? search : FSearch + search;
        QString wanted = FSearch;
        bool pastCurrent = fresh;
        if (wanted.size() > 1 && wanted.count(wanted.front()) == wanted.size()) {
            wanted = wanted.left(1);
            pastCurrent = true;
        }
        // Built at the first search and shared by later ones.
        static const lumeria::TUnicodeFolder folder;
        const std::string key = folder.Bare(wanted.toStdString());
        // Typed text can fold to nothing, such as a lone diacritic; an empty key would be a prefix
        // of every name and match the first row tried.
        if (key.empty())
            return;
        // Past the highlighted book only: with none highlighted the search
        // starts at the current row.
        const bool skip = pastCurrent && currentItem() != nullptr && currentItem()->isSelected();
        const int first = std::max(currentRow(), 0) + (skip ? 1 : 0);
        for (int i = 0; i < count(); ++i) {
            // Wraps past the end: in a list of 27 rows with the last one highlighted, first is 27
            // and the search goes on at row 0. The highlighted row itself is tried last.
            const int row = (first + i) % count();
            // A prefix test: rfind limited to position 0 finds the key at the start of the name or
            // not at all.
            if (folder.Bare(item(row)->text().toStdString()).rfind(key, 0) == 0) {
                setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
                return;
            }
        }
    }

protected:
    void showEvent(QShowEvent* event) override {
        // Letters typed before the dialog was closed must not join those typed after it opens
        // again, however short the pause.
        FTyped.invalidate();
        QListWidget::showEvent(event);
    }

private:
    QElapsedTimer FTyped;
    QString FSearch;
};

} // namespace

TfSelectBook::TfSelectBook(QWidget* parent)
    : QDialog(parent), OldTestament(new QRadioButton(QStringLiteral("Ветхий Завет"), this)),
      NewTestament(new QRadioButton(QStringLiteral("Новый Завет"), this)), Books(new TBookList(this)),
      bSelect(new QPushButton(QStringLiteral("Выбрать"), this)),
      bCancel(new QPushButton(QStringLiteral("Отказ"), this)) {
    // The array has no initial values of its own, and FormCreate below already reads it when it
    // fills the list.
    FHeld.fill(true);
    setObjectName(QStringLiteral("fSelectBook"));
    OldTestament->setObjectName(QStringLiteral("OldTestament"));
    NewTestament->setObjectName(QStringLiteral("NewTestament"));
    Books->setObjectName(QStringLiteral("Books"));
    bSelect->setObjectName(QStringLiteral("bSelect"));
    bCancel->setObjectName(QStringLiteral("bCancel"));
    setWindowTitle(QStringLiteral("Выбор книги"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(lumeria::app::DialogFont());
    setFixedSize(214, 379);

    OldTestament->setGeometry(12, 8, 89, 17);
    OldTestament->setProperty(kTag, lumeria::kOldTestament);
    // Checked before the signals are connected, so this does not fill the list; FormCreate does
    // that at the end.
    OldTestament->setChecked(true);
    NewTestament->setGeometry(112, 8, 89, 17);
    NewTestament->setProperty(kTag, lumeria::kNewTestament);
    Books->setGeometry(8, 32, 197, 301);
    Books->setSelectionMode(QAbstractItemView::SingleSelection);
    Books->setSortingEnabled(false);
    Books->setUniformItemSizes(true);
    // The filter sees the arrow keys before the list acts on them.
    Books->installEventFilter(this);
    bSelect->setGeometry(8, 344, 90, 25);
    bSelect->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton, nullptr, bSelect));
    bSelect->setDefault(true);
    bCancel->setGeometry(116, 344, 90, 25);
    bCancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton, nullptr, bCancel));

    setTabOrder(OldTestament, NewTestament);
    setTabOrder(NewTestament, Books);
    setTabOrder(Books, bSelect);
    setTabOrder(bSelect, bCancel);

    // Only the checked radio button is a tab stop, so Tab reaches the pair
    // at the chosen testament and the arrow keys switch to the other one.
    // A radio button raises its event only when it becomes checked.
    NewTestament->setFocusPolicy(Qt::ClickFocus);
    // Switching testaments raises toggled twice, once for the button going off and once for the
    // one going on; both adjust their focus policy, but just the second refills the list.
    for (QRadioButton* radio : {OldTestament, NewTestament})
        connect(radio, &QRadioButton::toggled, this, [this, radio](bool checked) {
            Guarded([&] {
                radio->setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
                if (checked)
                    OldTestamentClick(radio);
            });
        });
    connect(Books, &QListWidget::itemDoubleClicked, this, [this] { Guarded([&] { BooksDblClick(); }); });
    connect(Books, &QListWidget::itemSelectionChanged, this,
            [this] { Guarded([&] { BooksSelectionChange(); }); });
    connect(bSelect, &QPushButton::clicked, this, [this] { Guarded([&] { accept(); }); });
    connect(bCancel, &QPushButton::clicked, this, [this] { Guarded([&] { reject(); }); });

    Guarded([&] { FormCreate(); });
}

int TfSelectBook::Testament() const {
    return (NewTestament->isChecked() ? NewTestament : OldTestament)->property(kTag).toInt();
}

int TfSelectBook::SelectedBook() const {
    // The selection is asked and not the current row, since a row can hold the focus frame without
    // being highlighted.
    const QList<QListWidgetItem*> selected = Books->selectedItems();
    if (selected.isEmpty())
        return 0;
    return selected.first()->data(Qt::UserRole).toInt();
}

void TfSelectBook::FormCreate() {
    FillBookList(lumeria::kOldTestament);
}

void TfSelectBook::showEvent(QShowEvent* event) {
    Guarded([&] {
        QDialog::showEvent(event);
        FormShow();
    });
}

void TfSelectBook::FormShow() {
    Books->setFocus(Qt::OtherFocusReason);
}

void TfSelectBook::OldTestamentClick(QAbstractButton* sender) {
    FillBookList(sender->property(kTag).toInt());
}

// Goes through the button so that a double-click takes the same path as a press, and does nothing
// while the button is disabled.
void TfSelectBook::BooksDblClick() {
    // The double-click's first click highlighted the row under the pointer.
    bSelect->click();
}

void TfSelectBook::BooksSelectionChange() {
    // A disabled default button also keeps Enter from confirming without a book.
    bSelect->setEnabled(SelectedBook() != 0);
}

void TfSelectBook::SetBookName(std::function<QString(int book)> name) {
    FBookName = std::move(name);
    NameRows();
}

void TfSelectBook::ShowBook(int book) {
    // The range is tested before Held, which indexes its array without a check.
    if (book < 1 || book > lumeria::kBookCount || !Held(book))
        return;
    const int code = book <= lumeria::kLastOldTestamentBook ? lumeria::kOldTestament : lumeria::kNewTestament;
    // Checking the other button refills the list.
    (code == lumeria::kOldTestament ? OldTestament : NewTestament)->setChecked(true);
    for (int row = 0; row < Books->count(); ++row) {
        if (Books->item(row)->data(Qt::UserRole).toInt() != book)
            continue;
        Books->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
        Books->scrollToItem(Books->item(row), QAbstractItemView::PositionAtCenter);
        return;
    }
}

// Builds the new set aside and compares it with the old one, so an unchanged set leaves the list
// alone.
void TfSelectBook::SetHeldBooks(const std::function<bool(int book)>& held) {
    std::array<bool, 67> books{};
    bool any = false;
    for (int n = 1; n <= lumeria::kBookCount; ++n)
        any |= books[static_cast<std::size_t>(n)] = !held || held(n);
    // With no book held the list would be empty and both testaments disabled, so all are offered
    // instead.
    if (!any)
        books.fill(true);
    // Slot 0 stands for no book but takes part in the comparison; it has to match the value the
    // constructor gave it, or a full set would look changed on the first call.
    books[0] = true;
    if (books == FHeld)
        return;
    // Stored before the buttons are touched, because checking one refills the list from it.
    FHeld = books;
    auto holdsAny = [this](int code) {
        const lumeria::TBookRange range = lumeria::TestamentBooks(code);
        for (int n = range.first; n <= range.last; ++n)
            if (Held(n))
                return true;
        return false;
    };
    const bool holdsOld = holdsAny(lumeria::kOldTestament);
    const bool holdsNew = holdsAny(lumeria::kNewTestament);
    OldTestament->setEnabled(holdsOld);
    NewTestament->setEnabled(holdsNew);
    // Checking the other button refills the list; otherwise it is refilled
    // here.
    if (Testament() == lumeria::kOldTestament && !holdsOld)
        NewTestament->setChecked(true);
    else if (Testament() == lumeria::kNewTestament && !holdsNew)
        OldTestament->setChecked(true);
    else
        FillBookList(Testament());
}

// Rows and book numbers need not run in step: if just books 1 and 3 of a range are held, rows 0
// and 1 carry 1 and 3.
void TfSelectBook::FillBookList(int code) {
    Books->clear();
    const lumeria::TBookRange range = lumeria::TestamentBooks(code);
    for (int n = range.first; n <= range.last; ++n) {
        if (!Held(n))
            continue;
        auto* item = new QListWidgetItem(Books);
        item->setData(Qt::UserRole, n);
    }
    // The new rows have no text until this call.
    NameRows();
    // Clearing the list drops the highlight without a selection signal.
    BooksSelectionChange();
}

void TfSelectBook::NameRows() {
    const QFontMetrics metrics(Books->font());
    for (int row = 0; row < Books->count(); ++row) {
        const int book = Books->item(row)->data(Qt::UserRole).toInt();
        // An empty function must not be called, as that throws; the catalogue's name is used in
        // its place.
        const QString text =
            FBookName ? FBookName(book) : lumeria::app::FromCp1251(lumeria::GetBookName(book));
        QListWidgetItem* item = Books->item(row);
        item->setText(text);
        item->setSizeHint(QSize(metrics.horizontalAdvance(text) + 6, kItemHeight));
    }
}

bool TfSelectBook::eventFilter(QObject* watched, QEvent* event) {
    bool handled = false;
    Guarded([&] {
        if (watched != Books || event->type() != QEvent::KeyPress || !Books->selectedItems().isEmpty() ||
            Books->count() == 0)
            return;
        // With nothing highlighted, the first Up or Down highlights the row
        // with the focus frame (the first row after a fill) rather than
        // moving past it.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Up && key != Qt::Key_Down)
            return;
        // The current row is -1 when there is none, which becomes row 0.
        Books->setCurrentRow(qMax(0, Books->currentRow()));
        Books->currentItem()->setSelected(true);
        // Keeps the key from the list, which would otherwise move one row further.
        handled = true;
    });
    return handled;
}

TfSelectBook* SelectBookDialog(QWidget* owner) {
    if (!fSelectBook)
        fSelectBook = new TfSelectBook(owner);
    return fSelectBook;
}

bool ExecSelectBook(int& book, QWidget* owner, std::function<QString(int book)> bookName, int current,
                    const std::function<bool(int book)>& held) {
    QPointer<TfSelectBook> dialog = SelectBookDialog(owner);
    // The held books come first: a refill drops the highlight, and ShowBook ignores a book that is
    // not held. ShowBook therefore has to follow.
    dialog->SetHeldBooks(held);
    dialog->SetBookName(std::move(bookName));
    dialog->ShowBook(current);
    lumeria::app::CentreOnScreen(dialog);
    const int result = dialog->exec();
    // The owner may have deleted the dialog during the modal loop, so the pointer is tested before
    // the choice is read.
    if (!dialog || result != QDialog::Accepted)
        return false;
    const int chosen = dialog->SelectedBook();
    // Catches the 0 that SelectedBook gives when no row is highlighted, leaving the caller's book
    // as it was.
    if (chosen < 1 || chosen > lumeria::kBookCount)
        return false;
    book = chosen;
    return true;
}

} // namespace lumeria::app
