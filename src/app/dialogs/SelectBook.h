// The book selection dialog: a testament by radio button, then a book of it
// from the list.
#pragma once

#include <QDialog>

#include <array>
#include <functional>
#include <string>

class QAbstractButton;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace lumeria::app {

class TfSelectBook : public QDialog {
    Q_OBJECT
public:
    explicit TfSelectBook(QWidget* parent = nullptr);

    // The controls, in the order of the window's layout. Each radio button
    // carries its testament code in the property "Tag".
    QRadioButton* OldTestament; // "Ветхий Завет", Tag 1, checked at creation
    QRadioButton* NewTestament; // "Новый Завет", Tag 2
    QListWidget* Books;         // the chosen testament's books held, catalogue order, by BookName
    QPushButton* bSelect;       // "Выбрать": default; enabled while a row is highlighted
    QPushButton* bCancel;       // "Отказ": result Rejected, as Esc and the close box

    // The testament code of the checked radio button.
    int Testament() const;
    // The book of the highlighted row, or 0 while no row is highlighted.
    int SelectedBook() const;

    // Checks book `book`'s testament and highlights its row, scrolled into
    // view; for a number of no book, or a book the list leaves out, changes
    // nothing.
    void ShowBook(int book);

    // The books the list offers, those of the main text on show: the books
    // for which `held` is true (empty: all 66; so is a `held` true of none).
    // A testament with none of them is disabled and the other one checked.
    // The list is refilled only when the books offered change, so the
    // highlight and the scroll position stay otherwise.
    void SetHeldBooks(const std::function<bool(int book)>& held);

    // The names the list gives the books, those of the main text on show;
    // empty: the catalogue's. The rows are renamed in place,
    // so the highlight and the scroll position stay.
    void SetBookName(std::function<QString(int book)> name);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    // Both radio buttons: refills the list for the testament in the Tag of
    // the button that became checked.
    void OldTestamentClick(QAbstractButton* sender);
    void BooksDblClick();
    void BooksSelectionChange();
    void FillBookList(int code);
    // Names the rows of the list.
    void NameRows();

    // Whether the list offers book n, by book number (0 unused).
    bool Held(int book) const { return FHeld[static_cast<std::size_t>(book)]; }

    std::function<QString(int book)> FBookName;
    std::array<bool, 67> FHeld;
};

// The one book dialog, created on first use as a window of `owner` (the main
// window), which frees it; later calls return the same dialog, so the
// testament, the list's highlight and its scroll position persist between
// openings. With no owner it lives until the program ends.
TfSelectBook* SelectBookDialog(QWidget* owner = nullptr);

// The book command's dialog, run modally, listing the books by `bookName`
// (empty: the catalogue's names). On "Выбрать", Enter or a
// double-click sets `book` to the book of the highlighted row (always 1..66)
// and returns true; on "Отказ", Esc or the close box returns false and leaves
// `book` alone. With a `current` book (1..66) the dialog opens on it: its
// testament checked, its row highlighted; otherwise as it was left. With
// `held`, only the books it is true for are offered (SetHeldBooks).
bool ExecSelectBook(int& book, QWidget* owner = nullptr, std::function<QString(int book)> bookName = {},
                    int current = 0, const std::function<bool(int book)>& held = {});

} // namespace lumeria::app
