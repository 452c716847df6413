/*
 * Drives TReader, which keeps the open book and the chapter on show, with fakes in place of the
 * window and the settings key. The Reading fixture writes small book files to a temporary folder;
 * FormCreate reads the stored place and opens a book, commands and resizes then move or refresh
 * the chapter, and FormDestroy stores the place and frees the books. FakeView counts how often a
 * chapter is shown and FakeSettings checks that its key is opened and closed in turn, so tests can
 * also prove that nothing happened. The last tests cover the status texts and the splitting of a
 * chapter into verses.
 */
#include "core/cp1251.h"
#include "core/errors.h"
#include "core/reader.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace lumeria;
using lumeria::test::TempDir;

namespace {

// Records what the reading position asks of the window.
class FakeView : public TReaderView {
public:
    // The views do not own their characters, so they are copied into strings; the record can then
    // still be compared after the reader has moved to another book. Fills goes up even when the
    // same verses are set again, which is how tests tell a repeated showing from none.
    void SetVerses(const std::vector<std::string_view>& verses) override {
        Verses.assign(verses.begin(), verses.end());
        ++Fills;
    }
    void SetStatusText(int panel, const std::string& text) override {
        // Status has two slots, so a wrong panel number must return before it is used as an index.
        // Panel 0 carries the chapter and panel 1 the book.
        ASSERT_TRUE(panel == 0 || panel == 1);
        // The reader hands over Windows-1251 bytes, while the expected texts in this file are
        // UTF-8.
        Status[panel] = Cp1251ToUtf8(text);
    }
    void SetChapterCommands(const TChapterCommands& commands) override { Commands = commands; }

    std::vector<std::string> Verses;
    int Fills = 0;
    std::string Status[2];
    TChapterCommands Commands;
};

// A settings key in memory. A value is either an integer or, to stand for a
// value of another type, a text.
class FakeSettings : public TSettingsStore {
public:
    struct Value {
        // Empty means the value exists but has another type; a value that does not exist has no
        // entry in the map.
        std::optional<std::int32_t> integer;
        std::string other;
    };

    void OpenKeyForReading() override {
        // The key may be open once at a time, so a path that forgets CloseKey shows up at the next
        // opening.
        EXPECT_FALSE(open) << "key opened twice";
        open = true;
        forWriting = false;
    }
    void OpenKeyForWriting() override {
        EXPECT_FALSE(open) << "key opened twice";
        open = true;
        forWriting = true;
        // Lets a test show that a run with nothing to store never opened the key for writing.
        ++writeOpens;
    }
    bool ValueExists(const std::string& name) override {
        EXPECT_TRUE(open);
        return values.count(name) != 0;
    }
    std::int32_t ReadInteger(const std::string& name) override {
        EXPECT_TRUE(open);
        // at() throws for a name that is not there, so the caller has to ask ValueExists first.
        const Value& v = values.at(name);
        // Stands for a stored value of another type; the reader is expected to report this message
        // and still open a book.
        if (!v.integer)
            throw ERegistryException(InvalidDataTypeMessage(name));
        return *v.integer;
    }
    void WriteInteger(const std::string& name, std::int32_t value) override {
        EXPECT_TRUE(open && forWriting);
        // Thrown before the map is touched, so a failed write leaves the earlier value as it was.
        if (failWrites)
            throw ERegistryException(FailedToSetDataMessage(name));
        values[name] = Value{value, {}};
    }
    void WriteIntegers(const std::vector<std::pair<std::string, std::int32_t>>& pairs) override {
        EXPECT_TRUE(open && forWriting);
        // The failure comes before the loop, so a batch is stored whole or not at all. The message
        // names the first pair, which is why a failed exit reports 'Book'; the list must not be
        // empty here.
        if (failWrites)
            throw ERegistryException(FailedToSetDataMessage(pairs.front().first));
        for (const auto& [name, value] : pairs)
            values[name] = Value{value, {}};
        // Counts calls and not values, so book and chapter stored together give 1.
        ++batchWrites;
    }
    void CloseKey() override {
        EXPECT_TRUE(open) << "closed a key that is not open";
        open = false;
    }

    // The helpers from here on go straight to the map and skip the checks on the open key, so a
    // test can prepare and inspect values without disturbing the reader's own order of calls.
    void SetInt(const std::string& name, std::int32_t v) { values[name] = Value{v, {}}; }
    void SetOther(const std::string& name) { values[name] = Value{std::nullopt, "text"}; }
    std::optional<std::int32_t> Int(const std::string& name) const {
        auto it = values.find(name);
        // Gives nullopt both for a missing name and for a value of another type.
        return it == values.end() ? std::nullopt : it->second.integer;
    }

    std::map<std::string, Value> values;
    bool open = false;
    bool forWriting = false;
    bool failWrites = false;
    int writeOpens = 0;
    int batchWrites = 0;
};

// A book file: a name line, then `chapters` chapters of `verses` verses each
// ("<book>:<chapter>:<verse>"), then the closing line that belongs to no chapter.
std::string BookFile(int book, int chapters, int verses) {
    // An empty line opens each chapter. BookFile(5, 1, 2) gives the lines "Book 5", "", "5:1:1",
    // "5:1:2" and "end". With no chapters there would be no empty line at all, the form that
    // Book7.boo has.
    std::string s = "Book " + std::to_string(book) + "\r\n";
    for (int c = 1; c <= chapters; ++c) {
        s += "\r\n";
        for (int v = 1; v <= verses; ++v)
            s += std::to_string(book) + ":" + std::to_string(c) + ":" + std::to_string(v) + "\r\n";
    }
    return s + "end\r\n";
}

// The verses the window should hold for a chapter written by BookFile, without line ends. Each
// text names its own book and chapter, so showing the wrong one cannot pass unnoticed.
std::vector<std::string> Verses(int book, int chapter, int verses) {
    std::vector<std::string> out;
    for (int v = 1; v <= verses; ++v)
        out.push_back(std::to_string(book) + ":" + std::to_string(chapter) + ":" + std::to_string(v));
    return out;
}

// A folder of books: Genesis with 3 chapters, the Psalter with 30, book 5
// with one chapter, book 7 with none (a file without an empty line) and book
// 40 with 2. Every other book file is missing.
class Reading : public ::testing::Test {
protected:
    // The gaps between the books matter to the tests of reading on: from book 1 the next file is
    // book 5, and book 7 has to be passed over on the way to 19.
    Reading() {
        Write(1, BookFile(1, 3, 4));
        Write(19, BookFile(19, 30, 2));
        Write(5, BookFile(5, 1, 3));
        Write(7, "Book 7\r\nno chapters here\r\nend\r\n");
        Write(40, BookFile(40, 2, 5));
    }
    void Write(int n, const std::string& bytes) { dir.Write("Book" + std::to_string(n) + ".boo", bytes); }
    // The reader puts the book number in place of %d. PathOf builds the same path by hand so that
    // it can be compared with the one in an error message.
    std::string Mask() const { return (dir.Path() / "Book%d.boo").string(); }
    std::string PathOf(int n) const { return (dir.Path() / ("Book" + std::to_string(n) + ".boo")).string(); }

    // Creates the window's logic the way the window does; returns the
    // message of a failure, which the window's handler boundary would show.
    std::string Create(TReader& r) {
        return Failure([&] { r.FormCreate(Mask()); });
    }
    // An empty result means that nothing was thrown, so tests compare with "" for success. An
    // exception not derived from Exception passes through and fails the test in GoogleTest.
    template <class F> static std::string Failure(F&& f) {
        try {
            f();
        } catch (const Exception& e) {
            return e.what();
        }
        return {};
    }

    TempDir dir;
    // GoogleTest builds a new fixture for each test, so the counts and stored values start fresh
    // there. Inside a test they carry over from one table row to the next, which is why many loops
    // make a FakeView of their own.
    FakeView view;
    FakeSettings settings;
};

TEST_F(Reading, RestoresTheStoredPosition) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::optional<std::int32_t>>> stored; // nullopt: wrong type
        int book, chapter, count;
        std::string status0, status1, error;
    };
    const std::string bad = "Invalid data type for ";
    // In the last row CurChapter is 2 although the book has no chapter and nothing was shown. The
    // chapter number alone therefore does not tell whether a chapter is on show; the count has to
    // be looked at too.
    const std::vector<Case> cases = {
        {"no stored position", {}, 1, 1, 3, "Глава 1", "Бытие (3 гл.)", ""},
        {"psalm 23", {{"Book", 19}, {"Chapter", 23}}, 19, 23, 30, "Псалом 23", "Псалтирь (30 гл.)", ""},
        {"book without chapter", {{"Book", 19}}, 19, 1, 30, "Псалом 1", "Псалтирь (30 гл.)", ""},
        {"chapter only", {{"Chapter", 3}}, 1, 1, 3, "Глава 1", "Бытие (3 гл.)", ""},
        {"chapter 0", {{"Book", 40}, {"Chapter", 0}}, 40, 1, 2, "Глава 1", "От Матфея (2 гл.)", ""},
        {"negative chapter", {{"Book", 40}, {"Chapter", -2}}, 40, 1, 2, "Глава 1", "От Матфея (2 гл.)", ""},
        {"chapter past the end",
         {{"Book", 40}, {"Chapter", 3}},
         40,
         1,
         2,
         "Глава 1",
         "От Матфея (2 гл.)",
         ""},
        {"last chapter", {{"Book", 40}, {"Chapter", 2}}, 40, 2, 2, "Глава 2", "От Матфея (2 гл.)", ""},
        {"book 0 opens the first book",
         {{"Book", 0}, {"Chapter", 2}},
         1,
         1,
         3,
         "Глава 1",
         "Бытие (3 гл.)",
         ""},
        {"book of the wrong type",
         {{"Book", std::nullopt}, {"Chapter", 2}},
         1,
         1,
         3,
         "Глава 1",
         "Бытие (3 гл.)",
         bad + "'Book'"},
        {"chapter of the wrong type",
         {{"Book", 19}, {"Chapter", std::nullopt}},
         19,
         1,
         30,
         "Псалом 1",
         "Псалтирь (30 гл.)",
         bad + "'Chapter'"},
        {"book 67 counts as missing",
         {{"Book", 67}, {"Chapter", 2}},
         1,
         1,
         3,
         "Глава 1",
         "Бытие (3 гл.)",
         ""},
        {"negative book counts as missing",
         {{"Book", -1}, {"Chapter", 2}},
         1,
         1,
         3,
         "Глава 1",
         "Бытие (3 гл.)",
         ""},
        {"lowest integer book", {{"Book", INT32_MIN}}, 1, 1, 3, "Глава 1", "Бытие (3 гл.)", ""},
        {"stored book without a file", {{"Book", 20}, {"Chapter", 2}}, 0, 0, 0, "", "", "Cannot open file "},
        {"book without chapters", {{"Book", 7}, {"Chapter", 1}}, 7, 2, 0, "", "Судьи (0 гл.)", ""},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        FakeView v;
        FakeSettings s;
        for (const auto& [name, value] : tc.stored) {
            if (value)
                s.SetInt(name, *value);
            else
                s.SetOther(name);
        }
        TReader r(v, s);
        std::string error = Create(r);
        // The table holds just the start of this message; the path lies in the temporary folder
        // and is added here.
        if (std::string(tc.name) == "stored book without a file")
            EXPECT_EQ(error, "Cannot open file " + PathOf(20));
        else
            EXPECT_EQ(error, tc.error);
        // Holds for the rows with a wrong type as well, where reading the value throws while the
        // key is open.
        EXPECT_FALSE(s.open) << "the key was left open";
        EXPECT_EQ(r.CurBook(), tc.book);
        EXPECT_EQ(r.CurChapter(), tc.chapter);
        EXPECT_EQ(r.ChapterCount(), tc.count);
        EXPECT_EQ(v.Status[0], tc.status0);
        EXPECT_EQ(v.Status[1], tc.status1);
        if (tc.count > 0) {
            // The number of verses follows the fixture's files: 2 in book 19, 4 in book 1 and 5 in
            // book 40, the books with chapters that this table opens.
            EXPECT_EQ(v.Verses, Verses(tc.book, tc.chapter, tc.book == 19 ? 2 : tc.book == 1 ? 4 : 5));
            // The chapter restored is the only one shown.
            EXPECT_EQ(v.Fills, 1);
        } else
            EXPECT_EQ(v.Fills, 0);
        // Only the open book is held.
        for (int n = 1; n <= kBookCount; ++n)
            EXPECT_EQ(r.Bible()->IsBookLoaded(n), n == tc.book) << n;
    }
}

TEST_F(Reading, WritesThePositionAtExitOnlyWithAChapterOnShow) {
    struct Case {
        const char* name;
        int storedBook;   // stored with chapter 23; its file is there unless it is 40
        bool book40There; // Book40.boo (2 chapters) is there
        int openBook;     // opened after the start; 0: none
        // One number serves two purposes: 23 shows chapter 23 and resizes nothing, while -3 is
        // passed to ShowChapter when a book was opened, which must refuse it, and then causes
        // three resizes.
        int showChapter;  // after opening; -n: n resizes instead
        std::optional<std::int32_t> book, chapter;
    };
    const std::vector<Case> cases = {
        {"first chapter", 40, true, 1, 1, 1, 1},
        {"a psalm", 40, true, 19, 23, 19, 23},
        // A book whose file holds no chapter shows nothing: the stored place
        // stays, whatever the window went through.
        {"book without chapters", 40, true, 7, 0, 40, 23},
        {"book without chapters, resized", 40, true, 7, -3, 40, 23},
        {"stored book's file is empty", 8, true, 0, 0, 8, 23},
        {"stored book's file is empty, resized", 8, true, 0, -3, 8, 23},
        {"stored book holds no chapter", 7, true, 0, 0, 7, 23},
        // The stored place of the previous run survives a run with no book.
        {"no book open", 40, false, 0, 0, 40, 23},
    };
    // An empty file still opens as a book, with no chapter in it, so FormCreate must report no
    // error for it.
    Write(8, "");
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        Write(40, BookFile(40, 2, 5));
        // The file is written anew at the start of each round, so removing it here affects this
        // round alone.
        if (!tc.book40There)
            std::filesystem::remove(dir.Path() / "Book40.boo");
        FakeView v;
        FakeSettings s;
        s.SetInt("Book", tc.storedBook);
        s.SetInt("Chapter", 23);
        // A write is expected just where the final place differs from the stored one. Stored 40:23
        // and left at 1:1 gives one write; a book with no chapter leaves 7:23 alone and gives
        // none.
        const bool written = tc.book != tc.storedBook || tc.chapter != 23;
        {
            TReader r(v, s);
            const std::string error = Create(r);
            EXPECT_EQ(error.empty(), tc.book40There) << error;
            if (tc.openBook) {
                r.OpenBook(tc.openBook);
                r.ShowChapter(tc.showChapter);
            }
            for (int i = 0; i < -tc.showChapter; ++i)
                r.FormResize();
            r.FormDestroy();
            // The books are freed by FormDestroy itself and not left to the reader's destructor.
            // The checks on the settings come after the block, so they would also notice a write
            // made while the reader is destroyed.
            EXPECT_EQ(r.Bible(), nullptr);
        }
        EXPECT_EQ(s.Int("Book"), tc.book);
        EXPECT_EQ(s.Int("Chapter"), tc.chapter);
        EXPECT_EQ(s.writeOpens, written ? 1 : 0);
        // Two separate writes could leave a new book beside an old chapter if the second one
        // failed.
        EXPECT_EQ(s.batchWrites, written ? 1 : 0) << "book and chapter are written as one change";
        EXPECT_FALSE(s.open);
    }
}

// A stored book number that names no book, or no number at all, opens the
// first book that can be read; when none can, the first one's failure shows.
TEST_F(Reading, ABadStoredBookOpensTheFirstBookThatOpens) {
    struct Case {
        const char* name;
        std::optional<std::int32_t> stored; // nullopt: a value of another type
        std::vector<int> missing;           // book files removed
        int book;                           // opened; 0: none
        std::string error;
    };
    const std::string bad = "Invalid data type for 'Book'";
    // The message about the wrong type is still reported when a book could be opened afterwards. A
    // missing Genesis is not reported as long as a later book opens: with file 1 gone, book 5 is
    // next.
    const std::vector<Case> cases = {
        {"book 0", 0, {}, 1, ""},
        {"book 67", 67, {}, 1, ""},
        {"no number", std::nullopt, {}, 1, bad},
        {"Genesis missing", 0, {1}, 5, ""},
        {"Genesis missing, no number", std::nullopt, {1}, 5, bad},
        {"no book there", 0, {1, 5, 7, 19, 40}, 0, "Cannot open file " + PathOf(1)},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        // Written again in each round because an earlier row may have removed them.
        Write(1, BookFile(1, 3, 4));
        Write(5, BookFile(5, 1, 3));
        Write(7, "Book 7\r\nno chapters here\r\nend\r\n");
        Write(19, BookFile(19, 30, 2));
        Write(40, BookFile(40, 2, 5));
        for (int n : tc.missing)
            std::filesystem::remove(PathOf(n));
        FakeView v;
        FakeSettings s;
        if (tc.stored)
            s.SetInt("Book", *tc.stored);
        else
            s.SetOther("Book");
        // Genesis has three chapters, so 3 would be valid there. Finding chapter 1 open proves
        // that the stored chapter was dropped together with the bad book and did not just fail a
        // range check.
        s.SetInt("Chapter", 3);
        TReader r(v, s);
        EXPECT_EQ(Create(r), tc.error);
        EXPECT_FALSE(s.open);
        EXPECT_EQ(r.CurBook(), tc.book);
        // Without a book there is no chapter, status or place at exit to check.
        if (tc.book == 0)
            continue;
        EXPECT_EQ(r.CurChapter(), 1) << "the stored chapter belongs to no book";
        EXPECT_EQ(v.Status[0], "Глава 1");
        // The bad place is replaced at exit.
        r.FormDestroy();
        EXPECT_EQ(s.Int("Book"), tc.book);
        EXPECT_EQ(s.Int("Chapter"), 1);
    }
}

TEST_F(Reading, AFailedWriteStopsAtBookClosesTheKeyAndFreesTheStore) {
    TReader r(view, settings);
    ASSERT_EQ(Create(r), "");
    // Set after the reader has been created, so the start runs normally and just the write at exit
    // fails.
    settings.failWrites = true;
    EXPECT_EQ(Failure([&] { r.FormDestroy(); }), "Failed to set data for 'Book'");
    EXPECT_FALSE(settings.open);
    EXPECT_TRUE(settings.values.empty());
    // The books must be gone even though FormDestroy ended with an exception.
    EXPECT_EQ(r.Bible(), nullptr);
}

TEST_F(Reading, ChapterCommandsMoveWithinTheBookAndAreRefusedOutsideIt) {
    struct Case {
        int from;
        int command;
        int to; // the chapter on show afterwards
        bool handled;
    };
    // Book 40 has chapters 1..2; the Psalter 1..30.
    const std::vector<Case> cases = {
        {15, cmFirstChapter, 1, true},
        {15, cmPrevChapter, 14, true},
        {15, cmNextChapter, 16, true},
        {15, cmLastChapter, 30, true},
        {1, cmPrevChapter, 1, true},
        {30, cmNextChapter, 30, true},
        {1, cmFirstChapter, 1, true},
        {30, cmLastChapter, 30, true},
        {15, cmSelectBook, 15, false},
        {15, cmLinks, 15, false},
        {15, cmGotoChapter, 15, false},
        {15, cmClipboard, 15, false},
        {15, cmAbout, 15, false},
        {15, 0, 15, false},
        {15, 10, 15, false},
        {15, -1, 15, false},
    };
    settings.SetInt("Book", 19);
    for (const auto& tc : cases) {
        SCOPED_TRACE(testing::Message() << "from " << tc.from << " command " << tc.command);
        settings.SetInt("Chapter", tc.from);
        FakeView v;
        TReader r(v, settings);
        ASSERT_EQ(Create(r), "");
        ASSERT_EQ(r.CurChapter(), tc.from);
        const int fills = v.Fills;
        // The result says whether the number is a chapter command, not whether the chapter
        // changed: going back from chapter 1 returns true and stays at 1. Numbers such as cmAbout
        // or -1 return false, so the caller can handle them elsewhere.
        EXPECT_EQ(r.RunChapterCommand(tc.command), tc.handled);
        EXPECT_EQ(r.CurChapter(), tc.to);
        // A command that ends on the chapter already on show must not fill the window again.
        EXPECT_EQ(v.Fills, fills + (tc.to != tc.from ? 1 : 0));
        EXPECT_EQ(v.Status[0], "Псалом " + std::to_string(tc.to));
        EXPECT_EQ(v.Verses, Verses(19, tc.to, 2));
    }
}

TEST_F(Reading, RefusedChaptersChangeNothing) {
    settings.SetInt("Book", 40);
    settings.SetInt("Chapter", 2);
    TReader r(view, settings);
    ASSERT_EQ(Create(r), "");
    const FakeView before = view;
    // 2 is the chapter on show, 3 is one past the end, and the two extremes catch arithmetic on
    // the number before its range is checked.
    for (int c : {2, 0, -1, 3, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(c);
        r.ShowChapter(c);
        EXPECT_EQ(r.CurChapter(), 2);
        EXPECT_EQ(view.Fills, before.Fills);
        EXPECT_EQ(view.Status[0], before.Status[0]);
        EXPECT_EQ(view.Commands, before.Commands);
    }
    // Opening the current book again changes nothing either.
    r.OpenBook(40);
    EXPECT_EQ(r.CurChapter(), 2);
    EXPECT_EQ(view.Fills, before.Fills);
    EXPECT_EQ(view.Status[1], before.Status[1]);
}

TEST_F(Reading, AvailabilityOfTheChapterCommands) {
    struct Case {
        int c, count;
        // The first two flags are off at chapter 1, the next two at the last chapter, and the
        // fifth is off when the book has a single chapter.
        TChapterCommands expected;
    };
    const std::vector<Case> cases = {
        {1, 1, {false, false, false, false, false}}, {1, 3, {false, false, true, true, true}},
        {2, 3, {true, true, true, true, true}},      {3, 3, {true, true, false, false, true}},
        {1, 2, {false, false, true, true, true}},    {2, 2, {true, true, false, false, true}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(testing::Message() << tc.c << " of " << tc.count);
        EXPECT_EQ(ChapterCommandsFor(tc.c, tc.count), tc.expected);
    }
    // And the window is told so when a chapter is shown: one chapter of one.
    settings.SetInt("Book", 5);
    TReader r(view, settings);
    ASSERT_EQ(Create(r), "");
    EXPECT_EQ(view.Commands, (TChapterCommands{false, false, false, false, false}));
    EXPECT_EQ(view.Status[0], "Глава 1");
    EXPECT_EQ(view.Status[1], "Второзаконие (1 гл.)");
    // With one chapter the four commands all lead back to it, so the count of showings stays at
    // the one from the start.
    for (int command : {cmFirstChapter, cmPrevChapter, cmNextChapter, cmLastChapter})
        r.RunChapterCommand(command);
    EXPECT_EQ(r.CurChapter(), 1);
    EXPECT_EQ(view.Fills, 1);
}

TEST_F(Reading, OpeningAnotherBookShowsItsFirstChapterEvenFromChapterOne) {
    TReader r(view, settings);
    ASSERT_EQ(Create(r), "");
    ASSERT_EQ(r.CurChapter(), 1);
    // Both books are at chapter 1 here. A reader that compared chapter numbers alone would see no
    // change and leave the verses of Genesis on show.
    r.OpenBook(40);
    EXPECT_EQ(r.CurBook(), 40);
    EXPECT_EQ(r.CurChapter(), 1);
    // One showing at the start and one for the new book.
    EXPECT_EQ(view.Fills, 2);
    EXPECT_EQ(view.Verses, Verses(40, 1, 5));
    EXPECT_EQ(view.Status[0], "Глава 1");
    EXPECT_EQ(view.Status[1], "От Матфея (2 гл.)");
    EXPECT_FALSE(r.Bible()->IsBookLoaded(1));
}

TEST_F(Reading, OpeningABookAtAChapterShowsThatChapterOnly) {
    struct Case {
        const char* name;
        int book, chapter;       // asked for, from Genesis 2
        // A count of 1 also proves that the book does not show its first chapter on the way to the
        // one asked for.
        int shownChapter, fills; // then on show, and the chapters shown
    };
    const std::vector<Case> cases = {
        {"another book's chapter 2", 40, 2, 2, 1},
        {"another book's chapter 1", 40, 1, 1, 1},
        {"past its last chapter: chapter 1", 40, 3, 1, 1},
        {"chapter 0: chapter 1", 40, 0, 1, 1},
        {"the book on show: another chapter", 1, 3, 3, 1},
        {"the book on show: the chapter on show", 1, 2, 2, 0},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        FakeView v;
        FakeSettings s;
        s.SetInt("Book", 1);
        s.SetInt("Chapter", 2);
        TReader r(v, s);
        ASSERT_EQ(Create(r), "");
        // Drops the showing made by FormCreate, so that the count covers OpenBookAt alone.
        v.Fills = 0;
        r.OpenBookAt(tc.book, tc.chapter);
        EXPECT_EQ(r.CurBook(), tc.book);
        EXPECT_EQ(r.CurChapter(), tc.shownChapter);
        EXPECT_EQ(v.Fills, tc.fills);
        EXPECT_EQ(v.Verses, Verses(tc.book, tc.shownChapter, tc.book == 1 ? 4 : 5));
        EXPECT_EQ(v.Status[0], "Глава " + std::to_string(tc.shownChapter));
        EXPECT_EQ(r.Bible()->IsBookLoaded(1), tc.book == 1);
    }
    // A book without chapters shows nothing, as OpenBook.
    FakeView v;
    // The fixture's settings are still empty at this point, so this reader starts at Genesis 1.
    TReader r(v, settings);
    ASSERT_EQ(Create(r), "");
    const int fills = v.Fills;
    r.OpenBookAt(7, 1);
    EXPECT_EQ(r.ChapterCount(), 0);
    EXPECT_EQ(v.Fills, fills);
    EXPECT_EQ(v.Status[1], "Судьи (0 гл.)");
}

TEST_F(Reading, ABookWithoutChaptersShowsNothingAndKeepsTheChapterOnShow) {
    settings.SetInt("Book", 40);
    settings.SetInt("Chapter", 2);
    TReader r(view, settings);
    ASSERT_EQ(Create(r), "");
    const FakeView before = view;
    r.OpenBook(7);
    EXPECT_EQ(r.CurBook(), 7);
    EXPECT_EQ(r.ChapterCount(), 0);
    // The number still comes from book 40, whose verses and chapter status stay in the window
    // while the book status already names book 7.
    EXPECT_EQ(r.CurChapter(), 2);
    EXPECT_EQ(view.Status[1], "Судьи (0 гл.)");
    EXPECT_EQ(view.Status[0], before.Status[0]);
    EXPECT_EQ(view.Verses, before.Verses);
    EXPECT_EQ(view.Commands, before.Commands);
    // A resize that can show nothing changes nothing.
    for (int i = 1; i <= 3; ++i) {
        r.FormResize();
        EXPECT_EQ(r.CurChapter(), 2);
    }
    EXPECT_EQ(view.Fills, before.Fills);
    // The next book still opens at chapter 1, whatever the chapter went up to.
    r.OpenBook(1);
    // The 2 left over from book 40 would be a valid chapter of Genesis, so this tells a fresh
    // start from a number carried along.
    EXPECT_EQ(r.CurChapter(), 1);
    EXPECT_EQ(view.Verses, Verses(1, 1, 4));
}

TEST_F(Reading, ResizeShowsTheSameChapterAgain) {
    settings.SetInt("Book", 1);
    settings.SetInt("Chapter", 2);
    TReader r(view, settings);
    ASSERT_EQ(Create(r), "");
    const int fills = view.Fills;
    for (int i = 1; i <= 3; ++i) {
        r.FormResize();
        EXPECT_EQ(r.CurChapter(), 2);
        // ShowChapter refuses the chapter already on show, but a resize has to fill the window
        // again with it, once for each resize.
        EXPECT_EQ(view.Fills, fills + i);
        EXPECT_EQ(view.Verses, Verses(1, 2, 4));
    }
}

TEST_F(Reading, ResizeWithNoBookChangesNothing) {
    TReader r(view, settings);
    // With false FormCreate opens no book, although the folder has a Genesis and nothing is
    // stored.
    r.FormCreate(Mask(), false);
    ASSERT_EQ(r.CurBook(), 0);
    // The value itself does not matter before a book is open; it just has to stay the same.
    const int chapter = r.CurChapter();
    for (int i = 1; i <= 3; ++i) {
        r.FormResize();
        EXPECT_EQ(r.CurChapter(), chapter);
    }
    EXPECT_EQ(view.Fills, 0);
    r.OpenBook(40);
    EXPECT_EQ(r.CurChapter(), 1);
}

// Reading on runs through the books the folder has, in catalogue order:
// past a book's last chapter into the next book's first, back from chapter 1
// into the previous book's last, over missing books and a book without
// chapters, and stops at the ends.
TEST_F(Reading, ReadingOnAndBackCrossesIntoTheNeighbouringBooks) {
    struct Case {
        int book, chapter;
        int command;
        int toBook, toChapter;
    };
    // Genesis 3 leads to 5:1 because files 2 to 4 are missing, and 5:1 leads to 19:1 past book 7,
    // which has no chapter. Going back from 40:1 lands on the last psalm, 19:30. 40:2 and 1:1 are
    // the two ends and stay where they are.
    const std::vector<Case> cases = {
        {1, 2, cmReadOn, 1, 3},    {1, 3, cmReadOn, 5, 1},       {5, 1, cmReadOn, 19, 1},
        {19, 30, cmReadOn, 40, 1}, {40, 2, cmReadOn, 40, 2},     {1, 3, cmReadBack, 1, 2},
        {5, 1, cmReadBack, 1, 3},  {19, 1, cmReadBack, 5, 1},    {40, 1, cmReadBack, 19, 30},
        {1, 1, cmReadBack, 1, 1},  {19, 12, cmReadBack, 19, 11}, {19, 12, cmReadOn, 19, 13},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(testing::Message() << tc.book << ":" << tc.chapter << " command " << tc.command);
        settings.SetInt("Book", tc.book);
        settings.SetInt("Chapter", tc.chapter);
        FakeView v;
        TReader r(v, settings);
        ASSERT_EQ(Create(r), "");
        ASSERT_EQ(r.CurChapter(), tc.chapter);
        const int fills = v.Fills;
        // True at the two ends as well, where the command is known but moves nowhere.
        EXPECT_TRUE(r.RunChapterCommand(tc.command));
        EXPECT_EQ(r.CurBook(), tc.toBook);
        EXPECT_EQ(r.CurChapter(), tc.toChapter);
        const bool moved = tc.toBook != tc.book || tc.toChapter != tc.chapter;
        // One chapter shown for one step, none at an end.
        EXPECT_EQ(v.Fills, fills + (moved ? 1 : 0));
        const int verses = tc.toBook == 1 ? 4 : tc.toBook == 19 ? 2 : tc.toBook == 5 ? 3 : 5;
        EXPECT_EQ(v.Verses, Verses(tc.toBook, tc.toChapter, verses));
        // The chapter buttons follow the chapter within its book.
        EXPECT_EQ(v.Commands, ChapterCommandsFor(r.CurChapter(), r.ChapterCount()));
    }
}

// A text of the New Testament alone: the books it lacks are files of no
// chapter, passed over without being opened, and the ends of its books are
// the ends of reading on and back.
TEST_F(Reading, ReadingStopsAtTheEndsOfATextOfSomeBooks) {
    TempDir nt;
    // All the files exist, but those other than 40 and 41 have no empty line and so no chapter.
    // The search for a neighbour must go by chapters and not by whether a file is there.
    for (int n = 1; n <= kBookCount; ++n)
        nt.Write("Book" + std::to_string(n) + ".boo",
                 n == 40 || n == 41 ? BookFile(n, 2, 3) : "Name\r\nName\r\n");
    settings.SetInt("Book", 40);
    settings.SetInt("Chapter", 1);
    TReader r(view, settings);
    r.FormCreate((nt.Path() / "Book%d.boo").string());
    // A default place means that there is nowhere to go.
    EXPECT_EQ(r.PreviousPlace(), TReadingPlace{});
    const int fills = view.Fills;
    r.ReadBack();
    EXPECT_EQ(r.CurBook(), 40);
    EXPECT_EQ(r.CurChapter(), 1);
    EXPECT_EQ(view.Fills, fills);
    r.OpenBookAt(41, 2);
    EXPECT_EQ(r.NextPlace(), TReadingPlace{});
    r.ReadOn();
    EXPECT_EQ(r.CurBook(), 41);
    EXPECT_EQ(r.CurChapter(), 2);
    // Only the books on show were read.
    for (int n : {1, 39, 42, 66})
        EXPECT_FALSE(r.Bible()->IsBookLoaded(n)) << n;
}

TEST_F(Reading, NextAndPreviousPlacesNameWhereReadingOnGoes) {
    struct Case {
        int book, chapter;
        TReadingPlace next, previous; // chapter 0: the book's last
    };
    // From 40:1 the previous place is {19, 0}, with 0 instead of the number 30 that ReadBack would
    // arrive at. A caller that displays the place must treat 0 as a mark and not as a chapter
    // number.
    const std::vector<Case> cases = {
        {1, 1, {1, 2}, {}},        {1, 3, {5, 1}, {1, 2}}, {19, 30, {40, 1}, {19, 29}},
        {40, 1, {40, 2}, {19, 0}}, {40, 2, {}, {40, 1}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(testing::Message() << tc.book << ":" << tc.chapter);
        settings.SetInt("Book", tc.book);
        settings.SetInt("Chapter", tc.chapter);
        TReader r(view, settings);
        ASSERT_EQ(Create(r), "");
        EXPECT_EQ(r.NextPlace(), tc.next);
        EXPECT_EQ(r.PreviousPlace(), tc.previous);
    }
    // Nowhere to go before any book is open.
    TReader closed(view, settings);
    EXPECT_EQ(closed.NextPlace(), TReadingPlace{});
    EXPECT_EQ(closed.PreviousPlace(), TReadingPlace{});
}

TEST_F(Reading, ReadingOnIntoABookThatCannotBeReadFailsAndStays) {
    // A folder where the next book's file should be: no book.
    std::filesystem::create_directories(dir.Path() / "Book2.boo");
    settings.SetInt("Book", 1);
    settings.SetInt("Chapter", 3);
    TReader r(view, settings);
    ASSERT_EQ(Create(r), "");
    // Reading on skips a missing book, but one that is there and cannot be read is an error. The
    // wording is left open and just some message is required.
    EXPECT_NE(Failure([&] { r.ReadOn(); }), "");
    EXPECT_EQ(r.CurBook(), 1);
    EXPECT_EQ(r.CurChapter(), 3);
    EXPECT_EQ(view.Verses, Verses(1, 3, 4));
    // Back still works from there.
    r.ReadBack();
    EXPECT_EQ(r.CurChapter(), 2);
}

TEST_F(Reading, AFailedBookChangeKeepsThePreviousBookWhole) {
    settings.SetInt("Book", 19);
    settings.SetInt("Chapter", 23);
    TReader r(view, settings);
    ASSERT_EQ(Create(r), "");
    const FakeView before = view;
    // 2 and 66 are catalogue numbers without a file, while 67 and 0 lie outside the catalogue. The
    // new book has to load before the old one is given up, or book 19 would be lost in the
    // failure.
    for (int missing : {2, 66, 67, 0 /* no book 0 either, and it is not the current one */}) {
        SCOPED_TRACE(missing);
        const std::string error = Failure([&] { r.OpenBook(missing); });
        if (missing == 2 || missing == 66)
            EXPECT_EQ(error, "Cannot open file " + PathOf(missing));
        else
            EXPECT_FALSE(error.empty());
        EXPECT_EQ(r.CurBook(), 19);
        EXPECT_EQ(r.CurChapter(), 23);
        EXPECT_EQ(r.ChapterCount(), 30);
        EXPECT_TRUE(r.Bible()->IsBookLoaded(19));
        // Also asks about 67 and 0: the question is answered with false for numbers outside the
        // catalogue.
        EXPECT_FALSE(r.Bible()->IsBookLoaded(missing));
        EXPECT_EQ(view.Verses, before.Verses);
        EXPECT_EQ(view.Status[0], before.Status[0]);
        EXPECT_EQ(view.Status[1], before.Status[1]);
    }
    // The commands go on working on the book that stayed.
    r.RunChapterCommand(cmNextChapter);
    EXPECT_EQ(r.CurChapter(), 24);
    EXPECT_EQ(view.Verses, Verses(19, 24, 2));
    r.FormResize();
    EXPECT_EQ(view.Verses, Verses(19, 24, 2));
    // A book that loads afterwards replaces it.
    r.OpenBook(1);
    EXPECT_FALSE(r.Bible()->IsBookLoaded(19));
    EXPECT_EQ(view.Verses, Verses(1, 1, 4));
}

TEST(ReaderTexts, StatusBarTexts) {
    struct Case {
        // The number is a chapter for the first text and the count of chapters for the second.
        // Book 19 alone has its own word for a chapter here; its neighbours 18 and 20 show that
        // the exception does not spread.
        int book, number;
        std::string chapter, bookText;
    };
    const std::vector<Case> cases = {
        {1, 50, "Глава 50", "Бытие (50 гл.)"},    {19, 23, "Псалом 23", "Псалтирь (23 гл.)"},
        {18, 3, "Глава 3", "Иов (3 гл.)"},        {20, 1, "Глава 1", "Притчи (1 гл.)"},
        {66, 0, "Глава 0", "Откровение (0 гл.)"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.book);
        EXPECT_EQ(Cp1251ToUtf8(ChapterStatusText(tc.book, tc.number)), tc.chapter);
        EXPECT_EQ(Cp1251ToUtf8(BookStatusText(tc.book, tc.number)), tc.bookText);
    }
}

TEST(ReaderTexts, SplitsAChapterIntoItsVerses) {
    struct Case {
        std::string text;
        std::vector<std::string> verses;
    };
    // Only the pair "\r\n" ends a verse: a lone "\r" or "\n" stays inside it. An empty line gives
    // an empty verse, so " \r\n\r\n" makes two, and text after the last line end is kept as a
    // verse, while an end at the very close adds none.
    const std::vector<Case> cases = {
        {"", {}},
        {"a\r\n", {"a"}},
        {"a\r\nb c\r\n", {"a", "b c"}},
        {" \r\n\r\n", {" ", ""}},
        {"a\rb\nc\r\n", {"a\rb\nc"}},
        {"no end", {"no end"}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.text);
        const auto got = SplitChapterText(tc.text);
        EXPECT_EQ(std::vector<std::string>(got.begin(), got.end()), tc.verses);
    }
}

} // namespace
