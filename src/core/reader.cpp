#include "core/reader.h"

#include "core/cp1251.h"
#include "core/errors.h"

#include <exception>
#include <filesystem>
#include <limits>
#include <system_error>

namespace lumeria {

std::string InvalidDataTypeMessage(const std::string& name) {
    return "Invalid data type for '" + name + "'";
}

std::string FailedToSetDataMessage(const std::string& name) {
    return "Failed to set data for '" + name + "'";
}

std::string FailedToSetDataMessage(const std::string& name, const std::string& file) {
    return file.empty() ? FailedToSetDataMessage(name) : FailedToSetDataMessage(name) + " in " + file;
}

std::string ChapterStatusText(int book, int chapter) {
    static const std::string psalm = Cp1251("Псалом ");
    static const std::string chapterWord = Cp1251("Глава ");
    return (book == kPsalterBook ? psalm : chapterWord) + std::to_string(chapter);
}

std::string BookStatusText(int book, int chapterCount) {
    return BookStatusText(GetBookName(book), chapterCount);
}

std::string BookStatusText(const std::string& bookName, int chapterCount) {
    static const std::string tail = Cp1251(" гл.)");
    return bookName + " (" + std::to_string(chapterCount) + tail;
}

TChapterCommands ChapterCommandsFor(int c, int count) {
    TChapterCommands commands;
    commands.FirstChapter = commands.PrevChapter = c != 1;
    commands.NextChapter = commands.LastChapter = c != count;
    commands.GotoChapter = count != 1;
    return commands;
}

std::vector<std::string_view> SplitChapterText(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t end = text.find("\r\n", from);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(from));
            break;
        }
        lines.push_back(text.substr(from, end - from));
        from = end + 2;
    }
    return lines;
}

TReader::TReader(TReaderView& view, TSettingsStore& settings) : FView(view), FSettings(settings) {}

TReader::~TReader() = default;

void TReader::FormCreate(const std::string& fileMask, bool openPosition, ETextEncoding encoding) {
    // A window may open its books again (after an import): nothing of the
    // previous store counts as open.
    FBible.reset();
    FCurBook = 0;
    FCurChapter = 0;
    FChapterCount = 0;
    FBible = std::make_unique<TBible>(fileMask, encoding);
    if (openPosition)
        LoadPosition();
}

void TReader::FormDestroy() {
    try {
        SavePosition();
    } catch (...) {
        FBible.reset();
        throw;
    }
    FBible.reset();
}

void TReader::FormResize() {
    // A resize shows the chapter on show again. When none is on show (no
    // book open, or a book without chapters) it changes nothing, so the
    // place kept at exit is not moved on by resizes.
    if (FCurChapter < 1 || FCurChapter > FChapterCount)
        return;
    ++FCurChapter;
    ShowChapter(FCurChapter - 1);
}

void TReader::OpenBook(int n) {
    if (n == FCurBook)
        return;
    OpenBookAt(n, 1);
}

void TReader::OpenBookAt(int n, int c) {
    if (n == FCurBook)
        ShowChapter(c);
    else
        OpenBookAtChapter(n, c < 1 ? 1 : c);
}

void TReader::OpenBookAtChapter(int n, int c) {
    if (n == FCurBook) {
        ShowChapter(c == 0 ? FChapterCount : c);
        return;
    }
    if (!FBible)
        throw Exception("The books are not open");
    // The new book is read first: when it cannot be read, the book on show
    // stays in the store and the window keeps working on it.
    FBible->LoadBook(n);
    if (FCurBook >= 1 && FCurBook <= kBookCount)
        FBible->UnloadBook(FCurBook);
    FCurBook = n;
    FChapterCount = FBible->GetChapterCount(n);
    FView.SetStatusText(1, BookStatusText(n, FChapterCount));
    if (c == 0)
        c = FChapterCount;
    if (c < 1 || c > FChapterCount)
        c = 1;
    // Another chapter than c counts as on show, so that ShowChapter takes c
    // (2 for chapter 1, even when chapter 1 was on show).
    FCurChapter = c == 1 ? 2 : 1;
    ShowChapter(c);
}

void TReader::ShowChapter(int c) {
    if (c < 1 || c > FChapterCount || c == FCurChapter)
        return;
    FView.SetChapterCommands(ChapterCommandsFor(c, FChapterCount));
    FCurChapter = c;
    std::string text;
    FBible->GetChapterText(FCurBook, c, text);
    FView.SetVerses(SplitChapterText(text));
    FView.SetStatusText(0, ChapterStatusText(FCurBook, c));
}

void TReader::LoadPosition() {
    FSettings.OpenKeyForReading();
    try {
        if (!FSettings.ValueExists(kBookValue)) {
            OpenBook(1);
        } else {
            std::int32_t book = 0;
            std::exception_ptr unreadable;
            try {
                book = FSettings.ReadInteger(kBookValue);
            } catch (const ERegistryException&) {
                unreadable = std::current_exception();
            }
            if (book >= 1 && book <= kBookCount) {
                int chapter = 1;
                std::exception_ptr badChapter;
                if (FSettings.ValueExists(kChapterValue)) {
                    try {
                        chapter = FSettings.ReadInteger(kChapterValue);
                    } catch (const ERegistryException&) {
                        badChapter = std::current_exception();
                    }
                }
                // The stored chapter is the one shown (chapter 1 when the
                // book has no such chapter).
                OpenBookAt(book, chapter);
                if (badChapter)
                    std::rethrow_exception(badChapter);
            } else {
                // No book has that number (0, one outside the books, or a
                // value that is no number: only an outside edit makes one).
                // The books are there all the same: the first that opens is
                // shown, and its place replaces the bad one at exit.
                OpenFirstBook();
                if (unreadable)
                    std::rethrow_exception(unreadable);
            }
        }
    } catch (...) {
        FSettings.CloseKey();
        throw;
    }
    FSettings.CloseKey();
}

void TReader::OpenFirstBook() {
    std::exception_ptr first;
    for (int n = 1; n <= kBookCount; ++n) {
        try {
            OpenBook(n);
            return;
        } catch (const Exception&) {
            if (!first)
                first = std::current_exception();
        }
    }
    std::rethrow_exception(first);
}

void TReader::SavePosition() {
    // When no chapter is on show (no book open, or a book whose file holds
    // no chapter) there is no place to keep; the stored one stays, so a
    // Books folder missing for one run, or a damaged book, does not lose it.
    if (FCurBook < 1 || FCurBook > kBookCount || FCurChapter < 1 || FCurChapter > FChapterCount)
        return;
    FSettings.OpenKeyForWriting();
    try {
        // One write for both: a failure, or another copy of the program
        // saving at the same time, never leaves the book of one position
        // with the chapter of another.
        FSettings.WriteIntegers({{kBookValue, FCurBook}, {kChapterValue, FCurChapter}});
    } catch (...) {
        FSettings.CloseKey();
        throw;
    }
    FSettings.CloseKey();
}

int TReader::NeighbourBook(int step) const {
    if (!FBible || FCurBook < 1 || FCurBook > kBookCount)
        return 0;
    // A book of no chapter (one a library text lacks) is passed over here,
    // so reading back from the first book of a New Testament stops there
    // instead of opening every empty book before it.
    for (int n = FCurBook + step; n >= 1 && n <= kBookCount; n += step) {
        if (FBible->HasChapters(n))
            return n;
    }
    return 0;
}

TReadingPlace TReader::NextPlace() const {
    if (FCurBook < 1 || FCurChapter < 1)
        return {};
    if (FCurChapter < FChapterCount)
        return {FCurBook, FCurChapter + 1};
    const int next = NeighbourBook(1);
    return next == 0 ? TReadingPlace{} : TReadingPlace{next, 1};
}

TReadingPlace TReader::PreviousPlace() const {
    if (FCurBook < 1 || FCurChapter < 1)
        return {};
    if (FCurChapter > 1 && FCurChapter <= FChapterCount)
        return {FCurBook, FCurChapter - 1};
    const int previous = NeighbourBook(-1);
    return previous == 0 ? TReadingPlace{} : TReadingPlace{previous, 0};
}

// A book without chapters on the way is passed over.
void TReader::ReadOn() {
    do {
        const TReadingPlace p = NextPlace();
        if (p.Book == 0)
            return;
        OpenBookAtChapter(p.Book, p.Chapter);
    } while (FChapterCount < 1);
}

void TReader::ReadBack() {
    do {
        const TReadingPlace p = PreviousPlace();
        if (p.Book == 0)
            return;
        OpenBookAtChapter(p.Book, p.Chapter);
    } while (FChapterCount < 1);
}

bool TReader::RunChapterCommand(int command) {
    switch (command) {
    case cmReadOn:
        ReadOn();
        return true;
    case cmReadBack:
        ReadBack();
        return true;
    case cmFirstChapter:
        ShowChapter(1);
        return true;
    case cmPrevChapter:
        ShowChapter(FCurChapter - 1);
        return true;
    case cmNextChapter:
        if (FCurChapter < std::numeric_limits<std::int32_t>::max())
            ShowChapter(FCurChapter + 1);
        return true;
    case cmLastChapter:
        ShowChapter(FChapterCount);
        return true;
    default:
        return false;
    }
}

} // namespace lumeria
