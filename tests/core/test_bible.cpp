/*
 * Tests the book store against files written to a temporary folder: how bytes are split into
 * lines, how empty lines open chapters, which files are refused, and what the store holds after a
 * load, an unload or a failure. Most tests use the BookStore fixture, which writes BookN.boo files
 * and gives the mask that a TBible finds them by. Tables of cases run under SCOPED_TRACE, so a
 * failure names its case. Several tests compare error messages word for word, so rewording one in
 * the store means changing it here too.
 */
#include "core/bible.h"
#include "core/errors.h"
#include "core/limits.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

using lumeria::TBible;
using lumeria::test::TempDir;

namespace {

// A store over a private folder of book files named BookN.boo.
class BookStore : public ::testing::Test {
protected:
    // The %d stays in the mask for the store to replace: book 7 under this mask is the file that
    // WriteBook(7, ...) writes.
    std::string Mask() const { return (dir.Path() / "Book%d.boo").string(); }
    void WriteBook(int n, std::string_view bytes) const {
        dir.Write("Book" + std::to_string(n) + ".boo", bytes);
    }
    // Loads the book as a side effect and copies its lines out, so that a whole book compares with
    // a vector in one check. An exception from LoadBook passes through to the caller.
    std::vector<std::string> Lines(TBible& bible, int n) const {
        const auto& lines = bible.LoadBook(n);
        std::vector<std::string> out;
        for (int i = 0; i < lines.Count(); ++i)
            out.emplace_back(lines[i]);
        return out;
    }

    // Googletest builds a new fixture object for each test, so each test starts with a TempDir of
    // its own.
    TempDir dir;
};

// Where `bytes` holds a NUL, the case must be written with the s suffix: a plain literal would end
// at the NUL and test a shorter text.
struct LineCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

std::string Repeat(const std::string& s, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += s;
    return out;
}

// Lets the case table write "fifty lines and one more" in place. The string becomes an element of
// its own, so adding "" adds one empty line.
std::vector<std::string> operator+(std::vector<std::string> lines, const std::string& last) {
    lines.push_back(last);
    return lines;
}

TEST_F(BookStore, SplitsLinesByTheFileFormatRules) {
    using namespace std::string_literals;
    // After 63 letters the CR of a CR LF sits at offset 63, the last byte of a 64-byte block, and
    // its LF at offset 64, the first byte of the next. The pair must still count as one line end.
    const std::string x63(63, 'x');
    const std::string x64(64, 'x');
    const std::string y200(200, 'y');
    // CR LF is one line end, and a CR or an LF alone is one as well. So "a\r\r\nb" reads as a, a
    // lone CR, then a CR LF: the lines are "a", "" and "b". A line end that closes the text opens
    // no further line.
    const std::vector<LineCase> cases = {
        {"zero bytes", "", {}},
        {"lone LF", "\n", {""}},
        {"no final line end", "a\nb", {"a", "b"}},
        {"final LF adds no line", "a\nb\n", {"a", "b"}},
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"lone CR", "a\rb\r", {"a", "b"}},
        {"LF CR is two line ends", "a\n\rb", {"a", "", "b"}},
        {"CR CR LF", "a\r\r\nb", {"a", "", "b"}},
        {"mixed ends", "a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"blank line is not empty", "a\n \nb", {"a", " ", "b"}},
        {"NUL ends the text midway", "a\nb c\0d\ne\n"s, {"a", "b c"}},
        {"NUL right after a line end", "a\n\0b\n"s, {"a"}},
        {"NUL first", "\0a\nb"s, {}},
        {"bytes above 0x7F kept as read", "\xc1\xfb\xf2\xe8\xe5\r\n", {"\xc1\xfb\xf2\xe8\xe5"}},
        // Line ends are found 64 bytes at a time: ends on and across the block edges.
        {"CR LF across a block edge", x63 + "\r\nb", {x63, "b"}},
        {"LF CR across a block edge", x63 + "\n\rb", {x63, "", "b"}},
        {"CR as the last byte of a block", x63 + "\r", {x63}},
        {"line end as the first byte of a block", x64 + "\nb\n", {x64, "b"}},
        {"NUL as the first byte of a block", x64 + "\0tail\n"s, {x64}},
        {"NUL in the last block", x64 + "\r\nab\0c"s, {x64, "ab"}},
        {"lines longer than a block", y200 + "\r\n" + y200, {y200, y200}},
        {"many line ends in one block", Repeat("a\r\n", 50) + "\n", std::vector<std::string>(50, "a") + ""},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        // The splitter stops at a NUL; the store refuses a file holding one.
        lumeria::TLines lines;
        // The buffer is one byte longer than the text; that byte is left unset and the size given
        // to Assign does not count it. Copying by size keeps the NULs inside the cases.
        std::unique_ptr<char[]> text(new char[tc.bytes.size() + 1]);
        std::memcpy(text.get(), tc.bytes.data(), tc.bytes.size());
        lines.Assign(std::move(text), tc.bytes.size());
        std::vector<std::string> split;
        for (int i = 0; i < lines.Count(); ++i)
            split.emplace_back(lines[i]);
        EXPECT_EQ(split, tc.lines);
        TBible bible(Mask());
        WriteBook(1, tc.bytes);
        if (tc.bytes.find('\0') == std::string::npos)
            EXPECT_EQ(Lines(bible, 1), tc.lines);
        else
            EXPECT_THROW(bible.LoadBook(1), lumeria::EBookFormatError);
    }
}

// A NUL byte anywhere makes the file no book: it is refused with the file
// and the line named, and never read as a shorter book.
TEST_F(BookStore, ABookHoldingANulIsRefused) {
    using namespace std::string_literals;
    const struct {
        const char* name;
        std::string bytes;
        int line;
    } cases[] = {
        {"in a verse", "h\r\n\r\nv1\r\nv2\0rest\r\n\r\nmore\r\nh\r\n"s, 4},
        {"first byte", "\0h\r\n"s, 1},
        {"after a lone CR", "h\r\0"s, 2},
        {"the last byte", "h\n\nv\nh\n\0"s, 5},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        WriteBook(7, tc.bytes);
        TBible bible(Mask());
        try {
            bible.LoadBook(7);
            // ADD_FAILURE notes the failure and goes on, so the check below and the remaining
            // cases still run; FAIL would leave the test here.
            ADD_FAILURE() << "the book was loaded";
        } catch (const lumeria::EBookFormatError& e) {
            EXPECT_EQ(std::string(e.what()), "File " + (dir.Path() / "Book7.boo").string() + ": line " +
                                                 std::to_string(tc.line) +
                                                 " holds a NUL byte; the file is damaged");
        }
        EXPECT_FALSE(bible.IsBookLoaded(7));
    }
}

// The three vectors run in parallel: element c - 1 of each describes chapter c, and their common
// length is the expected chapter count.
struct IndexCase {
    const char* name;
    std::string bytes;
    std::vector<int> starts;       // chapter starts, 1..count
    std::vector<int> verses;       // GetVerseCount per chapter
    std::vector<std::string> text; // GetChapterText per chapter
};

TEST_F(BookStore, IndexesChaptersAndBuildsTheirText) {
    const std::vector<IndexCase> cases = {
        {"the seven-line example",
         "any\n\nfirst\nsecond\n\nverse\nlast",
         {2, 5},
         {2, 1},
         {"first\r\nsecond\r\n", "verse\r\n"}},
        {"no empty line", "a\nb\nc\n", {}, {}, {}},
        {"empty file", "", {}, {}, {}},
        {"first line empty", "\nv1\nv2\nend", {1}, {2}, {"v1\r\nv2\r\n"}},
        {"two empty lines in a row", "h\n\n\nv\nend", {2, 3}, {0, 1}, {"", "v\r\n"}},
        {"last line empty opens a chapter past the end", "h\n\nv\n\n", {2, 4}, {1, -1}, {"v\r\n", ""}},
        {"LF CR gives one verse per chapter",
         "h\n\rv1\n\rv2\n\rend",
         {2, 4, 6},
         {1, 1, 0},
         {"v1\r\n", "v2\r\n", ""}},
        {"a blank line is a verse", "h\n\nv1\n \nv2\nend", {2}, {3}, {"v1\r\n \r\nv2\r\n"}},
        {"the last line is never a verse", "\nonly\n", {1}, {0}, {""}},
        {"CR LF book", "Name\r\n\r\nA\r\nB\r\n\r\nC\r\nend\r\n", {2, 5}, {2, 1}, {"A\r\nB\r\n", "C\r\n"}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        TBible bible(Mask());
        WriteBook(7, tc.bytes);
        // Asked of the file before the book is read, then of the index.
        EXPECT_EQ(bible.HasChapters(7), !tc.starts.empty());
        bible.LoadBook(7);
        EXPECT_EQ(bible.HasChapters(7), !tc.starts.empty());
        const int count = static_cast<int>(tc.starts.size());
        ASSERT_EQ(bible.GetChapterCount(7), count);
        for (int c = 1; c <= count; ++c) {
            SCOPED_TRACE("chapter " + std::to_string(c));
            EXPECT_EQ(bible.GetChapterStart(7, c), tc.starts[static_cast<std::size_t>(c - 1)]);
            EXPECT_EQ(bible.GetVerseCount(7, c), tc.verses[static_cast<std::size_t>(c - 1)]);
            // Starts with other text so that a chapter without verses has to clear the string:
            // leaving it alone or appending to it would show.
            std::string text = "stale";
            EXPECT_TRUE(bible.GetChapterText(7, c, text));
            EXPECT_EQ(text, tc.text[static_cast<std::size_t>(c - 1)]);
        }
        // Chapters count from 1, so 0 and count + 1 are the nearest numbers outside the range. For
        // a book without chapters the latter is chapter 1.
        EXPECT_EQ(bible.GetChapterStart(7, count + 1), -1);
        EXPECT_EQ(bible.GetChapterStart(7, 0), -1);
        EXPECT_EQ(bible.GetVerseCount(7, 0), -1);
    }
}

// Whether a book holds a chapter, asked of files the line cases above do
// not cover: past the first block read, cut by a NUL, and no book at all.
TEST_F(BookStore, HasChaptersReadsUpToTheFirstEmptyLine) {
    // 5000 letters put the first line end past offset 4096. The case with 4095 letters puts the CR
    // at offset 4095 and its LF at 4096.
    const std::string longName(5000, 'n');
    const struct {
        const char* name;
        // The case with a NUL passes its length, 12, because a string made from the bare literal
        // would stop at the NUL and lose the empty line that the case is about.
        std::string bytes;
        bool has;
    } cases[] = {
        {"a library text's book of no chapter", "Name\r\nName\r\n", false},
        {"the empty line after a long first line", longName + "\r\n\r\nv\r\nend", true},
        {"a CR LF cut by the first block's end", std::string(4095, 'x') + "\r\n\r\nv\r\nend", true},
        {"no empty line in a long file", longName + "\r\n" + longName + "\r\n", false},
        {"an empty line after a NUL is no chapter", std::string("h\r\nx\0\r\n\r\nv\r\n", 12), false},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        WriteBook(7, tc.bytes);
        // A new store for each case holds no book, so the answer has to come from the file and not
        // from an index.
        EXPECT_EQ(TBible(Mask()).HasChapters(7), tc.has);
    }
    TBible bible(Mask());
    EXPECT_FALSE(bible.HasChapters(8)) << "a missing file";
    EXPECT_FALSE(bible.HasChapters(0));
    EXPECT_FALSE(bible.HasChapters(67));
    // A file that cannot be read is left to the reading to say why.
    std::filesystem::create_directories(dir.Path() / "Book4.boo");
    // True is therefore no promise that the book will load: LoadBook throws EFOpenError for a
    // folder in a book's place.
    EXPECT_TRUE(bible.HasChapters(4));
}

// Book numbers run from 1 to 66. Here 1 and 66 are valid but not loaded and the others are out of
// range, yet the queries answer alike for both; only LoadBook throws for a bad number.
TEST_F(BookStore, AnswersMinusOneAndFalseForBooksNotLoaded) {
    TBible bible(Mask());
    for (int n : {-1, 0, 1, 66, 67}) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(bible.IsBookLoaded(n));
        EXPECT_EQ(bible.GetChapterCount(n), -1);
        EXPECT_EQ(bible.GetChapterStart(n, 1), -1);
        EXPECT_EQ(bible.GetVerseCount(n, 1), -1);
        // A false return must leave the caller's string as it was, unlike a chapter without
        // verses, which returns true and empties it.
        std::string text = "untouched";
        EXPECT_FALSE(bible.GetChapterText(n, 1, text));
        EXPECT_EQ(text, "untouched");
    }
    EXPECT_THROW(bible.LoadBook(0), lumeria::Exception);
    EXPECT_THROW(bible.LoadBook(67), lumeria::Exception);
}

// The file is rewritten while the book is held. The old text has one chapter and the new one two,
// so the chapter count tells which of them the store is answering from.
TEST_F(BookStore, LoadBookKeepsTheHeldListUntilUnloaded) {
    TBible bible(Mask());
    WriteBook(2, "old\n\nv\nend\n");
    const auto& first = bible.LoadBook(2);
    WriteBook(2, "new\n\na\n\nb\nend\n");
    const auto& again = bible.LoadBook(2);
    // Comparing addresses shows that the second call hands back the same list, so a reference from
    // an earlier LoadBook still names the book's lines while it is held. Neither reference is used
    // after the unload below.
    EXPECT_EQ(&first, &again);
    EXPECT_EQ(bible.GetChapterCount(2), 1) << "a loaded book is not read again";

    bible.UnloadBook(2);
    EXPECT_FALSE(bible.IsBookLoaded(2));
    EXPECT_EQ(bible.GetChapterCount(2), -1);
    std::string text = "kept";
    EXPECT_FALSE(bible.GetChapterText(2, 1, text));
    EXPECT_EQ(text, "kept");
    bible.UnloadBook(2); // unloading twice is harmless

    bible.LoadBook(2);
    EXPECT_EQ(bible.GetChapterCount(2), 2) << "a reload reads the file again";
    ASSERT_TRUE(bible.GetChapterText(2, 2, text));
    EXPECT_EQ(text, "b\r\n");
}

// What is worked out from a book's text is kept under its load stamp: the
// stamp must change whenever the text held may have, and never repeat.
TEST_F(BookStore, ALoadStampNamesOneLoadingOfABook) {
    TBible bible(Mask());
    // Uses the same mask, and so the same file, as the first store. A stamp counted separately in
    // each store would give both the same number for their first loading.
    TBible other(Mask());
    WriteBook(2, "b\n\nv\nend\n");
    EXPECT_EQ(bible.LoadStamp(2), 0u) << "not loaded";
    EXPECT_EQ(bible.LoadStamp(0), 0u);
    EXPECT_EQ(bible.LoadStamp(67), 0u);
    bible.LoadBook(2);
    const std::uint64_t first = bible.LoadStamp(2);
    EXPECT_NE(first, 0u);
    bible.LoadBook(2);
    EXPECT_EQ(bible.LoadStamp(2), first) << "held, not read again";
    other.LoadBook(2);
    EXPECT_NE(other.LoadStamp(2), first) << "another store's loading of the same file";
    bible.UnloadBook(2);
    EXPECT_EQ(bible.LoadStamp(2), 0u);
    bible.LoadBook(2);
    const std::uint64_t second = bible.LoadStamp(2);
    EXPECT_NE(second, first) << "read again";
    EXPECT_NE(second, other.LoadStamp(2));
    // For the stamp a release counts like an unload: the caller gets the book, and the store
    // answers 0 from then on.
    EXPECT_NE(bible.ReleaseBook(2), nullptr);
    EXPECT_EQ(bible.LoadStamp(2), 0u) << "handed over";
    // The NUL is added as a single char, since a literal holding it would be cut there when it is
    // appended.
    WriteBook(2, std::string("b\n\nv") + '\0' + "\nend\n");
    EXPECT_THROW(bible.LoadBook(2), lumeria::EBookFormatError);
    EXPECT_EQ(bible.LoadStamp(2), 0u) << "a failed load holds nothing";
}

// Uses the lowest and the highest book number, and unloads one to show that the other's index
// stays in place.
TEST_F(BookStore, HoldsSeveralBooksIndependently) {
    TBible bible(Mask());
    WriteBook(1, "a\n\n1\n\n2\nend");
    WriteBook(66, "b\n\nx\ny\nend");
    bible.LoadBook(1);
    bible.LoadBook(66);
    EXPECT_EQ(bible.GetChapterCount(1), 2);
    EXPECT_EQ(bible.GetChapterCount(66), 1);
    bible.UnloadBook(1);
    EXPECT_EQ(bible.GetVerseCount(66, 1), 2);
}

TEST_F(BookStore, MissingFileFailsWithItsFullPathAndLeavesTheStoreUsable) {
    TBible bible(Mask());
    // Book 5 is loaded first as a witness: its verse count is asked again after the load of book 3
    // has failed.
    WriteBook(5, "h\n\nv\nend");
    bible.LoadBook(5);
    const std::string path = (dir.Path() / "Book3.boo").string();
    try {
        bible.LoadBook(3);
        FAIL() << "expected EFOpenError";
    } catch (const lumeria::EFOpenError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file " + path);
    }
    EXPECT_FALSE(bible.IsBookLoaded(3));
    EXPECT_EQ(bible.GetChapterCount(3), -1);
    EXPECT_EQ(bible.GetVerseCount(5, 1), 1) << "other books are unaffected";

    // A failure must not be remembered. Once the file exists, the same store has to open it on the
    // next call.
    WriteBook(3, "h\n\nv\nw\nend");
    bible.LoadBook(3);
    EXPECT_EQ(bible.GetVerseCount(3, 1), 2) << "the store works after a failure";
}

// On Linux a folder can be opened for reading without an error, so a check that the open succeeded
// is not enough to refuse it.
TEST_F(BookStore, FolderInPlaceOfABookFailsLikeAMissingFile) {
    TBible bible(Mask());
    std::filesystem::create_directories(dir.Path() / "Book4.boo");
    EXPECT_THROW(bible.LoadBook(4), lumeria::EFOpenError);
    EXPECT_FALSE(bible.IsBookLoaded(4));
    EXPECT_EQ(bible.GetChapterCount(4), -1);
}

TEST_F(BookStore, MoreThan150ChaptersIsRefusedWithoutWritingPastTheIndex) {
    auto book = [](int chapters) {
        std::string bytes = "name\n";
        for (int c = 0; c < chapters; ++c)
            bytes += "\nverse\n";
        return bytes + "end\n";
    };
    TBible bible(Mask());
    // Book 19 is loaded first, with its index filled to the last allowed chapter, so that there is
    // something to compare once book 20 has failed.
    WriteBook(19, book(150));
    bible.LoadBook(19);
    EXPECT_EQ(bible.GetChapterCount(19), 150);
    EXPECT_EQ(bible.GetVerseCount(19, 150), 1);

    WriteBook(20, book(151));
    try {
        bible.LoadBook(20);
        FAIL() << "expected EBookFormatError";
    } catch (const lumeria::EBookFormatError& e) {
        EXPECT_NE(std::string(e.what()).find("Book20.boo"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(bible.IsBookLoaded(20));
    EXPECT_EQ(bible.GetChapterCount(19), 150) << "the neighbouring row of the index is intact";
    EXPECT_EQ(bible.GetChapterStart(19, 150), 2 * 150);
}

// What is not a regular file, or is larger than a book may be, is refused
// at once: nothing is read from it and nothing waits on it.
TEST_F(BookStore, OddAndOversizedFilesAreRefusedBeforeAnythingIsRead) {
    const std::string limit = std::to_string(lumeria::kMaxBookFileBytes);
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        // Empty stands for the other wording, "Cannot open file" followed by the path, which is
        // expected where the file is not a regular one.
        std::string message; // the whole message, after the path
    };
    const std::vector<Case> cases = {
        {"named pipe",
         [](const std::filesystem::path& p) {
             // Opening a pipe for reading normally waits until something opens it for writing, so
             // a store that tried to open it that way would hang here instead of failing. The
             // ASSERT leaves only this lambda, not the test.
             ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0) << std::strerror(errno);
         },
         ""},
        {"character device",
         [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); }, ""},
        {"folder", [](const std::filesystem::path& p) { std::filesystem::create_directories(p / "inside"); },
         ""},
        {"sparse file of 1.9 GB",
         [](const std::filesystem::path& p) {
             // resize_file needs a file that exists, so an empty one is made first. Growing it
             // writes no data, which keeps the case quick and, where sparse files are supported,
             // small on disk.
             std::ofstream(p).close();
             std::filesystem::resize_file(p, 1900ull * 1000 * 1000);
         },
         " is larger than 4 MB (" + limit + " bytes), the limit for a book file"},
        {"one byte over the limit",
         [](const std::filesystem::path& p) {
             std::ofstream(p).close();
             std::filesystem::resize_file(p, lumeria::kMaxBookFileBytes + 1);
         },
         " is larger than 4 MB (" + limit + " bytes), the limit for a book file"},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        const auto path = dir.Path() / "Book7.boo";
        // All the cases use the same path. The folder case leaves a folder with contents, which a
        // plain remove would refuse; for the symlink, remove_all deletes the link and not the
        // device it points to.
        std::filesystem::remove_all(path);
        tc.make(path);
        TBible bible(Mask());
        try {
            bible.LoadBook(7);
            ADD_FAILURE() << "expected EFOpenError";
        } catch (const lumeria::EFOpenError& e) {
            const std::string expected = tc.message.empty() ? "Cannot open file " + path.string()
                                                            : "File " + path.string() + tc.message;
            EXPECT_EQ(std::string(e.what()), expected);
        }
        EXPECT_FALSE(bible.IsBookLoaded(7));
    }

    // A file of exactly the limit is a book.
    std::string full(lumeria::kMaxBookFileBytes, 'x');
    // A line feed at every hundredth byte makes lines of 99 letters; the whole text as one line
    // would break the limit on a line's length. No line is empty, so there are no chapters and the
    // verse limit plays no part.
    for (std::size_t i = 99; i < full.size(); i += 100)
        full[i] = '\n';
    WriteBook(8, full);
    TBible bible(Mask());
    // Rounds up, because a remainder shorter than 100 bytes is one more line: 250 bytes would give
    // (250 + 99) / 100 = 3 lines.
    EXPECT_EQ(bible.LoadBook(8).Count(), static_cast<int>((full.size() + 99) / 100));
}

// A chapter with more verses, or a verse longer, than the limits allow is
// refused with the file and the chapter named; at the limit it loads.
TEST_F(BookStore, ChapterAndVerseLimits) {
    const int verses = lumeria::kMaxChapterVerses;
    const std::size_t bytes = lumeria::kMaxVerseBytes;
    // Chapter 1 has one verse and chapter 2 has `versesInChapter2` short ones. With
    // `inLastChapter` the long line is a further verse of chapter 2, so verses - 1 short ones
    // reach the limit exactly and `verses` of them exceed it by one. Otherwise the long line falls
    // in chapter 3, after "last", and chapter 2 holds just the number given.
    auto book = [](int versesInChapter2, std::size_t verseLength, bool inLastChapter) {
        std::string text = "name\n\nverse\n\n";
        for (int v = 0; v < versesInChapter2; ++v)
            text += "v\n";
        if (!inLastChapter)
            text += "\nlast\n";
        return text + std::string(verseLength, 'x') + "\nend\n";
    };
    struct Case {
        const char* name;
        std::string bytes;
        std::string error; // after "File <path>"; empty when the book loads
    };
    // Lines in the messages count from 1. With three short verses the name, the empty line,
    // "verse" and the second empty line are 1 to 4, the short verses 5 to 7 and the long one 8.
    // The name line comes before any chapter, so its message names none.
    const std::vector<Case> cases = {
        {"chapter at the verse limit", book(verses - 1, 1, true), ""},
        {"middle chapter at the verse limit", book(verses, 1, false), ""},
        {"last chapter over the verse limit", book(verses, 1, true),
         ": chapter 2 has more than " + std::to_string(verses) + " verses"},
        {"middle chapter over the verse limit", book(verses + 1, 1, false),
         ": chapter 2 has more than " + std::to_string(verses) + " verses"},
        {"verse at the length limit", book(3, bytes, true), ""},
        {"verse over the length limit", book(3, bytes + 1, true),
         ": chapter 2: line 8 is longer than " + std::to_string(bytes) + " bytes, the limit for a verse"},
        {"name line over the length limit", std::string(bytes + 1, 'n') + "\n\nv\nend\n",
         ": line 1 is longer than " + std::to_string(bytes) + " bytes, the limit for a verse"},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        WriteBook(9, tc.bytes);
        TBible bible(Mask());
        if (tc.error.empty()) {
            EXPECT_NO_THROW(bible.LoadBook(9));
            continue;
        }
        try {
            bible.LoadBook(9);
            ADD_FAILURE() << "expected EBookFormatError";
        } catch (const lumeria::EBookFormatError& e) {
            EXPECT_EQ(std::string(e.what()), "File " + (dir.Path() / "Book9.boo").string() + tc.error);
        }
        EXPECT_FALSE(bible.IsBookLoaded(9));
    }
}

TEST(BookPath, SubstitutesTheNumberAndTakesTheRestLiterally) {
    // A program folder whose name looks like a format string must work.
    for (const char* name : {"100% sure %s %x", "100%done", "%d%d"}) {
        SCOPED_TRACE(name);
        TempDir dir;
        const auto folder = dir.Path() / name / "Books";
        std::filesystem::create_directories(folder);
        TBible bible((folder / "Book%d.boo").string());
        // For the folder "%d%d" the mask holds three %d, and only the one in the file name may
        // become 12. The folder "100%done" has a %d of its own too, which must stay as it is.
        EXPECT_EQ(bible.BookPath(12), (folder / "Book12.boo").string());
        dir.Write(std::string(name) + "/Books/Book12.boo", "h\n\nv\nend\n");
        bible.LoadBook(12);
        EXPECT_EQ(bible.GetChapterCount(12), 1);
    }
}

// A store whose index step records what it saw, as a subclass may.
class RecordingBible : public TBible {
public:
    using TBible::TBible;
    // Notes the loaded state before the base step and throws after it, so the failure comes when
    // the chapters have already been indexed. LoadBook then has to drop the index along with the
    // lines, which the chapter count of -1 in the test below confirms.
    void IndexChapters(int n) override {
        sawLoaded = IsBookLoaded(n);
        TBible::IndexChapters(n);
        if (failIndex)
            throw lumeria::Exception("index failed");
    }
    bool sawLoaded = false;
    bool failIndex = false;
};

TEST_F(BookStore, IndexStepSeesTheBookLoadedAndAFailureUnloadsIt) {
    RecordingBible bible(Mask());
    WriteBook(9, "h\n\nv\nend");
    bible.LoadBook(9);
    EXPECT_TRUE(bible.sawLoaded);

    // A held book is not read again, so it is unloaded to make the next LoadBook go through the
    // index step once more, this time with the failure switched on.
    bible.UnloadBook(9);
    bible.failIndex = true;
    EXPECT_THROW(bible.LoadBook(9), lumeria::Exception);
    EXPECT_FALSE(bible.IsBookLoaded(9));
    EXPECT_EQ(bible.GetChapterCount(9), -1);
}

} // namespace
