// The book store and the book catalogue.
//
// A book file is text in its encoding (Windows-1251, or UTF-8 where the text's
// manifest says so: TBible::Encoding). Lines end at CR LF, a lone CR
// or a lone LF (LF CR is two line ends); a file holding a NUL byte is no book
// (TLines alone stops at one). The k-th
// empty line opens chapter k; the verses of a chapter are the lines up to the
// next empty line, and the file's last line belongs to no chapter.
#pragma once

#include "core/text_encoding.h"
#include "core/text_layer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lumeria {

constexpr int kBookCount = 66;
constexpr int kLastOldTestamentBook = 39;
constexpr int kPsalterBook = 19;
constexpr int kMaxChapters = 150;

// The lines of one book: the file's bytes in one buffer, and each line as an
// offset and length into it. Owned by the store.
class TLines {
public:
    TLines() = default;
    TLines(const TLines&) = delete;
    TLines& operator=(const TLines&) = delete;

    int Count() const { return static_cast<int>(FLines.size()); }
    std::string_view operator[](int i) const {
        const Span& s = FLines[static_cast<std::size_t>(i)];
        return {FText.get() + s.start, s.length};
    }

    // Replaces the content with the lines of `size` bytes at `text`, taking
    // ownership of the buffer.
    void Assign(std::unique_ptr<char[]> text, std::size_t size);

private:
    struct Span {
        std::uint32_t start;
        std::uint32_t length;
    };
    std::unique_ptr<char[]> FText;
    std::vector<Span> FLines;
};

// Reads a whole file into memory. Throws EFOpenError with a clear message
// when the file is missing or is not a regular file (a folder, a pipe, a
// device: refused at once, without waiting on it), is larger than
// kMaxBookFileBytes (refused before any of it is read), cannot be read to
// its end, or does not fit in memory.
void ReadWholeFile(const std::string& path, std::unique_ptr<char[]>& data, std::size_t& size);

class TBible {
public:
    // `fileMask` holds one "%d", replaced by the book number; the rest of it
    // is taken literally.
    explicit TBible(std::string fileMask, ETextEncoding encoding = ETextEncoding::Cp1251);
    virtual ~TBible();
    TBible(const TBible&) = delete;
    TBible& operator=(const TBible&) = delete;

    bool IsBookLoaded(int n) const;
    // A number given to each loading of a book, never given to another
    // loading by any store of this process; 0 while book n is not loaded.
    // What is worked out from a book's text may be kept under it: the same
    // stamp means the same text.
    std::uint64_t LoadStamp(int n) const;
    // Whether book n holds a chapter: a loaded book by its index, any other
    // by its file, read only up to its first empty line (a book's chapter 1
    // opens on its second line), so asking of all 66 books costs little.
    // A missing file and a book of no chapter (a library text's book it
    // lacks) hold none; a file that is there but cannot be read (no regular
    // file, a read error) is taken to hold some, so that opening it says
    // why it cannot.
    bool HasChapters(int n) const;
    // Reads and indexes book n (1..66) unless it is held already. On failure
    // the book stays unloaded and the exception passes on. A book beyond the
    // limits of core/limits.h (more than kMaxChapters chapters, a chapter of
    // more than kMaxChapterVerses verses, a line longer than kMaxVerseBytes)
    // fails with EBookFormatError naming the file and the chapter; so does a
    // file holding a NUL byte, naming the file and the line.
    const TLines& LoadBook(int n);
    void UnloadBook(int n);
    // Hands the lines of loaded book n over to the caller and unloads the
    // book; null when it is not loaded.
    std::unique_ptr<TLines> ReleaseBook(int n);
    virtual void IndexChapters(int n);

    int GetChapterStart(int n, int c) const;
    int GetChapterCount(int n) const;
    int GetVerseCount(int n, int c) const;
    bool GetChapterText(int n, int c, std::string& text) const;

    // The file path of book n: the mask with n substituted for its last "%d".
    std::string BookPath(int n) const;
    // The layer file beside book n's file (LayerPathFor).
    std::string LayerPath(int n) const;
    // Reads the layer of chapter c of book n into `out`, each mark checked
    // against the verse it belongs to (ReadChapterLayer); the book must be
    // loaded. False, with `out` empty, when the book has no layer file;
    // throws EBookFormatError for a damaged one, or one that does not fit
    // the book (a chapter the book lacks has no verses to hold a mark).
    bool ReadLayer(int n, int c, TChapterLayer& out) const;
    const std::string& FileMask() const { return FFileMask; }
    // The encoding of the books' text (their manifest names it).
    ETextEncoding Encoding() const { return FEncoding; }

private:
    std::array<std::unique_ptr<TLines>, kBookCount> FBooks;
    std::array<std::array<std::int32_t, kMaxChapters>, kBookCount> FChapterStarts{};
    std::string FFileMask;
    ETextEncoding FEncoding;
    std::array<std::int32_t, kBookCount> FChapterCounts{};
    std::array<std::uint64_t, kBookCount> FLoadStamps{};
};

// The name of book n's file in a books folder, "Book<n>.boo".
std::string BookFileName(int n);

// The file mask of TBible for the books folder `folder`: the folder, a
// separator and the book file's name with "%d" for the number.
std::string BookFileMask(const std::string& folder);

// The display name of book n in Windows-1251; "- error -" for a number
// outside 1..66.
const std::string& GetBookName(int n);

// The 66 names in catalogue (Russian Synodal) order, written here as UTF-8.
extern const std::array<const char*, kBookCount> BookNames;

} // namespace lumeria
