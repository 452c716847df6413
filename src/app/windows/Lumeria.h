// The main window: the reading window of the program. It shows one chapter
// at a time in the verse list, under the toolbar and above a three-panel
// status bar. What is read (the position, the texts, the history, the
// search index) is the reading session's (TReadingSession); the window
// assembles its parts, shows what the session says and opens the other
// windows on it.
#pragma once

#include "core/reader.h"
#include "dialogs/ImportPlaceBox.h"
#include "marks/marks_store.h"
#include "session/ReadingSession.h"

#include <QMainWindow>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QLabel;

namespace lumeria::app {

class TCommandTable;
class TImportCommand;
class TDockPanel;
class TSpeedBar;
class TSpeedItem;

class TBookmarkAdd;
class TBookmarksWindow;
class TChapterPrint;
class TMarksController;
class TTextSize;
class TNoBooksPanel;
class TParallelColumns;
class TSearchWindow;
class TStatusTexts;
class TStudyPane;
class TTextsWindow;
class TLibraryWatch;
class TVerseCopy;
class TVerseList;
class TVerseMenu;

class TfLumeria : public QMainWindow, private lumeria::TReaderView {
    Q_OBJECT
public:
    // `booksFolder` holds Book1.boo .. Book66.boo; by default the first
    // that exists of the "Books" folder beside the program file, the
    // per-user and the system data folders (the per-user one when none
    // does), and then the library is that of all of them (the folder in use
    // first); a folder given is the library alone. `settings` keeps the
    // reading position; by default the user's settings store.
    explicit TfLumeria(QWidget* parent = nullptr, const QString& booksFolder = QString(),
                       std::unique_ptr<lumeria::TSettingsStore> settings = nullptr);
    ~TfLumeria() override;

    // The folder the books are looked for in when none is given.
    static QString DefaultBooksFolder();
    // The folder of the main text as imported (the "Books" folder), beside
    // which the library keeps its further texts.
    QString BooksFolder() const { return FSession->BooksFolder(); }
    // The Books folders whose libraries are read as one, the one in use
    // first (import::ListTexts).
    QStringList LibraryFolders() const;
    // What is being read: the position, the texts, the history.
    lumeria::app::TReadingSession* Session() const { return FSession; }

    // The texts on show: `mainId` as the main text ("main": the Books
    // folder, else a text of the library), and beside it each of
    // `parallelIds` in its column, in their order (those the library lacks,
    // the main text and repeats left out; at most four). The reading place is
    // kept, carried over to the new main text's numbering; the choice is kept
    // in the settings for the next run. A main text the library lacks, or
    // whose books cannot be read, fails and leaves the window as it was.
    void ApplyTexts(const QString& mainId, const QStringList& parallelIds);
    QString MainTextId() const { return FSession->MainTextId(); }
    // The texts shown beside the main one, in column order.
    QStringList ParallelTextIds() const { return FSession->ParallelTextIds(); }
    // The folder of the main text's books.
    QString MainTextFolder() const { return FSession->MainTextFolder(); }
    // The main text's language (ISO 639), TReadingSession::MainTextLanguage.
    std::string MainTextLanguage() const { return FSession->MainTextLanguage(); }

    // Imports `input` in place of the main text (the import command's
    // text, TImportCommand, also from the import button of an empty window):
    // into the folder in use when it exists and can be written, otherwise
    // into the per-user data folder, then opens the stored position or
    // Genesis 1; a failed or cancelled import leaves the books and the
    // window as they were. Failures pass on to the caller.
    void ImportFrom(const QString& input);
    // Imports `input` (a SWORD module the panel of an empty window offers)
    // into the library, under the names it gives itself, and makes it the
    // main text: the library holds any script and a text of some books,
    // which the Books folder refuses. Shows the stored position, or the
    // first book the text holds. A failed or cancelled import leaves the
    // window as it was. Failures pass on to the caller.
    void ImportAsMainText(const QString& input);

    // Ctrl+O when a main text is there: whether the new text replaces it
    // or joins the library beside it.
    using TImportPlace = lumeria::app::TImportPlace;
    std::function<TImportPlace(const QString& mainName)> AskImportPlace;

    // The "Тексты" window (Ctrl+T and its toolbar button; made on first use).
    void OpenTexts();
    lumeria::app::TTextsWindow* TextsWindow() const { return FTextsWindow; }

    // The reading position. OpenBook and ShowChapter throw on failure; run
    // them inside an event handler's guard.
    int CurBook() const { return FSession->CurBook(); }
    int CurChapter() const { return FSession->CurChapter(); }
    int ChapterCount() const { return FSession->ChapterCount(); }
    lumeria::TBible* Bible() const { return FSession->Bible(); }
    void OpenBook(int n) { FSession->Reader().OpenBook(n); }
    void ShowChapter(int c) { FSession->Reader().ShowChapter(c); }

    // The verse list's viewport: the area the chapter is painted in.
    QWidget* VerseArea() const;

    // The one click handler of the toolbar: runs the command whose number
    // the sender carries in its Tag. Failures pass on to the caller (the
    // toolbar item shows them through the handler boundary).
    void Navigation(TSpeedItem& Sender);
    // The window's commands: the toolbar's, the keys' and the verse menu's.
    lumeria::app::TCommandTable* Commands() const { return FCommands; }

    // Shows the search window (made on first use, which starts building
    // its index) and gives it the focus.
    void OpenSearch();
    lumeria::app::TSearchWindow* SearchWindow() const { return FSearchWindow; }
    // Shows chapter `chapter` of book `book` with verses first..last
    // selected and scrolled into view (0, 0: none, from the top). Throws
    // like OpenBook when the book cannot be read.
    void ShowVerses(int book, int chapter, int firstVerse, int lastVerse);

    // The marks: the database connection and the history, the text size,
    // and the bookmarks window (made on first use).
    lumeria::app::TMarksController* Marks() const { return FSession->Marks(); }
    lumeria::app::TTextSize* TextSize() const { return FTextSize; }
    lumeria::app::TBookmarksWindow* BookmarksWindow() const { return FBookmarksWindow; }
    // Opens the marks database (when it is not open) and shows the marks of
    // the chapter on show; the program calls it after the first paint.
    void OpenMarks();
    void OpenBookmarks();
    // Back and forward through the places jumps left behind.
    void GoBack();
    void GoForward();
    // The place on show: the book, chapter, selected verses, top verse.
    lumeria::marks::THistoryPlace HerePlace() const;
    // The verses of a place in the books in use (Windows-1251); none when
    // the books lack them.
    std::vector<std::string> VersesOf(const lumeria::marks::TPlace& place) {
        return FSession->VersesOf(place);
    }
    // Shows the marks of the chapter on show in the verse list.
    void UpdateMarks();
    // The numbering places are stored in while this main text is on show:
    // its own (the Synodal one when it states none).
    std::string MarksVersification() const { return FSession->MarksVersification(); }
    // The main text's own name of book n (Windows-1251): a library text's
    // from its book file, the Books folder's text the catalogue's.
    QString MainBookTitle(int book) const { return FSession->MainBookTitle(book); }

    // A stored place as the main text shows it: the reference in its
    // numbering and with its book name, followed by the place as stored
    // when that was another numbering.
    QString MarkPlaceText(const lumeria::marks::TPlace& place) const {
        return FSession->MarkPlaceText(place);
    }

    // Writes what the window keeps between runs now, as at exit, and goes on:
    // the texts on show, the place and the history (when the session
    // manager asks the program to save).
    void StoreReadingState();

    // Shows the window at the size and state it had when last closed, its
    // toolbar at the edge it was docked at; maximised, the toolbar at the
    // top, the first time (or when what was kept cannot be read).
    void ShowAsLastClosed();
    // Keeps the window's size, state and toolbar edge for the next start
    // (when it is closed).
    void StoreWindowPlace() const;

    // Whether a resize of the window, which shows the chapter again with
    // every verse measured at the new width, keeps the verse at the top of
    // the view, the selection and the current verse (on by default; off, the
    // chapter is shown from its first verse with nothing selected, which the
    // benchmarks compare against).
    bool KeepPlaceOnResize = true;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The tests reach the parts below through TLumeriaTestAccess
    // (tests/support/lumeria_access.h).
    friend struct TLumeriaTestAccess;

    // Components.
    TSpeedBar* SpeedBar = nullptr;
    TSpeedItem* bSelectBook = nullptr;
    TSpeedItem* bFirstChapter = nullptr;
    TSpeedItem* bPrevChapter = nullptr;
    TSpeedItem* bGotoChapter = nullptr;
    TSpeedItem* bNextChapter = nullptr;
    TSpeedItem* bLastChapter = nullptr;
    TSpeedItem* bClipboard = nullptr;
    TSpeedItem* SpeedItem1 = nullptr;
    TSpeedItem* bSearch = nullptr;
    TDockPanel* DockPanel = nullptr; // the bar docked at one edge, the verse list beside it
    lumeria::app::TVerseList* ListBox = nullptr;
    QLabel* StatusPanel0 = nullptr; // the chapter
    QLabel* StatusPanel1 = nullptr; // the book
    QLabel* StatusPanel2 = nullptr; // the main text's short name
    QAction* aImportText = nullptr;
    // Over the verse list while no book is open; hidden otherwise.
    lumeria::app::TNoBooksPanel* NoBooksPanel = nullptr;
    // The commentary beside the verses, a dock of the window.
    TStudyPane* StudyPane = nullptr;

    // Opens the main text's books anew and shows the place `here` of the
    // previous main text, carried into the new one's numbering. Throws when
    // the new text shows nothing.
    void SwitchMainText(const lumeria::marks::THistoryPlace& here);
    // Empties the verse list and the chapter's panels of the status bar.
    void ClearChapter();
    void CreateMarks();
    void CreateStudyPane();
    // The study pane's commentaries and dictionaries read from the library
    // again (nothing changes while the library holds the same ones); true
    // when the dictionaries changed.
    bool UpdateStudyTexts();
    // The same, after the library changed: the interlinear view on show
    // drawn anew with the lexicons it now holds.
    void FollowStudyTexts();
    // The library changed (an import, a removal, by this program or
    // another): the study pane and the Тексты window follow it.
    void LibraryChanged();
    // The study pane shown the verse the reader is at.
    void UpdateStudyPane();
    // Runs command `tag` (see TCommand); failures pass on to the caller.
    void RunCommand(int tag, bool fromButton);
    void RunNavigation(int command, bool fromButton);
    // Reading on: which way it can go from the chapter on show, and the
    // link to the next book under a book's last chapter.
    void UpdateReadingOn();
    // `toFront`: the window raised and made active (not when the place
    // follows a change made in another window).
    void ShowVersesNow(int book, int chapter, int firstVerse, int lastVerse, bool toFront = true);
    // Shows a place of the history: its selection, its top verse at the top.
    void ShowPlace(const lumeria::marks::THistoryPlace& place, bool toFront = true);
    // The layer switches' actions checked as the switches stand; one
    // switched (command `tag`), kept and the chapter shown again.
    void ShowLayerSwitches();
    // The chapter on show shown anew, at the same place (its layer made again).
    void ShowAgain();
    void SwitchLayer(int tag);
    // A note's link in column `column` clicked: the place it names (in
    // that column's text's numbering) shown where the main text has it.
    void OpenLayerLink(int column, const QString& osis);
    // After a jump from `before`: the history keeps it when the place changed.
    void Jumped(const lumeria::marks::THistoryPlace& before);
    // The verse list on the screen: the windows opened from this one open
    // over it when there is no room beside, off the toolbar.
    QRect VersesArea() const;
    // Tells the bookmarks window how the main text numbers and names places.
    void UpdateBookmarksNumbering();

    void FormCreate();
    // Opens the first book of the main text that holds a chapter, unless
    // one is open already.
    void OpenFirstHeldBook();
    void FormDestroy();
    void FormResize();
    void CreateSpeedBar();
    void CreateStatusBar();
    void CreateImportCommand();
    void UpdateNoBooksPanel();

    void SetVerses(const std::vector<std::string_view>& verses) override;
    void SetStatusText(int panel, const std::string& text) override;
    void SetChapterCommands(const lumeria::TChapterCommands& commands) override;

    lumeria::app::TReadingSession* const FSession;
    lumeria::app::TCommandTable* FCommands = nullptr;
    // The columns beside the chapter on show, and the commands over the
    // verses on show: copy, bookmarks, print and PDF.
    std::unique_ptr<TParallelColumns> FColumns;
    std::unique_ptr<TVerseCopy> FCopy;
    std::unique_ptr<TBookmarkAdd> FBookmarkAdd;
    std::unique_ptr<TChapterPrint> FPrint;
    TVerseMenu* FVerseMenu = nullptr;
    std::unique_ptr<TImportCommand> FImport;
    // What the status bar and the link under the verses say.
    std::unique_ptr<TStatusTexts> FStatusTexts;
    bool FCreating = false; // FormCreate is running
    lumeria::app::TSearchWindow* FSearchWindow = nullptr;
    lumeria::app::TTextSize* FTextSize = nullptr;
    lumeria::app::TBookmarksWindow* FBookmarksWindow = nullptr;
    lumeria::app::TTextsWindow* FTextsWindow = nullptr;
    lumeria::app::TLibraryWatch* FLibraryWatch = nullptr;
};

} // namespace lumeria::app
