// Bookmarks to the text and CSV files and back: awkward notes survive both,
// an identical bookmark is not doubled, and a bad file is refused at its line.
#include "core/clipboard_text.h"
#include "marks/marks_exchange.h"
#include "marks/place_mapping.h"
#include "script_verses.h"
#include "temp_dir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <csignal>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lumeria::marks {
namespace {

// Sends bookmarks out as text lines or CSV records, reads them back and compares place, note and
// labels, and for CSV the dates too. The round trips share one set of bookmarks, built from these
// notes, and one made-up verse text, both full of characters that act as separators in one format
// or the other. The later tests feed hand-written lines to the importers to fix how places,
// numberings and book names are read, and which line a fault is reported at.
const std::vector<std::string>& AwkwardNotes() {
    static const std::vector<std::string> notes = {
        "",
        "простая заметка",
        "a, b, c",
        "\"в кавычках\" и \"\"двойных\"\"",
        "строка 1\nстрока 2\r\nстрока 3\n",
        "таб\tвнутри и \\n не перевод строки \\",
        "эмодзи 🙏✝️ и ёЁ",
        "\n",
        " пробелы по краям ",
        "[Бытие 1:1] похоже на ссылку\t",
    };
    return notes;
}

// One bookmark per note, with places that differ: for i = 4 the book is 1 + 28 = 29, the chapter 5
// and the verses 6-7, numbered as in the KJV. i % 3 gives spans of one, two and three verses, and
// odd i carry labels, one of them with quotes in it.
std::vector<TBookmark> AwkwardBookmarks() {
    std::vector<TBookmark> out;
    int i = 0;
    for (const std::string& note : AwkwardNotes()) {
        TBookmark b;
        b.Place.Book = 1 + (i * 7) % 66;
        b.Place.Chapter = 1 + i;
        b.Place.FirstVerse = 2 + i;
        b.Place.LastVerse = 2 + i + (i % 3);
        if (i == 4)
            b.Place.Versification = "KJV";
        b.Note = note;
        if (i % 2)
            b.Labels = {"Молитва", "Изучение \"глубокое\""};
        // Times differ from one bookmark to the next, so dates swapped between records would show.
        b.Created = 1'700'000'000 + i;
        b.Modified = 1'700'000'100 + i;
        out.push_back(b);
        ++i;
    }
    return out;
}

// Verse text with the characters the formats must cope with.
std::string Verses(const TPlace& p) {
    return "И сказал, \"да будет\";\tстих " + std::to_string(p.FirstVerse) + "\nдалее";
}

// `dates` is false for the text format, whose lines have no field for them.
void ExpectSame(const std::vector<TBookmark>& got, const std::vector<TBookmark>& want, bool dates) {
    // Stops this helper before the loop could index past the shorter list; the calling test goes
    // on.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE("bookmark " + std::to_string(i));
        EXPECT_EQ(got[i].Place, want[i].Place);
        EXPECT_EQ(got[i].Note, want[i].Note);
        // Labels come back in normalized form, so the wanted ones are put through the same step
        // before comparing.
        EXPECT_EQ(got[i].Labels, NormalizeLabels(want[i].Labels));
        if (dates) {
            EXPECT_EQ(got[i].Created, want[i].Created);
            EXPECT_EQ(got[i].Modified, want[i].Modified);
        }
    }
}

TEST(MarksExchange, TextRoundTripKeepsAwkwardNotes) {
    const std::vector<TBookmark> marks = AwkwardBookmarks();
    const std::string text = ExportText(marks, Verses);
    // One line per bookmark, whatever the notes hold.
    EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')), marks.size());
    // A search from position 0 that must return 0 is a test for "starts with". The tab and the
    // line break in the verse text have become spaces, and the two tabs at the end close off an
    // empty note and empty labels.
    EXPECT_EQ(text.rfind("[Бытие 1:2] И сказал, \"да будет\"; стих 2 далее\t\t\n", 0), 0u) << text;
    ExpectSame(ImportText(text), marks, false);
}

TEST(MarksExchange, CsvRoundTripKeepsAwkwardNotesAndDates) {
    const std::vector<TBookmark> marks = AwkwardBookmarks();
    const std::string csv = ExportCsv(marks, Verses);
    const std::string start = "\xEF\xBB\xBF" + CsvHeader() + "\r\n";
    EXPECT_EQ(csv.rfind(start + "\"Бытие 1:2\",", 0), std::string::npos) << "no needless quotes";
    EXPECT_EQ(csv.rfind(start + "Бытие 1:2,\"И сказал, \"\"да будет\"\";", 0), 0u) << csv;
    ExpectSame(ImportCsv(csv), marks, true);
}

// A cell a spreadsheet would run as a formula gets a quote in front (so does
// one whose own quote would be taken for such a one), and the import takes
// off that quote and no other. A file of an earlier version, without the
// byte order mark, has no such quotes: its fields are read as they stand.
TEST(MarksExchange, CsvCellsNeverStartAFormulaAndReadBackTheSame) {
    struct Case {
        const char* note;
        const char* cell;
    };
    const std::vector<Case> cases = {
        {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
        {"+7 999 123", "'+7 999 123"},
        {"-1", "'-1"},
        {"@SUM(1)", "'@SUM(1)"},
        {"\tтаб", "'\tтаб"},
        {"\rвозврат", "\"'\rвозврат\""},
        {"'=уже с кавычкой", "''=уже с кавычкой"},
        {"''две", "'''две"},
        {"'просто кавычка", "'просто кавычка"},
        {"'", "'"},
        {"a=b", "a=b"},
        {"", ""},
    };
    std::vector<TBookmark> marks;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        TBookmark b;
        b.Place.Book = b.Place.Chapter = b.Place.FirstVerse = b.Place.LastVerse = 1;
        b.Note = c.note;
        const std::string csv = ExportCsv({b}, nullptr);
        const std::string start = "\xEF\xBB\xBF" + CsvHeader() + "\r\nБытие 1:1,,";
        ASSERT_EQ(csv.rfind(start, 0), 0u) << csv;
        EXPECT_EQ(csv.substr(start.size(), csv.find(",,1970") - start.size()), c.cell);
        marks.push_back(b);
    }
    // Labels, verses and numbering names too.
    marks[0].Labels = {"=метка", "-вторая"};
    marks[1].Place.Versification = "-x";
    const std::string csv = ExportCsv(marks, [](const TPlace&) { return std::string("=1+1"); });
    EXPECT_EQ(csv.find(",=1+1,"), std::string::npos);
    EXPECT_NE(csv.find(",'=1+1,"), std::string::npos);
    EXPECT_NE(csv.find(",'-x\r\n"), std::string::npos);
    EXPECT_NE(csv.find(",\"'=метка, -вторая\","), std::string::npos)
        << "the labels' cell begins with the first";
    ExpectSame(ImportCsv(csv), marks, true);
    EXPECT_EQ(ImportCsv(csv)[1].Place.Versification, "-x");

    const std::vector<TBookmark> old =
        ImportCsv(CsvHeader() + "\r\nБытие 1:1,,'=x,'метка,,,Synodal\r\nБытие 1:2,,''y,,,,Synodal\r\n");
    ASSERT_EQ(old.size(), 2u);
    EXPECT_EQ(old[0].Note, "'=x");
    EXPECT_EQ(old[0].Labels, std::vector<std::string>{"'метка"});
    EXPECT_EQ(old[1].Note, "''y");
}

TEST(MarksExchange, ImportsThroughTheStoreWithoutDoubling) {
    test::TempDir dir;
    TMarksStore store((dir.Path() / "marks.sqlite").string());
    const std::vector<TBookmark> marks = AwkwardBookmarks();
    EXPECT_EQ(store.Merge(ImportCsv(ExportCsv(marks, Verses))), static_cast<int>(marks.size()));
    const std::vector<TBookmark> stored = store.List();
    // The text lines bring no dates back, yet nothing is added: a bookmark is recognised without
    // them.
    EXPECT_EQ(store.Merge(ImportText(ExportText(stored, Verses))), 0);
    EXPECT_EQ(store.Merge(ImportCsv(ExportCsv(stored, Verses))), 0);
    EXPECT_EQ(store.List().size(), marks.size());
}

// 100,000 lines, a tenth of them repeats of earlier ones and a hundred
// already stored: each other one is added once, with its labels. (The time
// is bench_marks' to measure.)
TEST(MarksExchange, AHundredThousandLinesMergeOnce) {
    test::TempDir dir;
    TMarksStore store((dir.Path() / "marks.sqlite").string());
    constexpr int kLines = 100'000;
    const auto lines = [](int from, int to) {
        std::string text;
        for (int i = from; i < to; ++i) {
            const int n = i % 10 == 9 ? i - 5 : i; // every tenth line repeats an earlier one
            text += "[Бытие " + std::to_string(1 + n % 50) + ":" + std::to_string(1 + n % 31) +
                    "] текст\tзаметка " + std::to_string(n) + "\tМетка " + std::to_string(n % 7) + "\n";
        }
        return text;
    };
    const std::string first = lines(0, 100);
    const std::string text = first + lines(100, kLines);
    ASSERT_EQ(store.Merge(ImportText(first)), 90);
    const std::vector<TBookmark> read = ImportText(text);
    ASSERT_EQ(read.size(), std::size_t{kLines});
    EXPECT_EQ(store.Merge(read), kLines - kLines / 10 - 90);
    sqlite3_stmt* count = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(store.Handle(), "SELECT count(*) FROM bookmark", -1, &count, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(count, 0), kLines - kLines / 10);
    sqlite3_finalize(count);
    EXPECT_EQ(store.Labels().size(), 7u);
    const std::vector<TBookmark> chapter = store.InChapter(1, 1 + 99997 % 50, kSynodal);
    EXPECT_EQ(chapter.size(), std::size_t{kLines / 50}) << "the lines of chapter 48 end in 7: none repeats";
    const auto with = std::find_if(chapter.begin(), chapter.end(),
                                   [](const TBookmark& b) { return b.Note == "заметка 99997"; });
    ASSERT_NE(with, chapter.end());
    EXPECT_EQ(with->Labels, std::vector<std::string>{"Метка 2"});
    EXPECT_EQ(with->Place.FirstVerse, 1 + 99997 % 31);
}

// Anything but a regular file is refused before it is read or even opened
// (a named pipe would wait for a writer), and so is a file over the limit.
TEST(MarksExchange, OnlyARegularFileOfBoundedSizeIsRead) {
    test::TempDir dir;
    const std::string fifo = (dir.Path() / "pipe.txt").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string large = (dir.Path() / "large.txt").string();
    dir.Write("large.txt", "");
    ASSERT_EQ(truncate(large.c_str(), static_cast<off_t>(kMaxBookmarkFileBytes) + 1), 0);
    dir.Write("limit.txt", "");
    ASSERT_EQ(truncate((dir.Path() / "limit.txt").c_str(), static_cast<off_t>(kMaxBookmarkFileBytes)), 0);
    const std::string link = (dir.Path() / "zero.txt").string();
    ASSERT_EQ(symlink("/dev/zero", link.c_str()), 0);
    struct Case {
        std::string path;
        const char* message;
    };
    for (const Case& c : {Case{fifo, "не обычный файл"}, Case{"/dev/zero", "не обычный файл"},
                          Case{link, "не обычный файл"}, Case{dir.Str(), "это папка"},
                          Case{large, "больше 64 МБ"}, Case{dir.Str() + "/missing.txt", "No such file"}}) {
        SCOPED_TRACE(c.path);
        // In a child that an alarm ends, should it wait on the pipe.
        const pid_t pid = fork();
        if (pid == 0) {
            alarm(5);
            try {
                ReadBookmarkFile(c.path);
            } catch (const EMarksError& e) {
                _exit(std::string(e.what()).find(c.message) != std::string::npos &&
                              std::string(e.what()).find(c.path) != std::string::npos
                          ? 0
                          : 2);
            }
            _exit(1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    EXPECT_EQ(ReadBookmarkFile((dir.Path() / "limit.txt").string()).size(), kMaxBookmarkFileBytes);
    const std::string bytes = "\xEF\xBB\xBF[Бытие 1:1] x\r\n\0y";
    dir.Write("small.txt", bytes);
    EXPECT_EQ(ReadBookmarkFile((dir.Path() / "small.txt").string()), bytes);
}

TEST(MarksExchange, ClipboardLinesAndOtherSpellingsRead) {
    // Starts with a UTF-8 byte order mark, mixes both kinds of line ending, has a blank line and
    // ends without a line break.
    const std::vector<TBookmark> marks = ImportText(
        "\xEF\xBB\xBF[Бытие 1:3] И сказал Бог\r\n\r\n[Ин 3:16-18] Ибо так\t\tЛюбовь\n[Psalm 118:105] x");
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_EQ(marks[0].Place.Book, 1);
    EXPECT_EQ(marks[0].Place.FirstVerse, 3);
    EXPECT_EQ(marks[0].Note, "");
    EXPECT_EQ(marks[1].Place.Book, 43);
    EXPECT_EQ(marks[1].Place.LastVerse, 18);
    // The fields after the verse text are the note, then the labels, so two tabs in a row mean an
    // empty note.
    EXPECT_EQ(marks[1].Labels, std::vector<std::string>{"Любовь"});
    EXPECT_EQ(marks[2].Place.Book, 19);
}

TEST(MarksExchange, AnyLineEndReadsEveryLine) {
    for (const std::string end : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(end == "\r" ? "CR" : end == "\n" ? "LF" : "CR LF");
        const std::vector<TBookmark> read = ImportText("[Бытие 1:1] a" + end + end + "[Бытие 1:2] b\t\\r\t" +
                                                       end + "[Бытие 1:3] c\tn\tL" + end);
        ASSERT_EQ(read.size(), 3u);
        EXPECT_EQ(read[1].Note, "\r");
        EXPECT_EQ(read[2].Labels, std::vector<std::string>{"L"});
    }
    try {
        ImportText("[Бытие 1:1] a\r\r\n[Бытие 0:1] b\r");
        ADD_FAILURE() << "read";
    } catch (const EMarksFormatError& e) {
        EXPECT_EQ(e.Line(), 3) << "a CR, then a CR LF: two line ends";
    }
}

// The reading window's copy with texts beside the main one: a line of the
// main text, then one for each text beside it. Those are the same verses
// again: the main text's line makes the bookmark, theirs add none.
TEST(MarksExchange, ACopyWithParallelTextsReadsAsTheMainTextsLines) {
    std::vector<TSelectedRow> rows(2);
    rows[0].index = 0;
    rows[0].text = "Господь - Пастырь мой";
    rows[0].cells = {{"Psalms", "KJV", {{19, 23, 1}}, {"The LORD is my shepherd"}},
                     {"1 Псалми", "UKR.2", {{19, 22, 21}, {19, 23, 1}}, {"а", "б"}}};
    rows[1].index = 1;
    rows[1].text = "Он покоит меня";
    rows[1].cells = {{"Psalms", "KJV", {{19, 23, 2}, {19, 23, 3}}, {"He maketh me", "He restoreth"}}};
    const std::string copy = BuildParallelClipboardText("Псалтирь", 22, rows);
    ASSERT_NE(copy.find("[Psalms 23:1 KJV] The LORD"), std::string::npos) << copy;
    ASSERT_NE(copy.find("[1 Псалми 22:21, 23:1 UKR.2]"), std::string::npos) << copy;
    const std::vector<TBookmark> read = ImportText(copy);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].Place.Chapter, 22);
    EXPECT_EQ(read[0].Place.FirstVerse, 1);
    EXPECT_EQ(read[1].Place.FirstVerse, 2);
    // Without the main text's line before it, the line is refused.
    for (const std::string file : {"[Psalms 23:1 KJV] x\n", "[Бытие 1:1] a\tnote\t\n[Psalms 23:1 KJV] x\n"}) {
        try {
            ImportText(file);
            ADD_FAILURE() << "read " << file;
        } catch (const EMarksFormatError& e) {
            EXPECT_NE(std::string(e.what()).find("«KJV»"), std::string::npos) << e.what();
        }
    }
}

TEST(MarksExchange, APlaceOfAnotherNumberingKeepsIt) {
    // Whatever else the bookmark lacks, its numbering goes out and comes
    // back; the verses' text is asked for with the place as stored, for the
    // caller to find in its own text.
    TBookmark kjv;
    kjv.Place.Book = 19;
    kjv.Place.Chapter = 23;
    kjv.Place.FirstVerse = kjv.Place.LastVerse = 1;
    kjv.Place.Versification = "KJV";
    // The same psalm in the other numbering: 23 in the KJV is 22 in the Synodal text.
    TBookmark synodal = kjv;
    synodal.Place.Chapter = 22;
    synodal.Place.Versification = kSynodal;
    std::vector<TPlace> asked;
    const TVersesText verses = [&asked](const TPlace& p) {
        asked.push_back(p);
        return std::string("x");
    };
    for (const bool csv : {false, true}) {
        SCOPED_TRACE(csv ? "csv" : "text");
        // The list is shared by both passes and would otherwise still hold the places asked for by
        // the first.
        asked.clear();
        const std::vector<TBookmark> read = csv ? ImportCsv(ExportCsv({kjv, synodal}, verses))
                                                : ImportText(ExportText({kjv, synodal}, verses));
        ASSERT_EQ(read.size(), 2u);
        EXPECT_EQ(read[0].Place, kjv.Place);
        EXPECT_EQ(read[1].Place, synodal.Place);
        EXPECT_EQ(asked, (std::vector<TPlace>{kjv.Place, synodal.Place}));
    }
    // With no source of verse text the field is left empty, and the numbering stands fourth, after
    // the empty note and labels.
    EXPECT_EQ(ExportText({kjv}, {}), "[Псалтирь 23:1] \t\t\tKJV\n");
}

TEST(MarksExchange, ACopiedLineIsReadInTheNumberingItWasCopiedFrom) {
    // A copy of verses names no numbering: it is the text's it was copied
    // from. An exported line names one, or is Synodal.
    const std::vector<TBookmark> read =
        ImportText("[Psalms 23:1] The LORD\n[Псалтирь 22:1] x\t\t\n[Psalms 23:2] y\t\t\tKJV\n", "KJV");
    // The first line has no tabs and takes the numbering passed in; the second has the fields of
    // an exported line but names no numbering, so it is Synodal; the third names its own.
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].Place.Versification, "KJV");
    EXPECT_EQ(read[1].Place.Versification, kSynodal);
    EXPECT_EQ(read[2].Place.Versification, "KJV");
    EXPECT_EQ(ImportText("[Psalms 23:1] The LORD").front().Place.Versification, kSynodal);
}

TEST(MarksExchange, ACopiedLineMayNameTheBookAsTheMainTextDoes) {
    // A name the spellings table lacks ("Псалми") is read by the main
    // text's own names; the table's names still read as before.
    const auto ownName = [](int book) { return std::string(book == 19 ? "Псалми" : book == 2 ? "Ин" : ""); };
    const std::vector<TBookmark> read = ImportText("[Псалми 22:1-2] a\n[Ин 3:16] b\n", kSynodal, ownName);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].Place.Book, 19);
    EXPECT_EQ(read[0].Place.Chapter, 22);
    EXPECT_EQ(read[0].Place.LastVerse, 2);
    // The table wins the clash: 43, not the 2 that the caller's names would give.
    EXPECT_EQ(read[1].Place.Book, 43);
    EXPECT_THROW(ImportText("[Псалми 22:1] a\n"), EMarksFormatError);
}

TEST(MarksExchange, AWideRangeIsClampedToItsChapter) {
    for (const bool csv : {false, true}) {
        SCOPED_TRACE(csv ? "csv" : "text");
        const std::vector<TBookmark> read =
            csv ? ImportCsv(CsvHeader() + "\r\nБытие 999:1-999999,,,,,,Synodal\r\n")
                : ImportText("[Бытие 999:1-999999] x\n");
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0].Place.LastVerse, kMaxChapterVerses);
    }
    if (VersificationMappingAvailable()) {
        EXPECT_EQ(ImportText("[Бытие 1:3-999999] x\n")[0].Place.LastVerse, 31);
    }
}

TEST(MarksExchange, BadFileIsRefusedAtItsLine) {
    struct Case {
        const char* name;
        bool csv;
        std::string data;
        int line;
    };
    const std::string h = CsvHeader() + "\r\n";
    const std::string good = "Бытие 1:1,,,,,,Synodal\r\n";
    const std::vector<Case> cases = {
        {"no bracket", false, "[Бытие 1:1] a\nБытие 1:2 b\n", 2},
        {"unknown book", false, "[Бытие 1:1]\n\n[Нету 1:1] x\n", 3},
        {"verses reversed", false, "[Бытие 1:5-2] x\n", 1},
        {"chapter zero", false, "[Бытие 0:1] x\n", 1},
        {"bad escape", false, "[Бытие 1:1] a\t\\q\n", 1},
        {"too many fields", false, "[Бытие 1:1] a\tb\tc\td\te\n", 1},
        {"not UTF-8", false, "[Бытие 1:1] a\n[Бытие 1:2] \xC8\xED\n", 2},
        {"no header", true, "", 1},
        {"wrong header", true, "Ref,Text,Note,Labels\r\n" + good, 1},
        {"field count", true, h + good + "Бытие 1:2,a,b\r\n", 3},
        {"bad reference", true, h + good + "Бытие 1,,,,,,Synodal\r\n", 3},
        {"bad date", true, h + "Бытие 1:1,,,,2026-02-30T00:00:00Z,,Synodal\r\n", 2},
        {"open quote", true, h + good + "Бытие 1:2,\"a\r\nb,,,,,Synodal\r\n", 3},
        {"quote inside", true, h + "Бытие 1:2,a\"b,,,,,Synodal\r\n", 2},
        {"record after a multi-line note", true,
         h + "Бытие 1:2,,\"x\r\ny\r\nz\",,,,Synodal\r\nБытие,,,,,,S\r\n", 5},
        {"not UTF-8 csv", true, h + good + good + "\xFF\r\n", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            if (c.csv)
                ImportCsv(c.data);
            else
                ImportText(c.data);
            // Reached only when the bad data was accepted; unlike FAIL, it lets the remaining
            // cases run.
            ADD_FAILURE() << "read";
        } catch (const EMarksFormatError& e) {
            EXPECT_EQ(e.Line(), c.line) << e.what();
            EXPECT_EQ(std::string(e.what()).rfind("Строка " + std::to_string(c.line) + ": ", 0), 0u)
                << e.what();
        }
    }
}

// Notes, labels and verses in Greek, Hebrew, Spanish and Slavonic: kept by
// the store byte for byte, exported to both files and read back the same,
// each file written again from what was read equal to the first byte for
// byte; a copied line naming the book as that text does is read as its
// place, and a history of places in the text's numbering comes back whole.
TEST(MarksExchange, EveryScriptRoundTrips) {
    const auto joined = [](const char* const* verses, std::size_t n) {
        std::string out;
        for (std::size_t i = 0; i < n; ++i)
            out += (i ? " " : "") + std::string(verses[i]);
        return out;
    };
    struct Script {
        const char* name;
        TPlace place;
        const char* ownName; // the text's name of the place's book
        std::string verses;
        std::string note;
        std::vector<std::string> labels;
    };
    const Script scripts[] = {
        {"Greek",
         {43, 1, 1, 3, "KJV"},
         "Ἰωάννης",
         joined(test::kGreekJohn1, std::size(test::kGreekJohn1)),
         "Ὁ λόγος — «σὰρξ ἐγένετο», ᾠδή;\nπρβλ. Α΄ Ἰω. 1:1\t(ῥῆμα)",
         {"Λόγος", "ἀρχή"}},
        {"Hebrew",
         {1, 1, 1, 3, "Leningrad"},
         "בְּרֵאשִׁית",
         joined(test::kHebrewGenesis1, std::size(test::kHebrewGenesis1)),
         "בָּרָ֣א — ברא, \"בְּרֵאשִׁ֖ית\"\r\nשׁוֹרֶשׁ\\ב־ר־א׃",
         {"בְּרִיאָה", "תּוֹרָה"}},
        {"Spanish",
         {43, 3, 16, 16, "KJV"},
         "Juan",
         "Porque de tal manera amó Dios al mundo, que ha dado á su Hijo unigénito",
         // The second "año" is decomposed (n and a combining tilde): a note
         // is kept as typed, not normalised.
         "¿Quién? ¡El año! Cæsar, pingüino; an\xCC\x83o",
         {"Evangelio", "Señor"}},
        {"Slavonic",
         {1, 1, 1, 1, kSynodal},
         "Бытіѐ",
         test::kSlavonicGenesis1,
         "Бг҃ъ сотворѝ: ѣ ѳ ѵ ї ѡ, и҆ зе́млю",
         {"Сотворе́нїе", "Бытїе"}},
    };
    for (const Script& script : scripts) {
        SCOPED_TRACE(script.name);
        test::TempDir dir;
        TMarksStore store((dir.Path() / "marks.sqlite").string());
        store.Add(script.place, script.note, script.labels);
        const std::vector<TBookmark> stored = store.List();
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0].Place, script.place);
        EXPECT_EQ(stored[0].Note, script.note);
        EXPECT_EQ(stored[0].Labels, NormalizeLabels(script.labels));
        EXPECT_EQ(store.Labels(), NormalizeLabels(script.labels));
        const TVersesText verses = [&](const TPlace&) { return script.verses; };

        const std::string text = ExportText(stored, verses);
        EXPECT_NE(text.find(script.verses), std::string::npos) << text;
        const std::vector<TBookmark> fromText = ImportText(text);
        ExpectSame(fromText, stored, false);
        EXPECT_EQ(ExportText(fromText, verses), text);

        const std::string csv = ExportCsv(stored, verses);
        EXPECT_NE(csv.find(script.verses), std::string::npos) << csv;
        const std::vector<TBookmark> fromCsv = ImportCsv(csv);
        ExpectSame(fromCsv, stored, true);
        EXPECT_EQ(ExportCsv(fromCsv, verses), csv);
        EXPECT_EQ(store.Merge(fromText), 0);
        EXPECT_EQ(store.Merge(fromCsv), 0);

        // A line of the reading window's copy of that text.
        const auto ownName = [&](int book) {
            return book == script.place.Book ? std::string(script.ownName) : std::string();
        };
        const std::string copied = "[" + PlaceReference(script.place, script.ownName) + "] " + script.verses;
        const std::vector<TBookmark> fromCopy =
            ImportText(copied + "\r\n", script.place.Versification, ownName);
        ASSERT_EQ(fromCopy.size(), 1u);
        EXPECT_EQ(fromCopy[0].Place, script.place);

        THistory history;
        history.Back = {{script.place, script.place.FirstVerse},
                        {{script.place.Book, 2, 0, 0, script.place.Versification}, 1}};
        history.Forward = {{{script.place.Book, 3, 4, 5, script.place.Versification}, 4}};
        store.SaveHistory(history);
        const THistory loaded = TMarksStore((dir.Path() / "marks.sqlite").string()).LoadHistory();
        EXPECT_EQ(loaded.Back, history.Back);
        EXPECT_EQ(loaded.Forward, history.Forward);
    }
}

TEST(MarksExchange, UtcDates) {
    std::int64_t t = 0;
    EXPECT_TRUE(ParseUtc("2024-02-29T23:59:59Z", t));
    EXPECT_EQ(FormatUtc(t), "2024-02-29T23:59:59Z");
    EXPECT_EQ(FormatUtc(0), "1970-01-01T00:00:00Z");
    // Among these, 2023 is no leap year, hour 24 is out of range, and "+024" has the right length
    // but a sign where a digit belongs.
    for (const char* bad : {"2023-02-29T00:00:00Z", "2024-13-01T00:00:00Z", "2024-01-01 00:00:00Z",
                            "2024-01-01T24:00:00Z", "2024-01-01T00:00:00", "+024-01-01T00:00:00Z"})
        EXPECT_FALSE(ParseUtc(bad, t)) << bad;
}

} // namespace
} // namespace lumeria::marks
