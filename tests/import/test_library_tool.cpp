// lumeria-import and the library of texts: --text, --list and --remove as a
// user runs them, and the real Synodal text beside the KJV module, aligned
// verse by verse.
#include "core/bible.h"
#include "core/cp1251.h"
#include "core/versification.h"
#include "english_book_names.h"
#include "fifo_watch.h"
#include "format_writer.h"
#include "qt_path.h"
#include "temp_dir.h"
#include "tool_run.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <string>
#include <vector>

using lumeria::test::ExpectRun;
using lumeria::test::Q;
using lumeria::test::ReadBytes;
using lumeria::test::RunTool;
using lumeria::test::TempDir;
using lumeria::test::ToolRun;

namespace {

TEST(ImportToolLibrary, AddsListsAndRemovesTexts) {
    TempDir dir;
    for (std::size_t i = 0; i < lumeria::test::kEnglishBookNames.size(); ++i) {
        const std::string abbr = lumeria::test::kEnglishBookNames[i];
        dir.Write("in/" + std::to_string(10 + i) + "-" + abbr + ".txt", abbr + " 1:1 Verse\n");
    }
    const QString in = Q(dir.Path() / "in");
    const auto books = dir.Path() / "data" / "Books";
    const auto texts = dir.Path() / "data" / "Texts";

    struct Step {
        const char* name;
        QStringList args;
        int exitCode;
        std::vector<std::string> out; // each must be in stdout
        std::vector<std::string> err; // each must be in stderr
    };
    // A folder of the user's in Texts: neither listed nor removed.
    std::filesystem::create_directories(texts / "empty");
    const std::string kjvLine = "kjv\tKing James\tKJ\ten\tKJV\t" + (texts / "kjv").string() + "\tBible\n";
    const std::vector<Step> steps = {
        {"an empty library", {"--list", Q(books)}, 0, {}, {}},
        {"the main text", {"-q", in, Q(books)}, 0, {"Imported 66 books", books.string()}, {}},
        {"a text beside it",
         {"-q", "--text", "kjv", "--name", "King James", "--short-name", "KJ", "--language", "en",
          "--versification", "kjv", in, Q(books)},
         0,
         {"Imported 66 books", (texts / "kjv").string()},
         {}},
        {"a numbering nobody knows",
         {"-q", "--text", "x", "--versification", "Klingon", in, Q(books)},
         1,
         {},
         {"\"Klingon\": not a numbering", "Synodal"}},
        {"the list",
         {"--list", Q(books)},
         0,
         {"main\tСинодальный перевод\tСП\tru\tSynodal\t" + books.string() + "\tBible\n", kjvLine},
         {}},
        {"a bad id",
         {"--text", "../x", in, Q(books)},
         2,
         {},
         {"\"../x\" is not a text id: 1 to 32 Latin letters a-z or A-Z, digits"}},
        {"an id with a line end", {"--text", "x\n", in, Q(books)}, 2, {}, {"\"x\\x0A\" is not a text id"}},
        {"removing a bad id", {"--remove", "a/b", Q(books)}, 2, {}, {"not a text id"}},
        {"listing with an input", {"--list", in, Q(books)}, 2, {}, {"take no input"}},
        {"removing a missing text", {"--remove", "nkjv", Q(books)}, 1, {}, {"no text \"nkjv\""}},
        {"removing the main text", {"--remove", "main", Q(books)}, 1, {}, {"main text"}},
        {"removing a folder that is no text", {"--remove", "empty", Q(books)}, 1, {}, {"empty: not a text"}},
        {"the list, unchanged", {"--list", Q(books)}, 0, {kjvLine}, {}},
        {"removing it", {"--remove", "kjv", Q(books)}, 0, {"Removed text kjv"}, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ExpectRun(RunTool(step.args), step.exitCode, step.out, step.err);
    }
    EXPECT_FALSE(std::filesystem::exists(texts / "kjv"));
    EXPECT_TRUE(std::filesystem::is_directory(texts / "empty"));
    EXPECT_FALSE(std::filesystem::exists(texts / "x"));
    EXPECT_FALSE(std::filesystem::exists(texts / "x\n"));
    EXPECT_TRUE(std::filesystem::exists(books / "Book66.boo"));
    const ToolRun list = RunTool({"--list", Q(books)});
    EXPECT_EQ(list.out.find("kjv"), std::string::npos) << list.out;
}

// --list prints a manifest's tabs, line ends and terminal escapes escaped:
// one line a text, six fields, nothing that drives the terminal.
TEST(ImportToolLibrary, ListingEscapesWhatAManifestHolds) {
    TempDir dir;
    const auto books = dir.Path() / "data" / "Books";
    dir.Write("data/Books/Book1.boo", "x\r\n");
    dir.Write("data/Texts/k/Book1.boo", "x\r\n");
    dir.Write("data/Texts/k/Text.ini",
              "[Text]\nName=A\tB\x1b[2J\rC\nShortName=S\xc2\x9b\nLanguage=\xe2\x80\xae"
              "en\n"
              "Versification=K\x1b]0;t\x07\n");
    const ToolRun list = RunTool({"--list", Q(books)});
    ASSERT_EQ(list.exitCode, 0) << list.err;
    const std::string line = "k\tA\\x09B\\x1B[2J\\x0DC\tS\\x9B\t\\u202Een\tK\\x1B]0;t\\x07\t" +
                             (dir.Path() / "data" / "Texts" / "k").string() + "\tBible\n";
    EXPECT_NE(list.out.find(line), std::string::npos) << list.out;
    EXPECT_EQ(list.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(list.out.find('\r'), std::string::npos);
}

// --list does not wait on a named pipe in place of a manifest: the text is
// listed with what a text without one is listed with.
TEST(ImportToolLibrary, ListingPassesOverNamedPipes) {
    TempDir dir;
    const auto books = dir.Path() / "data" / "Books";
    const auto text = dir.Path() / "data" / "Texts" / "k";
    dir.Write("data/Books/Book1.boo", "x\r\n");
    dir.Write("data/Texts/k/Book1.boo", "x\r\n");
    lumeria::test::TFifoWatch pipes;
    pipes.Make(books / "Text.ini");
    pipes.Make(text / "Text.ini");
    ExpectRun(RunTool({"--list", Q(books)}), 0,
              {"main\tСинодальный перевод\tСП\tru\tSynodal\t" + books.string() + "\tBible\n",
               "k\tk\tk\t\t\t" + text.string() + "\tBible\n"},
              {});
    EXPECT_FALSE(pipes.Waited());
}

// Without a folder, --list lists the library the reader reads: beside the
// tool, per-user and system folders, each text once and the one not read
// named; --remove takes the text listed.
TEST(ImportToolLibrary, WithoutAFolderListsEveryFolderTheReaderReads) {
    TempDir dir;
    const auto text = [&dir](const std::string& folder, const std::string& name) {
        dir.Write(folder + "/Book1.boo", "x\r\n");
        dir.Write(folder + "/Text.ini", "[Text]\nName=" + name + "\nShortName=" + name + "\n");
    };
    const auto bin = dir.Path() / "bin";
    const auto user = dir.Path() / "data" / "Orlentis" / "Lumeria";
    const auto system = dir.Path() / "system" / "Orlentis" / "Lumeria";
    std::filesystem::create_directories(bin);
    std::filesystem::copy_file(LUMERIA_IMPORT_TOOL, bin / "lumeria-import");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), Q(dir.Path() / "data"));
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), Q(dir.Path() / "system"));
    const auto list = [&] { return RunTool({"--list"}, Q(bin / "lumeria-import"), environment); };
    // A main text without language or numbering is taken for the Synodal text.
    const auto line = [](const std::string& id, const std::string& name,
                         const std::filesystem::path& folder) {
        return id + "\t" + name + "\t" + name + (id == "main" ? "\tru\tSynodal\t" : "\t\t\t") +
               folder.string() + "\tBible\n";
    };

    EXPECT_EQ(list().exitCode, 0) << "nothing anywhere: an empty list";
    EXPECT_EQ(list().out, "");
    text("data/Orlentis/Lumeria/Books", "User");
    text("data/Orlentis/Lumeria/Texts/kjv", "KJV");
    text("system/Orlentis/Lumeria/Texts/asv", "ASV");
    ExpectRun(list(), 0,
              {line("main", "User", user / "Books"), line("kjv", "KJV", user / "Texts/kjv"),
               line("asv", "ASV", system / "Texts/asv")},
              {});

    // A Books folder beside the tool is the one in use: its main text is
    // read, the user's is named, and the user's other texts stay listed.
    text("bin/Books", "Beside");
    const ToolRun both = list();
    ExpectRun(
        both, 0, {line("main", "Beside", bin / "Books"), line("kjv", "KJV", user / "Texts/kjv")},
        {(user / "Books").string() + ": text \"main\" not read, the one in " + (bin / "Books").string()});
    EXPECT_EQ(both.out.find("\tUser\t"), std::string::npos) << both.out;

    ExpectRun(RunTool({"--remove", "kjv"}, Q(bin / "lumeria-import"), environment), 0, {"Removed text kjv"},
              {});
    EXPECT_FALSE(std::filesystem::exists(user / "Texts/kjv"));
}

// The Books folder is Windows-1251: a text with a letter that code page lacks
// is refused there in every format, naming the first such letter and where it
// stands, and nothing is changed. A text of the library takes it: stored in
// UTF-8 (the books before the letter too), normalised to NFC, its manifest
// naming the encoding. A text whose letters Windows-1251 holds (Ukrainian,
// Serbian) stays in Windows-1251 in both.
TEST(ImportToolLibrary, LettersOutsideWindows1251AreStoredInUtf8InTheLibraryOnly) {
    struct Case {
        std::string format;
        std::string file;   // the input's file that holds the last verse
        std::string last;   // the last verse of Revelation, as the input holds it
        std::string stored; // that verse as the library stores it (NFC)
        std::string code;   // the first letter Windows-1251 lacks; empty: none
    };
    const std::string ukrainian = "Їжак, ґанок, єдність, Ђорђе, љубав";
    const std::vector<Case> cases = {
        {"text", "66-Rev.txt", "Ἐν ἀρχῇ ἦν ὁ λόγος", "Ἐν ἀρχῇ ἦν ὁ λόγος", "U+1F18"},
        {"usfm", "66-REV.usfm", "слово בְּרֵאשִׁית", "слово בְּרֵאשִׁית", "U+05D1"},
        {"zip", "text.zip", "Ісус і її «λόγος»", "Ісус і її «λόγος»", "U+03BB"},
        {"osis", "osis.xml", "Ё ё — λόγος", "Ё ё — λόγος", "U+03BB"},
        {"zefania", "zefania.xml", "שָׁלוֹם", "שָׁלוֹם", "U+05E9"},
        // Decomposed letters come out composed; "¿" and "æ" as they are.
        {"text", "66-Rev.txt", "\u00bfcreo\u0301? Ca\u0308sar C\u00e6sar", "¿creó? Cäsar Cæsar", "U+00BF"},
        {"osis", {}, ukrainian, ukrainian, {}},
        {"text", {}, ukrainian, ukrainian, {}},
    };
    const std::string oldBook = "old\r\n\r\nverse\r\nold\r\n";
    for (const Case& tc : cases) {
        for (const bool library : {false, true}) {
            SCOPED_TRACE(tc.format + (library ? " as a text of the library" : " as the main text") + ": " +
                         tc.last);
            TempDir dir;
            const auto input =
                lumeria::test::WriteMadeUpText(tc.format, dir.Path() / "in", 2, 3, "слово", tc.last);
            const auto books = dir.Path() / "data" / "Books";
            for (int n = 1; n <= 66; ++n)
                dir.Write("data/Books/Book" + std::to_string(n) + ".boo", oldBook);
            QStringList args = {"-q", Q(input), Q(books)};
            if (library)
                args = QStringList{"--text", "other"} + args;
            const ToolRun run = RunTool(args);
            const auto written = library ? dir.Path() / "data" / "Texts" / "other" : books;
            if (library || tc.code.empty()) {
                ExpectRun(run, 0, {"Imported 66 books"}, {});
                const bool utf8 = !tc.code.empty();
                if (library) {
                    EXPECT_NE(ReadBytes(written / "Text.ini")
                                  .find(utf8 ? "\nEncoding=UTF-8\n" : "\nEncoding=Windows-1251\n"),
                              std::string::npos);
                }
                const auto decoded = [utf8](std::string_view line) {
                    return utf8 ? std::string(line) : lumeria::Cp1251ToUtf8(line);
                };
                lumeria::TBible bible((written / "Book%d.boo").string());
                const lumeria::TLines& last = bible.LoadBook(66);
                EXPECT_EQ(decoded(last[bible.GetChapterStart(66, 2) + 2]), "66 2:3 " + tc.stored);
                // The first book came before the letter that turned the text.
                const lumeria::TLines& first = bible.LoadBook(1);
                EXPECT_EQ(decoded(first[bible.GetChapterStart(1, 1)]), "1 1:1 слово");
                continue;
            }
            ExpectRun(run, 1, {}, {tc.code, "is not in Windows-1251", tc.file, "2:3"});
            std::vector<std::string> left;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path() / "data"))
                left.push_back(entry.path().lexically_relative(dir.Path() / "data").string());
            EXPECT_EQ(left.size(), 67u) << "the old books and their folder, and nothing else";
            for (int n : {1, 66})
                EXPECT_EQ(ReadBytes(books / ("Book" + std::to_string(n) + ".boo")), oldBook);
        }
    }
}

// A text of some books only (a Gospel, a Psalter, one book of the Law) joins
// the library from each format, its letters as written: the books it lacks
// are book files of no chapter. The Books folder keeps its rule: all 66.
TEST(ImportToolLibrary, ATextOfSomeBooksOnlyJoinsTheLibrary) {
    struct Case {
        std::string file; // the input, in the folder "in"
        std::string bytes;
        int book;          // the catalogue number of the one book
        std::string first; // its first verse
    };
    const std::string john = "Ἐν ἀρχῇ ἦν ὁ λόγος, καὶ ὁ λόγος ἦν πρὸς τὸν θεόν";
    const std::string psalm = "Блаже́нъ мꙋ́жъ, и҆́же не и҆́де на совѣ́тъ нечести́выхъ";
    const std::string genesis = "בְּרֵאשִׁ֖ית בָּרָ֣א אֱלֹהִ֑ים";
    const std::vector<Case> cases = {
        {"john.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<osis><osisText><div type=\"book\" osisID=\"John\">"
         "<chapter osisID=\"John.1\"><verse osisID=\"John.1.1\">" +
             john + "</verse></chapter></div></osisText></osis>\n",
         43, john},
        {"usfm/19PSA.usfm", "\\id PSA\n\\c 1\n\\v 1 " + psalm + "\n", lumeria::kPsalterBook, psalm},
        {"zefania.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<XMLBIBLE><BIBLEBOOK bnumber=\"1\"><CHAPTER "
         "cnumber=\"1\">"
         "<VERS vnumber=\"1\">" +
             genesis + "</VERS></CHAPTER></BIBLEBOOK></XMLBIBLE>\n",
         1, genesis},
        {"text/43-John.txt", "John 1:1 " + john + "\n", 43, john},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.file);
        TempDir dir;
        dir.Write("in/" + tc.file, tc.bytes);
        const auto input = dir.Path() / "in" / tc.file;
        const auto books = dir.Path() / "data" / "Books";
        ExpectRun(RunTool({"-q", "--text", "part", Q(input), Q(books)}), 0,
                  {"Imported 1 books, 1 chapters, 1 verses"}, {});
        lumeria::TBible bible((dir.Path() / "data" / "Texts" / "part" / "Book%d.boo").string(),
                              lumeria::ETextEncoding::Utf8);
        for (int n = 1; n <= 66; ++n) {
            bible.LoadBook(n);
            EXPECT_EQ(bible.GetChapterCount(n), n == tc.book ? 1 : 0) << n;
        }
        EXPECT_EQ(std::string(bible.LoadBook(tc.book)[bible.GetChapterStart(tc.book, 1)]), tc.first);
        // Into the Books folder: refused, naming the books missing (after
        // the letters Windows-1251 lacks).
        const ToolRun main = RunTool({"-q", Q(input), Q(books)});
        EXPECT_EQ(main.exitCode, 1);
        EXPECT_FALSE(std::filesystem::exists(books / "Book1.boo"));
    }
    // A Russian Gospel alone fits the Books folder's letters, and is refused
    // there for the books it lacks.
    TempDir dir;
    dir.Write("in/43-John.txt", "John 1:1 В начале было Слово\n");
    ExpectRun(RunTool({"-q", Q(dir.Path() / "in" / "43-John.txt"), Q(dir.Path() / "Books")}), 1, {},
              {"books missing: 1 Бытие (Gen)"});
}

// Verse v of chapter c of book n, as the store holds it (UTF-8).
std::string VerseOf(lumeria::TBible& bible, int n, int c, int v) {
    // The verses of a chapter stand on consecutive lines, so verse 1 is the chapter's start line
    // and verse v is v - 1 below it. The index is not checked here: callers must ask for a verse
    // that exists.
    const lumeria::TLines& lines = bible.LoadBook(n);
    return lumeria::Cp1251ToUtf8(lines[bible.GetChapterStart(n, c) + v - 1]);
}

// The shared Synodal text as the main text and the Debian KJV module beside
// it: the Psalms line up across the two numberings.
TEST(ImportToolLibrary, RealSynodalBesideTheKjvModule) {
    const auto source = std::filesystem::path(LUMERIA_TEST_DATA_DIR) / "synodal";
    if (!std::filesystem::is_directory(source))
        GTEST_SKIP() << "The real text is not there (" << source.string() << "): skipped";
    if (!std::filesystem::exists("/usr/share/sword/mods.d/engKJV2006eb.conf") ||
        !lumeria::VersificationMappingAvailable())
        GTEST_SKIP() << "needs libsword and the SWORD module sword-text-kjv";
    TempDir dir;
    const auto books = dir.Path() / "Books";
    const ToolRun synodalRun = RunTool({"-q", Q(source), Q(books)});
    ASSERT_EQ(synodalRun.exitCode, 0) << synodalRun.err;
    // No name, language or numbering is passed, so the fields expected in the list below have to
    // come from the import of the module itself.
    const ToolRun kjv = RunTool({"-q", "--text", "kjv", "sword:engKJV2006eb", Q(books)});
    ASSERT_EQ(kjv.exitCode, 0) << kjv.err;
    const ToolRun list = RunTool({"--list", Q(books)});
    EXPECT_NE(list.out.find("kjv\tKing James Version\tKJV\ten\tKJV\t"), std::string::npos) << list.out;

    lumeria::TBible synodal((books / "Book%d.boo").string());
    lumeria::TBible english((dir.Path() / "Texts" / "kjv" / "Book%d.boo").string());
    const int ps = lumeria::kPsalterBook;
    EXPECT_EQ(lumeria::Cp1251ToUtf8(english.LoadBook(ps)[0]), "Psalms") << "the text's own book name";

    // Returns the KJV side of one Synodal verse: each matching verse as "chapter:verse text",
    // joined without a separator, or an empty string when the row has no match. Rows count from 0,
    // and at() throws if the alignment has fewer rows than the verse asked for.
    auto cell = [&](int chapter, int verse) {
        const auto rows =
            lumeria::AlignChapter("Synodal", ps, chapter, synodal.GetVerseCount(ps, chapter), "KJV",
                                  [&english](int b, int c) { return english.GetVerseCount(b, c); });
        std::string text;
        for (const lumeria::TVerseRef& ref : rows.at(static_cast<std::size_t>(verse - 1)))
            text += std::to_string(ref.chapter) + ":" + std::to_string(ref.verse) + " " +
                    VerseOf(english, ref.book, ref.chapter, ref.verse);
        return text;
    };
    synodal.LoadBook(ps);
    english.LoadBook(ps);
    // rfind with position 0 tries the start of the string alone, so a result of 0 means "begins
    // with".
    EXPECT_EQ(VerseOf(synodal, ps, 22, 1).rfind("Псалом Давида. Господь – Пастырь мой", 0), 0u);
    // The two numberings differ by one here: Synodal Psalm 22 is KJV Psalm 23.
    EXPECT_EQ(cell(22, 1), "23:1 The LORD is my shepherd; I shall not want.");
    EXPECT_EQ(cell(22, 2).rfind("23:2 He maketh me to lie down in green pastures", 0), 0u) << cell(22, 2);
    // In Psalm 3 the chapter number agrees but the verses shift: the Synodal text counts the title
    // as verse 1, so KJV 3:1 belongs beside Synodal 3:2.
    EXPECT_EQ(cell(3, 1), "") << "the Synodal title has no KJV verse";
    EXPECT_EQ(cell(3, 2).rfind("3:1 LORD, how are they increased", 0), 0u) << cell(3, 2);
}

} // namespace
