// Acceptance test on the real text: the Synodal translation in the shared
// test data is imported with the real lumeria-import program and read back
// with the book store.
#include "core/bible.h"
#include "core/cp1251.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using lumeria::Cp1251;
using lumeria::TBible;
using lumeria::test::TempDir;

namespace {

const std::filesystem::path kSource = std::filesystem::path(LUMERIA_TEST_DATA_DIR) / "synodal";

// The catalogue number of a source file's book from its Western number NN:
// Paul's letters (45..58) follow the general letters (59..65) in the
// catalogue.
int CatalogueNumber(int western) {
    // The two groups trade places within 45 to 65, so no two books share a number: 45 becomes 52
    // and 58 becomes 65, while 59 becomes 45 and 65 becomes 51. Numbers outside that range stay as
    // they are.
    if (western >= 45 && western <= 58)
        return western + 7;
    if (western >= 59 && western <= 65)
        return western - 14;
    return western;
}

// The source text, read directly: verses in Windows-1251 per catalogue
// book and chapter.
using Chapters = std::vector<std::vector<std::string>>;

// Parses the source with code of its own and not with the importer's, so that the comparison with
// the imported books is independent of the program being tested.
std::vector<Chapters> ReadSource() {
    // 67 entries let books 1 to 66 be used as indexes directly; entry 0 stays empty.
    std::vector<Chapters> books(67);
    for (const auto& entry : std::filesystem::directory_iterator(kSource)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".txt")
            continue;
        // The first two characters of the name must be digits, or stoi throws: "59-Jas.txt" gives
        // 59, which is stored as book 45.
        Chapters& chapters = books[static_cast<std::size_t>(CatalogueNumber(std::stoi(name.substr(0, 2))))];
        std::ifstream in(entry.path(), std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            // "Abbr C:V text"
            const std::size_t ref = line.find(' ');
            // Each search starts where the last one ended, so colons and spaces in the verse text
            // do no harm. In "Jas 1:5 If" the positions are 3, 5 and 7, giving chapter 1 and verse
            // 5.
            const std::size_t colon = line.find(':', ref);
            const std::size_t text = line.find(' ', colon);
            const auto c = static_cast<std::size_t>(std::stoi(line.substr(ref + 1, colon - ref - 1)));
            const auto v = static_cast<std::size_t>(std::stoi(line.substr(colon + 1, text - colon - 1)));
            // Chapters and verses grow on demand, so the lines may come in any order; a number
            // missing from the source leaves an empty entry in its place.
            if (chapters.size() < c)
                chapters.resize(c);
            auto& verses = chapters[c - 1];
            if (verses.size() < v)
                verses.resize(v);
            EXPECT_TRUE(lumeria::Utf8ToCp1251(line.substr(text + 1), verses[v - 1])) << line;
        }
    }
    return books;
}

std::vector<std::string> SplitAtCrLf(std::string_view text) {
    std::vector<std::string> lines;
    // The loop ends once nothing is left, so a final CR LF adds no empty line: "a\r\nb\r\n" gives
    // two lines. Two line ends in a row do give an empty line, so an empty verse would be seen.
    while (!text.empty()) {
        const std::size_t at = text.find("\r\n");
        if (at == std::string_view::npos) {
            lines.emplace_back(text); // a text without its final CR LF shows up as an extra line
            break;
        }
        lines.emplace_back(text.substr(0, at));
        text.remove_prefix(at + 2);
    }
    return lines;
}

// The import is run once for the whole suite and its results are kept in static members, while
// each test opens its own book store on the folder written.
class RealText : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Leaving the folder pointer null is the signal by which SetUp skips each test.
        if (!std::filesystem::is_directory(kSource))
            return;
        // This must come before Books() is called, since that dereferences the pointer.
        folder = std::make_unique<TempDir>();
        QProcess tool;
        tool.start(QStringLiteral(LUMERIA_IMPORT_TOOL),
                   {QString::fromStdString(kSource.string()), QString::fromStdString(Books().string())});
        // Blocks until the program ends, for at most two minutes.
        tool.waitForFinished(120000);
        // A crashed program has no meaningful exit code, so -1 stands for it and makes the check
        // in SetUp fail.
        exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
        output = tool.readAllStandardOutput().toStdString();
        errors = tool.readAllStandardError().toStdString();
        source = ReadSource();
    }
    // Lets go of the temporary folder at the end of the suite and not during the destruction of
    // statics at program exit.
    static void TearDownTestSuite() { folder.reset(); }

    void SetUp() override {
        if (!folder)
            GTEST_SKIP() << "The real text is not there (" << kSource.string()
                         << "): the real-text acceptance test is skipped";
        // A fatal failure in SetUp keeps the test body from running, so a failed import is
        // reported with the tool's output and not as a string of wrong figures.
        ASSERT_EQ(exitCode, 0) << output << errors;
        bible = std::make_unique<TBible>((Books() / "Book%d.boo").string());
        // Loads the whole set up front; the figures test later counts with IsBookLoaded how many
        // of these loads worked.
        for (int n = 1; n <= lumeria::kBookCount; ++n)
            bible->LoadBook(n);
    }

    static std::filesystem::path Books() { return folder->Path() / "Books"; }

    static std::unique_ptr<TempDir> folder;
    static int exitCode;
    static std::string output;
    static std::string errors;
    static std::vector<Chapters> source;
    std::unique_ptr<TBible> bible;
};

std::unique_ptr<TempDir> RealText::folder;
// Starts as a failure, so that 0 can only come from a run of the tool.
int RealText::exitCode = -1;
std::string RealText::output;
std::string RealText::errors;
std::vector<Chapters> RealText::source;

TEST_F(RealText, ImportsWithoutWarningsAndReportsTheFigures) {
    EXPECT_NE(output.find("Imported 66 books"), std::string::npos) << output;
    EXPECT_NE(output.find("31178 verses"), std::string::npos) << output;
    // Anything at all on the error stream fails the test, even when the exit code is 0.
    EXPECT_EQ(errors, "") << "the real text needs no repair";
}

TEST_F(RealText, FiguresAReaderWouldNotice) {
    int verses = 0;
    int loaded = 0;
    // The total is added up from the store's own counts and must equal the figure the tool
    // printed, which the test above checks.
    for (int n = 1; n <= lumeria::kBookCount; ++n) {
        loaded += bible->IsBookLoaded(n) ? 1 : 0;
        for (int c = 1; c <= bible->GetChapterCount(n); ++c)
            verses += bible->GetVerseCount(n, c);
    }
    EXPECT_EQ(loaded, 66);
    EXPECT_EQ(verses, 31178);

    struct Book {
        const char* name;
        int n;
        int chapters;
        int verses; // in all its chapters; 0: not checked
    };
    // The numbers are the catalogue's and not the Western ones: Philemon, Western 57, is 64 here.
    const std::vector<Book> books = {
        {"Genesis", 1, 50, 1533},
        {"Psalms", 19, 150, 2526},
        {"Philemon", 64, 1, 25},
        {"Revelation", 66, 22, 0},
    };
    for (const Book& book : books) {
        SCOPED_TRACE(book.name);
        EXPECT_EQ(bible->GetChapterCount(book.n), book.chapters);
        if (book.verses) {
            int sum = 0;
            for (int c = 1; c <= bible->GetChapterCount(book.n); ++c)
                sum += bible->GetVerseCount(book.n, c);
            EXPECT_EQ(sum, book.verses);
        }
    }
    EXPECT_EQ(bible->GetVerseCount(19, 118), 176) << "Psalm 118";

    std::string psalm;
    ASSERT_TRUE(bible->GetChapterText(19, 22, psalm));
    // The store returns Windows-1251, so the UTF-8 literal is converted before its length is used
    // to cut the chapter; the UTF-8 length would be greater.
    const std::string start = Cp1251("Псалом Давида. Господь – Пастырь мой");
    EXPECT_EQ(psalm.substr(0, start.size()), start) << "Psalm 22 verse 1, Synodal numbering";
}

TEST_F(RealText, LettersStandInTheSynodalOrder) {
    struct Case {
        const char* file; // the source file of the book, Western order
        int n;            // where the catalogue puts it
    };
    // The cases are the two ends of each group that moves, where an error of one in a range would
    // show, and Revelation, which stays in place.
    const std::vector<Case> cases = {
        {"59-Jas.txt", 45}, {"65-Jude.txt", 51}, {"45-Rom.txt", 52}, {"58-Heb.txt", 65}, {"66-Rev.txt", 66},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.file);
        EXPECT_EQ(bible->LoadBook(tc.n)[0], lumeria::GetBookName(tc.n));
        // Verse 1:1 of the book is the first line of its source file.
        std::ifstream in(kSource / tc.file, std::ios::binary);
        std::string line;
        ASSERT_TRUE(std::getline(in, line));
        // Looks for the space after the colon, as the first space in the line only ends the book's
        // abbreviation.
        const std::size_t text = line.find(' ', line.find(':'));
        std::string first;
        ASSERT_TRUE(lumeria::Utf8ToCp1251(line.substr(text + 1), first));
        std::string chapter;
        ASSERT_TRUE(bible->GetChapterText(tc.n, 1, chapter));
        // The two extra bytes take in the CR LF, so the verse must also end where the source line
        // does and not merely begin the same way.
        EXPECT_EQ(chapter.substr(0, first.size() + 2), first + "\r\n");
    }
}

TEST_F(RealText, EveryChapterSplitsBackIntoItsSourceVerses) {
    for (int n = 1; n <= lumeria::kBookCount; ++n) {
        SCOPED_TRACE("book " + std::to_string(n));
        const Chapters& chapters = source[static_cast<std::size_t>(n)];
        // This has to be fatal: the loop below uses the store's chapter count to index the
        // source's chapters and would run past their end if the two differed.
        ASSERT_EQ(bible->GetChapterCount(n), static_cast<int>(chapters.size()));
        for (int c = 1; c <= bible->GetChapterCount(n); ++c) {
            SCOPED_TRACE("chapter " + std::to_string(c));
            std::string text;
            ASSERT_TRUE(bible->GetChapterText(n, c, text));
            const std::vector<std::string> verses = SplitAtCrLf(text);
            EXPECT_EQ(static_cast<int>(verses.size()), bible->GetVerseCount(n, c));
            // Comparing the vectors covers the number of verses, their order and their bytes, so a
            // verse split in two or joined to its neighbour fails even if the chapter's words are
            // all there.
            EXPECT_EQ(verses, chapters[static_cast<std::size_t>(c - 1)]);
        }
    }
}

} // namespace
