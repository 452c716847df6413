// libFuzzer target for the book store: any bytes as a book file. Loading
// never crashes or touches memory out of bounds, the lines agree with a plain
// byte-by-byte reading of the line rules, and every chapter's text splits back
// into exactly its verses.
#include "core/bible.h"
#include "core/errors.h"
#include "core/limits.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace {

// Aborts instead of returning an error, because libFuzzer takes the abort as a crash and keeps the
// input that caused it.
void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

// The line rules read one byte at a time: CR LF, lone CR and lone LF end a
// line, a final line end adds no line.
std::vector<std::string_view> ReferenceLines(std::string_view bytes) {
    // The views point into `bytes`, so the caller's buffer must outlive the result.
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        // Pushed even when `start == i`, as empty lines mark the chapters: "a\r\n\r\nb" gives "a",
        // "" and "b".
        lines.push_back(bytes.substr(start, i - start));
        // The bound is tested before the next byte is read, so a CR as the last byte counts as a
        // lone one. LF CR is two line ends, not one.
        i += (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ? 2 : 1;
        start = i;
    }
    if (start < bytes.size())
        lines.push_back(bytes.substr(start));
    return lines;
}

// Stricter than ReferenceLines: only CR LF separates, and the last part must end with it too.
// Empty text gives no parts.
std::vector<std::string_view> SplitAtCrLf(std::string_view text) {
    std::vector<std::string_view> parts;
    while (!text.empty()) {
        const std::size_t at = text.find("\r\n");
        Check(at != std::string_view::npos, "chapter text ends with CR LF");
        parts.push_back(text.substr(0, at));
        text.remove_prefix(at + 2);
    }
    return parts;
}

struct Folder {
    Folder() {
        // The process id keeps fuzzers running side by side from overwriting each other's
        // Book1.boo.
        path = std::filesystem::temp_directory_path() / ("lumeria-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
    }
    ~Folder() {
        // With an error code remove_all reports failure without throwing a filesystem error, which
        // would end the process if it left a destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

const Folder& BookFolder() {
    // Built on the first call and shared by every input of the run. It is removed at a normal
    // exit; an abort in Check skips the destructor and leaves the folder behind.
    static const Folder folder;
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& folder = BookFolder().path;
    {
        std::FILE* f = std::fopen((folder / "Book1.boo").c_str(), "wb");
        Check(f != nullptr, "the book file can be written");
        Check(std::fwrite(data, 1, size, f) == size, "the whole book file is written");
        // Closing flushes the buffered bytes, so this must come before LoadBook reads the file.
        std::fclose(f);
    }
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string_view> expected = ReferenceLines(bytes);
    // Zero-based indexes of the empty lines, in rising order; chapter c is opened by `empties[c -
    // 1]`.
    std::vector<int> empties;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (expected[i].empty())
            empties.push_back(static_cast<int>(i));
    }

    // A new store for each input, so no book loaded from the previous one can answer for this one.
    lumeria::TBible bible((folder / "Book%d.boo").string());
    try {
        bible.LoadBook(1);
    } catch (const lumeria::EBookFormatError&) {
        // Refused only for a NUL byte or beyond the limits: chapters, verses
        // in a chapter, or the length of a line.
        bool beyond = bytes.find('\0') != std::string_view::npos ||
                      empties.size() > static_cast<std::size_t>(lumeria::kMaxChapters);
        for (std::size_t c = 0; c < empties.size() && !beyond; ++c) {
            const std::size_t end = c + 1 < empties.size() ? empties[c + 1] : expected.size() - 1;
            beyond = end - static_cast<std::size_t>(empties[c]) - 1 >
                     static_cast<std::size_t>(lumeria::kMaxChapterVerses);
        }
        for (std::string_view line : expected)
            beyond = beyond || line.size() > lumeria::kMaxVerseBytes;
        Check(beyond, "only a damaged book or one beyond the limits is refused");
        // -1 means the book is not held, while a loaded book without empty lines has 0 chapters.
        Check(!bible.IsBookLoaded(1) && bible.GetChapterCount(1) == -1, "a refused book is not held");
        return 0;
    }

    Check(bytes.find('\0') == std::string_view::npos, "a file holding a NUL is refused");
    const lumeria::TLines& lines = bible.LoadBook(1);
    Check(lines.Count() == static_cast<int>(expected.size()), "line count");
    for (int i = 0; i < lines.Count(); ++i)
        Check(lines[i] == expected[static_cast<std::size_t>(i)], "line content");

    const int count = bible.GetChapterCount(1);
    Check(count == static_cast<int>(empties.size()), "chapter count is the number of empty lines");
    for (int c = 1; c <= count; ++c) {
        const int start = empties[static_cast<std::size_t>(c - 1)] + 1;
        // The last line of the file closes the last chapter and is not a verse. For the lines "T",
        // "", "v1", "v2", "T" start is 2 and end is 4, so 2 verses.
        const int end = c < count ? empties[static_cast<std::size_t>(c)] : lines.Count() - 1;
        Check(bible.GetChapterStart(1, c) == start, "chapter start");
        Check(bible.GetVerseCount(1, c) == end - start, "verse count");

        std::string text;
        Check(bible.GetChapterText(1, c, text), "chapter text of a loaded book");
        const std::vector<std::string_view> verses = SplitAtCrLf(text);
        // This is -1 when the file's last line is the empty one: for "T", "" start is 2 and end is
        // 1. Such a chapter must give no text lines, hence the clamp to 0 below.
        const int k = bible.GetVerseCount(1, c);
        Check(verses.size() == static_cast<std::size_t>(k > 0 ? k : 0),
              "text splits into GetVerseCount lines");
        for (std::size_t v = 0; v < verses.size(); ++v)
            Check(verses[v] == expected[static_cast<std::size_t>(start) + v], "verse text");
    }
    Check(bible.GetChapterStart(1, count + 1) == -1, "no chapter past the count");

    // Comes after the last use of `lines`, which refers to what LoadBook returned for this book.
    bible.UnloadBook(1);
    Check(!bible.IsBookLoaded(1) && bible.GetChapterCount(1) == -1, "unloaded");
    return 0;
}
