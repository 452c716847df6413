// The reading session: what is being read, apart from how the windows show
// it. It owns the reading position (the reader, shown through the main
// window's view), the texts on show (the main text and those beside it,
// their numberings and book names, the choice kept between runs) and the
// history of jumps with the marks database it is kept in, and the search
// index of the main text. Places go from
// one numbering to another through marks::HistoryPlaceIn.
#pragma once

#include "core/reader.h"
#include "core/settings.h"
#include "import/library.h"
#include "marks/marks_store.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumeria::app {

class TMarksController;
class TPlaceKeeper;
class TSearchIndexKeeper;

class TReadingSession : public QObject {
    Q_OBJECT
public:
    // A text shown beside the main one.
    struct TParallelText {
        QString id;
        QString shortName;
        std::string versification;
        std::string language; // as its manifest gives it
        std::unique_ptr<lumeria::TBible> bible;
    };

    // The books of `booksFolder`, the position kept in `settings`, shown
    // through `view`.
    TReadingSession(TReaderView& view, const QString& booksFolder, std::unique_ptr<TSettingsStore> settings,
                    QObject* parent = nullptr);
    ~TReadingSession() override;

    TReader& Reader() { return FReader; }
    const TReader& Reader() const { return FReader; }
    int CurBook() const { return FReader.CurBook(); }
    int CurChapter() const { return FReader.CurChapter(); }
    int ChapterCount() const { return FReader.ChapterCount(); }
    TBible* Bible() const { return FReader.Bible(); }

    // The folder of the main text as imported (the "Books" folder), beside
    // which the library keeps its further texts; another one after an
    // import wrote elsewhere.
    const QString& BooksFolder() const { return FBooksFolder; }
    // The folder written is the one in use; the library of the one before
    // stays read.
    void SetBooksFolder(const QString& folder);
    // The Books folders whose libraries are read as one (import::ListTexts):
    // the one in use first, then the others added, each once.
    QStringList LibraryFolders() const;
    void AddLibraryFolders(const QStringList& folders);

    // The texts on show.
    QString MainTextId() const { return FMainId; }
    const QString& MainShortName() const { return FMainShortName; }
    // The numbering the main text states (empty when it states none).
    const std::string& MainVersification() const { return FMainVersification; }
    // The encoding of the main text's books, as its manifest names it.
    ETextEncoding MainTextEncoding() const { return FMainEncoding; }
    QStringList ParallelTextIds() const;
    const std::vector<TParallelText>& Parallel() const { return FParallel; }
    // The folder of the main text's books, and their file mask.
    QString MainTextFolder() const;
    std::string MainTextMask() const;
    // The main text's language (ISO 639) as its manifest gives it; without
    // one, for the Books folder's text the Russian the program was made for.
    std::string MainTextLanguage() const;
    // The main text's own name of book n, decoded from its encoding: a
    // library text's from its book file (a UTF-8 text's in any script), the
    // Books folder's text the catalogue's, as is any book whose file names
    // none. What every window, copy and message names the book by.
    QString MainBookTitle(int book) const;
    // Whether the main text holds book n (1..66): a library text lacks the
    // books it has no chapter of (TBible::HasChapters); the Books folder's
    // text offers all 66, a missing book file being said so when it opens.
    bool MainHoldsBook(int book) const;
    // The numbering places are stored in while this main text is on show:
    // its own (the Synodal one when it states none).
    std::string MarksVersification() const;

    // Reads the texts kept in the settings, before the books are opened;
    // what the library no longer holds is left out.
    void RestoreTexts();
    // Takes `mainId` and `parallelIds` as the texts on show, without showing
    // them; a main text the library lacks fails when `strict`, else the Books
    // folder's is taken. Then TextsSelected.
    void SelectTexts(const QString& mainId, const QStringList& parallelIds, bool strict);
    // Stores the texts on show and the place (in the main text's numbering)
    // in one write; StoreTextsLater once the event in hand is done and the
    // chapter painted, or at StorePendingTexts, whichever comes first.
    void StoreTexts();
    void StoreTextsLater();
    void StorePendingTexts();

    // The verses of a place in the books in use (UTF-8); none when
    // the books lack them. One book besides the one on show stays read.
    std::vector<std::string> VersesOf(const marks::TPlace& place);
    // Forgets the book kept read for VersesOf (the books are opened anew).
    void ForgetSpareBook() { FSpareBook = 0; }
    // Opens the main text's books anew after another main text showed
    // `here` (a place in that text's numbering): the chapter of `here` where
    // this text's numbering puts it, when the text holds it, returned with
    // the selection and the top verse carried over too; otherwise the first
    // book the text holds, and nothing returned. Throws when it holds none.
    std::optional<marks::THistoryPlace> OpenCarried(const marks::THistoryPlace& here);

    // A stored place as the main text shows it: the reference in its
    // numbering and with its book name, followed by the place as stored
    // when that was another numbering.
    QString MarkPlaceText(const marks::TPlace& place) const;
    // What the verse list shows of the bookmarks on the chapter on show, of
    // `verseCount` verses: by row, each bookmark's place, labels and note;
    // none while the marks database is not open.
    QHash<int, QString> ChapterMarkTexts(int verseCount);

    // The marks database and the history kept in it.
    TMarksController* Marks() const { return FMarks; }
    // A jump went from `before` to `after`: kept in the history (and the
    // history stored) when it showed another place.
    void Jumped(const marks::THistoryPlace& before, const marks::THistoryPlace& after);
    // The place to go back (forward) to from `here`, in the numbering of
    // the main text on show; none when there is none. The history is stored.
    std::optional<marks::THistoryPlace> GoBack(const marks::THistoryPlace& here);
    std::optional<marks::THistoryPlace> GoForward(const marks::THistoryPlace& here);

    // The place on show changed (or was shown again): with the user's own
    // settings store, kept there a short while later, off the GUI thread
    // (TPlaceKeeper), so that a killed program reopens at it.
    void PlaceShown();
    // Stops keeping the place in the background and waits for a write in
    // progress: the place is written by the caller next (at exit).
    void FinishPlaceStore();
    // Null with a settings store of the caller's.
    TPlaceKeeper* PlaceKeeper() const { return FPlaceKeeper; }
    // The search index of the main text: its build starts on the first
    // call. IndexMainText builds it anew for the main text on show (when it
    // was asked for); DropSearchIndex frees it, and the builds under way
    // (the books were replaced: the next call builds it on the new ones).
    TSearchIndexKeeper& SearchIndex();
    void IndexMainText();
    void DropSearchIndex();

signals:
    // Other texts were taken (SelectTexts): their names, the columns.
    void TextsSelected();

private:
    QString FBooksFolder;
    QStringList FMoreFolders; // the library's folders besides the one in use
    QString FMainFolder;      // the folder of the main text's books
    std::unique_ptr<TSettingsStore> FSettings;
    TReader FReader;
    bool FTextsUnstored = false; // a choice of texts waits to be stored
    TMarksController* FMarks = nullptr;
    TPlaceKeeper* FPlaceKeeper = nullptr;
    TSearchIndexKeeper* FSearchIndex = nullptr;
    int FSpareBook = 0; // a book read for VersesOf, besides the one on show
    QString FMainId;    // the main text: import::kMainTextId or a library text
    QString FMainShortName;
    std::string FMainVersification;
    ETextEncoding FMainEncoding = ETextEncoding::Cp1251;
    std::vector<TParallelText> FParallel;
    // The library's texts as last read, read again when their files change.
    mutable import::TTextFinder FTextFinder;
    // The main text's own book names read so far, for the folder and
    // version of the books they were read from (see MainBookTitle).
    mutable QString FBookNamesKey;
    mutable std::vector<std::string> FBookNames; // each book's name line, as the file has it
    mutable std::vector<bool> FBookNamesRead;
    // The name line of book n of a library main text, read once per version
    // of its folder; empty when it names none (or for the Books folder).
    const std::string& MainBookNameLine(int book) const;
};

} // namespace lumeria::app
