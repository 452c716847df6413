// The "Тексты" window: the texts of the library (the main text in the Books
// folder and the others beside it, in every data folder the reader reads),
// each with its name, short name, language, verse numbering and the folder
// it lives in. The Bibles come first; the commentaries and dictionaries the
// study pane reads follow them, each row naming its kind. The user chooses
// the main text, ticks the Bibles shown beside it (up to kMaxParallelTexts,
// in the order of the list, which the buttons and dragging change), imports
// a new text (a Bible, a commentary or a dictionary) into the library and
// removes one after a confirmation. Every change of the choice is given out
// at once through TextsChosen(), every change of the library through
// LibraryChanged(). "Шрифт…" chooses the font the current row's text is
// drawn in (kept in the settings for that text), "Шрифт по умолчанию" goes
// back to the one of its script.
#pragma once

#include "import/library.h"

#include <QFont>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace lumeria::app {

// How many texts are shown beside the main one at most.
inline constexpr int kMaxParallelTexts = 4;

class TTextsWindow : public QWidget {
    Q_OBJECT
public:
    // The libraries beside `booksFolders` read as one (import::ListTexts),
    // the first the one in use.
    explicit TTextsWindow(const QStringList& booksFolders, QWidget* parent = nullptr);

    // The folders whose library is shown; the list is read again.
    void SetLibraryFolders(const QStringList& booksFolders);
    QStringList LibraryFolders() const { return FFolders; }
    QString BooksFolder() const { return FFolders.value(0); }
    // Where an import goes: the library in use when it can be written,
    // otherwise the per-user one.
    QString ImportFolder() const;

    // The choice in force: shown as given (texts the library lacks left
    // out), without giving it out again.
    void SetChoice(const QString& mainId, const QStringList& parallelIds);
    QString MainId() const { return FMainId; }
    QStringList ParallelIds() const;

    // Reads the library again, keeping the choice of the texts still there.
    void Reload();
    // Reads the library again when it no longer holds what the list shows
    // (changed by another program); a list still right is left as it is,
    // with its message.
    void Follow();

    // Ticks text `id` (one just imported) when there is room beside the
    // main text, and gives out the choice.
    void ShowBeside(const QString& id);

    // Components.
    QListWidget* List = nullptr; // one row a text; the check box: shown beside the main text
    QLabel* Message = nullptr;   // why a tick was refused, and the like
    QLabel* Where = nullptr;     // the folder of the current row's text
    QLabel* Hidden = nullptr;    // texts not read, their id taken by a folder before theirs
    QPushButton* MainButton = nullptr;
    QPushButton* UpButton = nullptr;
    QPushButton* DownButton = nullptr;
    QPushButton* ImportButton = nullptr;
    // The SWORD modules installed on the system (Bibles, commentaries and
    // dictionaries), by name and description, and the button that imports
    // the one chosen; hidden when there is none.
    QComboBox* SwordModules = nullptr;
    QPushButton* SwordImportButton = nullptr;
    QLabel* SwordLabel = nullptr;
    QPushButton* RemoveButton = nullptr;
    QPushButton* FontButton = nullptr;
    QPushButton* DefaultFontButton = nullptr;
    QPushButton* CloseButton = nullptr;

    // Asks whether a text may be removed (by default a message box);
    // `name` is the text's name, `kind` what it is. Tests put their own
    // answer here.
    std::function<bool(const QString& name, ETextKind kind)> Confirm;
    // Asks for the input of an import (by default the import's file
    // dialog); empty when cancelled.
    std::function<QString()> AskInput;
    // Imports `input` into the library; returns the new text's id, empty
    // when cancelled (by default ImportIntoLibrary, which asks the text's
    // names).
    std::function<QString(const QString& input)> Import;
    // Asks for the font of text `name`, starting from `current` (by default
    // QFontDialog); none when cancelled.
    std::function<std::optional<QFont>(const QFont& current, const QString& name)> AskFont;

    // The reading window's verses, in screen coordinates: when there is no
    // room beside the reading window the window first opens over them, off
    // its toolbar.
    void SetVersesArea(const QRect& area) { FVersesArea = area; }

    // The row of text `id`; -1 when it is not listed.
    int RowOf(const QString& id) const;
    // The id of the text of `row`.
    QString IdAt(int row) const;
    // What the text of `row` is (a Bible for a row not there).
    ETextKind KindAt(int row) const;

signals:
    // The main text and the texts shown beside it, in order.
    void TextsChosen(const QString& mainId, const QStringList& parallelIds);
    // The font of text `id` was chosen, or set back to its default.
    void FontChosen(const QString& id);
    // A text was imported into the library or removed from it (or a
    // removal failed, which may have taken it anyway).
    void LibraryChanged();

public:
    // The commands of the buttons, on the current row.
    void MakeCurrentMain();
    void MoveCurrent(int by);
    void ImportNew();
    // Imports the SWORD module chosen in SwordModules.
    void ImportSwordModule();
    // Lists the SWORD modules installed again.
    void ListSwordModules();
    void RemoveCurrent();
    void ChooseFont();
    void DefaultFont();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Fill(const std::vector<import::TLibraryText>& texts, const QStringList& parallel);
    // What identifies the rows `texts` make: their ids, folders and manifests.
    static QStringList Listing(const std::vector<import::TLibraryText>& texts);
    // The rows of Bibles, which lead the list.
    int BibleRows() const;
    void AfterImport(const QString& id);
    void ItemChanged(QListWidgetItem* item);
    void RowsMoved();
    void UpdateRow(QListWidgetItem* item);
    void UpdateButtons();
    void UpdateWhere();
    void Choose();

    QStringList FFolders;
    QString FMainId;
    QStringList FListing;  // Listing() of the texts the list was filled from
    bool FFilling = false; // the list is being filled: its changes are no user's
    QRect FVersesArea;
    bool FPlaced = false; // placed by the reading window on its first showing
};

} // namespace lumeria::app
