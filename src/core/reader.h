// The reading position of the main window: which book and chapter are on
// show, how they change, and how they are kept between runs. The window
// itself (the verse list, the status bar, the toolbar) is reached through
// TReaderView, the per-user settings through TSettingsStore.
#pragma once

#include "core/bible.h"
#include "core/settings.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lumeria {

// Which chapter commands are available.
struct TChapterCommands {
    bool FirstChapter = true;
    bool PrevChapter = true;
    bool NextChapter = true;
    bool LastChapter = true;
    bool GotoChapter = true;

    bool operator==(const TChapterCommands& o) const {
        return FirstChapter == o.FirstChapter && PrevChapter == o.PrevChapter &&
               NextChapter == o.NextChapter && LastChapter == o.LastChapter && GotoChapter == o.GotoChapter;
    }
};

// What the reading position needs of the window. Texts are Windows-1251.
class TReaderView {
public:
    virtual ~TReaderView() = default;
    // Replaces every item of the verse list; the views into the text are
    // valid during the call only.
    virtual void SetVerses(const std::vector<std::string_view>& verses) = 0;
    // Panel 0 names the chapter, panel 1 the book.
    virtual void SetStatusText(int panel, const std::string& text) = 0;
    virtual void SetChapterCommands(const TChapterCommands& commands) = 0;
};

// The command numbers carried by the toolbar buttons.
enum TCommand : int {
    cmFirstChapter = 1,
    cmPrevChapter = 2,
    cmSelectBook = 3,
    cmNextChapter = 4,
    cmLastChapter = 5,
    cmLinks = 6,
    cmGotoChapter = 7,
    cmClipboard = 8,
    cmAbout = 9,
    cmSearch = 10,    // the search window
    cmBookmarks = 11, // the bookmarks window
    cmTexts = 12,     // the texts window
    // Commands given by keys and the verse list's menu only.
    cmReadOn = 13,         // the next chapter, from a book's last into the next book
    cmReadBack = 14,       // the previous chapter, from chapter 1 into the previous book's last
    cmAddBookmark = 15,    // a bookmark of the selected (or current) verses
    cmAddBookmarkAsk = 16, // the same, asking for a note and labels
    cmHistoryBack = 17,    // back to the place a jump left
    cmHistoryForward = 18, // forward again
    cmImportText = 19,     // import a text
    cmVerseMenu = 20,      // the verse list's menu of commands
    cmPrint = 21,          // print the chapter (or the verses selected)
    cmSavePdf = 22,        // the same into a PDF file
    cmTextLarger = 23,     // the reading text a size larger
    cmTextSmaller = 24,    // a size smaller
    cmTextNormal = 25,     // the verse list's own size again
    // Which marks of a text's layer are shown: each switches one kind on or off.
    cmShowFootnotes = 40,
    cmShowCrossReferences = 41,
    cmShowHeadings = 42,
    cmShowJesusWords = 43,
    cmShowStrongs = 44,
    // The original word and its transliteration under each tagged word.
    cmShowInterlinear = 45,
};

// A place in reading order: a book and a chapter of it (0: its last
// chapter, not known until the book is read).
struct TReadingPlace {
    int Book = 0;
    int Chapter = 0;

    bool operator==(const TReadingPlace& o) const { return Book == o.Book && Chapter == o.Chapter; }
};

// Value names in the settings store.
inline constexpr const char* kBookValue = "Book";
inline constexpr const char* kChapterValue = "Chapter";

class TReader {
public:
    TReader(TReaderView& view, TSettingsStore& settings);
    ~TReader();
    TReader(const TReader&) = delete;
    TReader& operator=(const TReader&) = delete;

    // Creation of the window: creates the book store on `fileMask` (one "%d"
    // for the book number), then restores the stored position, unless
    // `openPosition` is false (there are no books to open: the window stays
    // empty, with nothing to report).
    void FormCreate(const std::string& fileMask, bool openPosition = true,
                    ETextEncoding encoding = ETextEncoding::Cp1251);
    // Destruction of the window: stores the position, then frees the store
    // (also when storing failed).
    void FormDestroy();
    // A change of the window's size: shows the current chapter again.
    void FormResize();

    // Makes book n current and shows its chapter 1. The new book is read
    // before the previous one is released, so a book that cannot be read
    // leaves the window as it was.
    void OpenBook(int n);
    // Makes book n current and shows its chapter c (chapter 1 when it has
    // no such chapter): the one chapter shown, as OpenBook then ShowChapter
    // would leave it. On the current book, the same as ShowChapter(c).
    void OpenBookAt(int n, int c);
    // Shows chapter c of the current book when it lies in 1..chapter count
    // and is not the chapter on show; otherwise does nothing.
    void ShowChapter(int c);
    // Opens the stored book and chapter. With no stored book, book 1; with a
    // stored book number that names no book (or is no number), the first
    // book that opens, at chapter 1.
    void LoadPosition();
    // Keeps book and chapter in the settings store while a chapter is on
    // show; otherwise leaves the stored place as it is.
    void SavePosition();

    // Reading on across books: the chapter after the one on show, or from a
    // book's last chapter chapter 1 of the next book that holds a chapter;
    // ReadBack the chapter before, or from chapter 1 the last chapter of the
    // previous such book. Nothing happens at either end of the Bible or
    // with no chapter on show; a book that cannot be read fails as OpenBook
    // does and leaves the window as it was.
    void ReadOn();
    void ReadBack();
    // Where ReadOn and ReadBack would go; a Book of 0 when nowhere.
    TReadingPlace NextPlace() const;
    TReadingPlace PreviousPlace() const;

    // Runs a chapter command (first, previous, next, last chapter, reading
    // on and back). Returns false for any other command number, which is
    // left to the caller.
    bool RunChapterCommand(int command);

    int CurBook() const { return FCurBook; }
    int CurChapter() const { return FCurChapter; }
    int ChapterCount() const { return FChapterCount; }
    // The book store; null before FormCreate and after FormDestroy.
    TBible* Bible() const { return FBible.get(); }

private:
    // Opens the first book, in catalogue order, that can be read; when none
    // can, the failure of book 1 passes on.
    void OpenFirstBook();
    // The nearest book after (`step` 1) or before (-1) the one on show that
    // holds a chapter (TBible::HasChapters); 0 when there is none.
    int NeighbourBook(int step) const;
    // OpenBookAt, with chapter 0 standing for the book's last chapter.
    void OpenBookAtChapter(int n, int c);

    TReaderView& FView;
    TSettingsStore& FSettings;

    std::int32_t FCurBook = 0;
    std::int32_t FCurChapter = 0;
    std::unique_ptr<TBible> FBible;
    std::int32_t FChapterCount = 0;
};

// Status bar texts, Windows-1251: "Глава 3", or "Псалом 23" in the Psalter.
std::string ChapterStatusText(int book, int chapter);
// "Бытие (50 гл.)"; the second with a text's own name of the book
// (Windows-1251), "Genesis (50 гл.)".
std::string BookStatusText(int book, int chapterCount);
std::string BookStatusText(const std::string& bookName, int chapterCount);
// The available chapter commands while chapter c of a book of `count` chapters is on show.
TChapterCommands ChapterCommandsFor(int c, int count);
// The verses of a chapter's text: the lines between its CR LF pairs.
std::vector<std::string_view> SplitChapterText(std::string_view text);

} // namespace lumeria
