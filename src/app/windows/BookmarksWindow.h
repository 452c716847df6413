// The "Закладки" window: every bookmark in Bible order or by date, filtered
// by a label and by words of the note as one types; a bookmark opens in the
// reading window (double-click or Enter), its note and labels are edited,
// bookmarks are removed (Delete, after a confirmation), copied with their
// verses and notes, exported to a text or CSV file and imported back, and
// printed or saved as PDF with their verses and notes.
//
// The list is a model over the bookmarks read at once from the database;
// rows are formatted only when drawn, so ten thousand bookmarks open and
// filter without delay. The list reads the database again whenever the
// window is shown or activated and the database changed meanwhile (in this
// copy of the program or another).
#pragma once

#include "core/print_layout.h"
#include "dialogs/BookmarkDialog.h"
#include "marks/marks_store.h"

#include <QAbstractTableModel>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace lumeria::app {

class TMarksController;

// How the reading window's main text shows a stored place (made, perhaps,
// under a text of another numbering).
struct TPlaceShown {
    // The main text's numbering.
    std::string Numbering;
    // The place in the main text's numbering.
    std::function<marks::TPlace(const marks::TPlace&)> Place;
    // Its reference in the list and the edit dialog.
    std::function<QString(const marks::TPlace&)> Text;
    // The main text's name of a book, for the copies.
    std::function<QString(int book)> BookName;

    // As stored: the catalogue's names, the stored numbers, a numbering
    // other than the Synodal one named after them.
    static TPlaceShown AsStored();
};

class TBookmarksModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TColumn { colPlace, colNote, colLabels, colDate, colCount };
    enum TOrder { orBible, orDate };

    using QAbstractTableModel::QAbstractTableModel;

    // All bookmarks, in the order given (the main text's Bible order).
    void Reset(std::vector<marks::TBookmark> bookmarks);
    // The text of the place column.
    void SetPlaceText(std::function<QString(const marks::TPlace&)> text) { FPlaceText = std::move(text); }
    // Shows the bookmarks carrying `label` (all when empty) whose note holds
    // every word of `words` (letter case aside), in `order`.
    void Filter(const QString& words, const QString& label, TOrder order);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const marks::TBookmark& Bookmark(int row) const;
    int TotalCount() const { return static_cast<int>(FAll.size()); }
    // The row of the bookmark with `id`; -1 when not shown.
    int RowOf(std::int64_t id) const;

private:
    std::vector<marks::TBookmark> FAll;
    std::vector<QString> FFolded; // each note in lower case, made when first filtered
    std::vector<int> FShown;      // indexes into FAll
    std::function<QString(const marks::TPlace&)> FPlaceText;
};

class TBookmarksWindow : public QWidget {
    Q_OBJECT
public:
    using OpenHandler = std::function<void(int book, int chapter, int firstVerse, int lastVerse)>;
    // The verses of a stored place (UTF-8), in order, as the main
    // text numbers them (TPlaceShown::Place); empty when the books at hand
    // lack them.
    using VersesFunction = std::function<std::vector<std::string>(const marks::TPlace& place)>;

    TBookmarksWindow(TMarksController& marks, VersesFunction verses, OpenHandler open,
                     QWidget* parent = nullptr);

    // Components.
    QLineEdit* Filter = nullptr;
    QComboBox* LabelFilter = nullptr; // "Все метки", then the labels in use
    QComboBox* Order = nullptr;       // rows in the order of TBookmarksModel::TOrder
    QTreeView* List = nullptr;
    QLabel* CountLabel = nullptr;
    QPushButton* OpenButton = nullptr;
    QPushButton* EditButton = nullptr;
    QPushButton* RemoveButton = nullptr;
    QPushButton* CopyButton = nullptr;
    QPushButton* ExportButton = nullptr;
    QPushButton* ImportButton = nullptr;
    QPushButton* PrintButton = nullptr;
    QPushButton* PdfButton = nullptr;

    const TBookmarksModel& Model() const { return *FModel; }

    // How the places are shown, numbered and copied: as the main text has
    // them. The list is read again.
    void SetPlaceShown(TPlaceShown shown);
    const TPlaceShown& PlaceShown() const { return FPlaceShown; }

    // Reads the bookmarks again when the database changed since last read
    // (always when `force`).
    void Reload(bool force = false);
    void ApplyFilter();
    // The commands, on the selected rows (the current one for open and edit).
    void OpenCurrent();
    void EditCurrent();
    void RemoveSelected();
    void CopySelected();
    // Writes every bookmark shown to `path`: CSV when it ends in ".csv",
    // the text form otherwise. Reads a file of either form and merges it.
    void ExportTo(const QString& path);
    // Returns how many bookmarks were added.
    int ImportFrom(const QString& path);
    // The bookmark rows as printed, under the heading "Закладки": each
    // bookmark's place (and labels) over its verses and its note.
    TPrintDocument PrintedList(const std::vector<int>& rows) const;
    // Every bookmark shown through the print dialog (the rows selected, two
    // or more, offered as its selection), or into a PDF file.
    void PrintList();
    void SaveListPdf();
    // The clipboard text of bookmark rows: the reading window's lines of the
    // verses, then the note.
    QString ClipboardText(const std::vector<int>& rows) const;

    // Asks before removing `count` bookmarks; a message box by default.
    std::function<bool(int count)> Confirm;
    // Asks for a note and labels; the bookmark dialog by default.
    AskNoteFunction Ask;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<int> SelectedRows() const;
    void UpdateButtons();
    void AskExport();
    void AskImport();

    TMarksController& FMarks;
    VersesFunction FVerses;
    OpenHandler FOpen;
    TPlaceShown FPlaceShown = TPlaceShown::AsStored();
    TBookmarksModel* FModel;
    std::int64_t FSeenChange = -1;
};

} // namespace lumeria::app
