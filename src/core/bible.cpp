#include "core/bible.h"

#include "core/bits.h"
#include "core/errors.h"
#include "core/limits.h"
#include "core/regular_file.h"
#include "core/text_layer_file.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <system_error>
#include <utility>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define LUMERIA_SSE2 1
#include <emmintrin.h>
#endif

#include <filesystem>

#ifdef _WIN32
#include <io.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace lumeria {

namespace {

// Line ends are found 64 bytes at a time: a mask with bit i set when byte i
// is a CR, an LF or a NUL, built with SSE2 where the processor has it (every
// x86-64 one). The lines are then cut at the set bits, with no search per
// line.
std::uint64_t LineEndMask(const char* p, std::size_t n) {
    std::uint64_t mask = 0;
#ifdef LUMERIA_SSE2
    if (n == 64) {
        const __m128i cr = _mm_set1_epi8('\r');
        const __m128i lf = _mm_set1_epi8('\n');
        const __m128i nul = _mm_setzero_si128();
        for (int k = 0; k < 4; ++k) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
            const __m128i hits =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf)),
                             _mm_cmpeq_epi8(block, nul));
            mask |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hits))) << (16 * k);
        }
        return mask;
    }
#endif
    for (std::size_t i = 0; i < n; ++i) {
        const char c = p[i];
        if (c == '\r' || c == '\n' || c == '\0')
            mask |= std::uint64_t{1} << i;
    }
    return mask;
}

// The message for a file larger than a book may be.
std::string TooLargeMessage(const std::string& path) {
    return "File " + path + " is larger than " + std::to_string(kMaxBookFileBytes / (1024 * 1024)) + " MB (" +
           std::to_string(kMaxBookFileBytes) + " bytes), the limit for a book file";
}

#ifdef _WIN32

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

#else

// Closes a descriptor when the read ends, however it ends.
class TDescriptor {
public:
    explicit TDescriptor(int fd) : FFd(fd) {}
    ~TDescriptor() {
        if (FFd >= 0)
            ::close(FFd);
    }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    int Get() const { return FFd; }

private:
    int FFd;
};

#endif

} // namespace

void ReadWholeFile(const std::string& path, std::unique_ptr<char[]>& data, std::size_t& size) {
#ifdef _WIN32
    // Only a regular file is a book; its size is known before it is opened.
    const std::filesystem::path p = std::filesystem::u8path(path);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(p, ec))
        throw EFOpenError("Cannot open file " + path);
    std::unique_ptr<std::FILE, FileCloser> file(_wfopen(p.c_str(), L"rb"));
    if (!file)
        throw EFOpenError("Cannot open file " + path);
    if (_fseeki64(file.get(), 0, SEEK_END) != 0)
        throw EFOpenError("Cannot read file " + path);
    const long long end = _ftelli64(file.get());
    if (end < 0 || _fseeki64(file.get(), 0, SEEK_SET) != 0)
        throw EFOpenError("Cannot read file " + path);
    if (static_cast<unsigned long long>(end) > kMaxBookFileBytes)
        throw EFOpenError(TooLargeMessage(path));
    const auto expected = static_cast<std::size_t>(end);
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[expected + 1]);
    if (!buffer)
        throw EFOpenError("Not enough memory to read file " + path);
    const std::size_t got = std::fread(buffer.get(), 1, expected + 1, file.get());
    if (got != expected || std::ferror(file.get()))
        throw EFOpenError("Cannot read file " + path);
#else
    // Only a regular file is a book: a named pipe or a device is refused
    // rather than waited on.
    TDescriptor file(OpenRegularFile(path));
    struct stat st {};
    if (file.Get() < 0 || ::fstat(file.Get(), &st) != 0)
        throw EFOpenError("Cannot open file " + path);
    // The size is checked before any byte is read or any memory taken.
    if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > kMaxBookFileBytes)
        throw EFOpenError(TooLargeMessage(path));
    const auto expected = static_cast<std::size_t>(st.st_size);
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[expected + 1]);
    if (!buffer)
        throw EFOpenError("Not enough memory to read file " + path);
    // One byte more than the size is asked for: a file that changed size
    // while it was read is refused rather than taken half.
    std::size_t got = 0;
    while (got < expected + 1) {
        const ssize_t n = ::read(file.Get(), buffer.get() + got, expected + 1 - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw EFOpenError("Cannot read file " + path);
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    if (got != expected)
        throw EFOpenError("Cannot read file " + path);
#endif
    data = std::move(buffer);
    size = expected;
}

void TLines::Assign(std::unique_ptr<char[]> text, std::size_t size) {
    FLines.clear();
    FText = std::move(text);
    const char* const base = FText.get();
    // Enough for lines of 40 bytes on average; longer lines need no regrowth.
    FLines.reserve(size / 40 + 16);

    std::size_t start = 0; // where the current line begins
    for (std::size_t block = 0; block < size; block += 64) {
        const std::size_t n = size - block < 64 ? size - block : 64;
        for (std::uint64_t mask = LineEndMask(base + block, n); mask != 0; mask &= mask - 1) {
            const std::size_t at = block + static_cast<std::size_t>(LowestBit(mask));
            if (at < start)
                continue; // the LF of a CR LF, taken with its CR
            if (base[at] == '\0') {
                // The text ends here; what stands before it on its line is its last line.
                if (at > start)
                    FLines.push_back(
                        {static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(at - start)});
                return;
            }
            FLines.push_back({static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(at - start)});
            start = at + 1;
            if (base[at] == '\r' && start < size && base[start] == '\n')
                ++start; // CR LF is one line end; LF CR is two
        }
    }
    // A last line without a line end; a line end at the very end adds none.
    if (start < size)
        FLines.push_back({static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(size - start)});
}

TBible::TBible(std::string fileMask, ETextEncoding encoding)
    : FFileMask(std::move(fileMask)), FEncoding(encoding) {}

TBible::~TBible() {
    for (int n = 1; n <= kBookCount; ++n)
        UnloadBook(n);
}

bool TBible::HasChapters(int n) const {
    if (n < 1 || n > kBookCount)
        return false;
    if (IsBookLoaded(n))
        return FChapterCounts[static_cast<std::size_t>(n - 1)] > 0;
    const std::string path = BookPath(n);
    const int fd = OpenRegularFile(path);
    if (fd < 0) {
        // No such file: looking again would say the same. Anything else (a
        // file that cannot be read, a folder of that name) is a book there,
        // whose loading will tell what is wrong.
        if (errno == ENOENT)
            return false;
        std::error_code error;
        return std::filesystem::exists(std::filesystem::u8path(path), error);
    }
    // The lines as TLines cuts them: CR LF is one line end, LF CR two, and
    // the text ends at a NUL. An empty line opens a chapter.
    bool lineStart = true;
    bool afterCr = false;
    bool found = false;
    bool done = false;
    char buffer[4096];
    std::size_t read = 0;
    while (!done && read < kMaxBookFileBytes) {
#ifdef _WIN32
        const int got = ::_read(fd, buffer, sizeof buffer);
#else
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
#endif
        if (got < 0)
            found = done = true;
        if (got <= 0)
            break;
        read += static_cast<std::size_t>(got);
        for (std::size_t i = 0; i < static_cast<std::size_t>(got) && !done; ++i) {
            const char c = buffer[i];
            if (afterCr && c == '\n') {
                afterCr = false;
                continue;
            }
            afterCr = false;
            if (c == '\0') {
                done = true;
            } else if (c == '\r' || c == '\n') {
                found = done = lineStart;
                lineStart = true;
                afterCr = c == '\r';
            } else {
                lineStart = false;
            }
        }
    }
#ifdef _WIN32
    ::_close(fd);
#else
    ::close(fd);
#endif
    return found;
}

bool TBible::IsBookLoaded(int n) const {
    return n >= 1 && n <= kBookCount && FBooks[static_cast<std::size_t>(n - 1)] != nullptr;
}

namespace {

// Books are loaded on several threads (the search index reads its own).
std::uint64_t NextLoadStamp() {
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

// The mask of a book file's name, "%d" standing for its number.
constexpr const char* kBookFileName = "Book%d.boo";

// The mask with n for its last "%d": the folder before it may hold a "%d"
// of its own ("100%done").
std::string Substituted(std::string mask, int n) {
    const std::size_t at = mask.rfind("%d");
    if (at != std::string::npos)
        mask.replace(at, 2, std::to_string(n));
    return mask;
}

} // namespace

std::string BookFileName(int n) {
    return Substituted(kBookFileName, n);
}

std::string BookFileMask(const std::string& folder) {
#ifdef _WIN32
    const char separator = '\\';
#else
    const char separator = '/';
#endif
    return folder + separator + kBookFileName;
}

std::string TBible::BookPath(int n) const {
    return Substituted(FFileMask, n);
}

std::string TBible::LayerPath(int n) const {
    return LayerPathFor(BookPath(n));
}

bool TBible::ReadLayer(int n, int c, TChapterLayer& out) const {
    out.clear();
    if (!IsBookLoaded(n))
        throw Exception("The layer of book " + std::to_string(n) + " is read before the book");
    const int first = GetChapterStart(n, c);
    const int k = GetVerseCount(n, c);
    std::vector<std::uint32_t> verseBytes;
    if (first >= 0 && k > 0) {
        const TLines& lines = *FBooks[static_cast<std::size_t>(n - 1)];
        verseBytes.reserve(static_cast<std::size_t>(k));
        for (int i = first; i < first + k; ++i)
            verseBytes.push_back(static_cast<std::uint32_t>(lines[i].size()));
    }
    return ReadChapterLayer(LayerPath(n), c, out, &verseBytes);
}

const TLines& TBible::LoadBook(int n) {
    if (n < 1 || n > kBookCount)
        throw Exception("There is no book number " + std::to_string(n));
    auto& slot = FBooks[static_cast<std::size_t>(n - 1)];
    if (slot)
        return *slot;
    // The book counts as loaded from here on, so that IndexChapters sees it.
    slot = std::make_unique<TLines>();
    try {
        std::unique_ptr<char[]> data;
        std::size_t size = 0;
        ReadWholeFile(BookPath(n), data, size);
        // A NUL is no text: a book holding one is damaged, and would read
        // as a shorter book.
        if (const void* nul = std::memchr(data.get(), 0, size)) {
            const char* const text = data.get();
            int line = 1;
            for (const char* p = text; p != nul; ++p) {
                if (*p == '\n' || (*p == '\r' && (p + 1 == nul || p[1] != '\n')))
                    ++line;
            }
            throw EBookFormatError("File " + BookPath(n) + ": line " + std::to_string(line) +
                                   " holds a NUL byte; the file is damaged");
        }
        slot->Assign(std::move(data), size);
        IndexChapters(n);
        FLoadStamps[static_cast<std::size_t>(n - 1)] = NextLoadStamp();
    } catch (const std::bad_alloc&) {
        slot.reset();
        throw EFOpenError("Not enough memory to read file " + BookPath(n));
    } catch (...) {
        slot.reset();
        throw;
    }
    return *slot;
}

std::uint64_t TBible::LoadStamp(int n) const {
    return IsBookLoaded(n) ? FLoadStamps[static_cast<std::size_t>(n - 1)] : 0;
}

void TBible::UnloadBook(int n) {
    if (!IsBookLoaded(n))
        return;
    FLoadStamps[static_cast<std::size_t>(n - 1)] = 0;
    FBooks[static_cast<std::size_t>(n - 1)].reset();
    FChapterCounts[static_cast<std::size_t>(n - 1)] = 0;
}

std::unique_ptr<TLines> TBible::ReleaseBook(int n) {
    if (!IsBookLoaded(n))
        return nullptr;
    FLoadStamps[static_cast<std::size_t>(n - 1)] = 0;
    FChapterCounts[static_cast<std::size_t>(n - 1)] = 0;
    return std::move(FBooks[static_cast<std::size_t>(n - 1)]);
}

void TBible::IndexChapters(int n) {
    if (!IsBookLoaded(n))
        return;
    const TLines& lines = *FBooks[static_cast<std::size_t>(n - 1)];
    auto& starts = FChapterStarts[static_cast<std::size_t>(n - 1)];
    int j = 0;
    const int count = lines.Count();
    // A chapter with more verses, or a line longer, than any Bible has is
    // refused here rather than left for the window to lay out.
    auto checkVerses = [&](int chapter, int verses) {
        if (verses > kMaxChapterVerses)
            throw EBookFormatError("File " + BookPath(n) + ": chapter " + std::to_string(chapter) +
                                   " has more than " + std::to_string(kMaxChapterVerses) + " verses");
    };
    for (int i = 0; i < count; ++i) {
        const std::size_t length = lines[i].size();
        if (length > kMaxVerseBytes)
            throw EBookFormatError("File " + BookPath(n) + (j > 0 ? ": chapter " + std::to_string(j) : "") +
                                   ": line " + std::to_string(i + 1) + " is longer than " +
                                   std::to_string(kMaxVerseBytes) + " bytes, the limit for a verse");
        if (length != 0)
            continue;
        if (j > 0)
            checkVerses(j, i - starts[static_cast<std::size_t>(j - 1)]);
        if (j == kMaxChapters)
            throw EBookFormatError("File " + BookPath(n) + " has more than " + std::to_string(kMaxChapters) +
                                   " chapters");
        starts[static_cast<std::size_t>(j++)] = i + 1;
    }
    // The last line belongs to no chapter.
    if (j > 0)
        checkVerses(j, count - starts[static_cast<std::size_t>(j - 1)] - 1);
    FChapterCounts[static_cast<std::size_t>(n - 1)] = j;
}

int TBible::GetChapterStart(int n, int c) const {
    if (!IsBookLoaded(n) || c < 1 || c > FChapterCounts[static_cast<std::size_t>(n - 1)])
        return -1;
    return FChapterStarts[static_cast<std::size_t>(n - 1)][static_cast<std::size_t>(c - 1)];
}

int TBible::GetChapterCount(int n) const {
    if (!IsBookLoaded(n))
        return -1;
    return FChapterCounts[static_cast<std::size_t>(n - 1)];
}

int TBible::GetVerseCount(int n, int c) const {
    if (!IsBookLoaded(n))
        return -1;
    const int count = FChapterCounts[static_cast<std::size_t>(n - 1)];
    if (c < 1 || c > count)
        return -1;
    const int start = GetChapterStart(n, c);
    if (c < count)
        return GetChapterStart(n, c + 1) - start - 1;
    return FBooks[static_cast<std::size_t>(n - 1)]->Count() - start - 1;
}

bool TBible::GetChapterText(int n, int c, std::string& text) const {
    if (!IsBookLoaded(n))
        return false;
    text.clear();
    const int first = GetChapterStart(n, c);
    const int k = GetVerseCount(n, c);
    if (k <= 0)
        return true;
    const TLines& lines = *FBooks[static_cast<std::size_t>(n - 1)];
    std::size_t total = 0;
    for (int i = first; i < first + k; ++i)
        total += lines[i].size() + 2;
    text.reserve(total);
    for (int i = first; i < first + k; ++i) {
        text += lines[i];
        text += "\r\n";
    }
    return true;
}

} // namespace lumeria
