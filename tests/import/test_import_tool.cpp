// The lumeria-import program as a user runs it: arguments, exit status and
// what it prints.
#include "core/bible.h"
#include "english_book_names.h"
#include "format_writer.h"
#include "qt_path.h"
#include "temp_dir.h"
#include "tool_run.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <sys/mount.h>
#include <unistd.h>

using lumeria::test::ExpectRun;
using lumeria::test::Q;
using lumeria::test::RunTool;
using lumeria::test::TempDir;
using lumeria::test::ToolRun;

namespace {

// Runs the built import program as a child process and checks what its user would see: exit
// status, stdout, stderr and the book files on disk. Each test writes its own input into a
// TempDir, calls RunTool with an argument list and, where the language or the data folder matters,
// a changed environment, then looks for expected parts in the captured output. Status 0 stands for
// success, 1 for a run that failed on its input, library or disk, and 2 for arguments the program
// cannot use. Table rows share one output folder, so tests that look for written files clear it
// before each run.
TEST(ImportTool, ArgumentsExitStatusAndMessages) {
    TempDir dir;
    // A small complete text: one verse a book, Genesis with a missing verse.
    for (std::size_t i = 0; i < lumeria::test::kEnglishBookNames.size(); ++i) {
        const std::string abbr = lumeria::test::kEnglishBookNames[i];
        std::string text = abbr + " 1:1 Стих\n";
        // Genesis gets verses 1 and 3 only. The import fills verse 2 with a blank line and counts
        // it, so Genesis has 3 verses and the whole text 65 + 3 = 68, the total the good rows
        // expect.
        if (abbr == "Gen")
            text += "Gen 1:3 Стих\n";
        // Starting at 100 gives every name three digits, so sorting by name keeps the book order.
        // Genesis at index 0 becomes 100-Gen.txt and Malachi at index 38 becomes 138-Mal.txt, the
        // name the bad input row looks for.
        dir.Write("good/" + std::to_string(100 + i) + "-" + abbr + ".txt", text);
        // Only Malachi differs in the bad copy: its second line names a book that does not exist,
        // hence the position 138-Mal.txt:2 in the expected error.
        dir.Write("bad/" + std::to_string(100 + i) + "-" + abbr + ".txt",
                  abbr == "Mal" ? "Mal 1:1 Стих\nMall 1:2 Стих\n" : text);
    }
    // The same in USFM, one book a file, known by its code; Genesis cut off
    // inside a footnote in the bad copy.
    for (std::size_t i = 0; i < lumeria::test::kEnglishBookNames.size(); ++i) {
        // kUsfmCodes runs parallel to kEnglishBookNames, so one index serves both. James at index
        // 58 becomes 68-JAS.usfm and yet is reported as book 45, because the output is numbered by
        // the catalogue and not by the order of the files.
        const std::string code = lumeria::test::kUsfmCodes[i];
        const std::string name = std::to_string(10 + i) + "-" + code + ".usfm";
        const std::string text = "\\id " + code + "\n\\c 1\n\\p\n\\v 1 Стих\n";
        dir.Write("good-usfm/" + name, text);
        dir.Write("bad-usfm/" + name, code == "GEN" ? text + "\\v 2 Стих\\f + \\ft сно" : text);
    }
    const auto books = dir.Path() / "out" / "Books";

    // One run of the tool. The strings are parts to search for, not whole outputs, so a row stays
    // valid when text around them changes.
    struct Case {
        const char* name;
        QStringList args;
        int exitCode;
        std::vector<std::string> out;    // each must be in stdout
        std::vector<std::string> err;    // each must be in stderr
        std::vector<std::string> notOut; // none may be in stdout
        bool written;                    // the book files exist afterwards
    };
    // Rows with status 2 are turned down for their arguments alone; rows with status 1 have usable
    // arguments but input that cannot be imported. The failing rows given both an input and a
    // target expect no book file at all, even when the fault lies in a single book.
    const std::vector<Case> cases = {
        {"help",
         {"--help"},
         0,
         {"Usage:", "input", "[books]", "Abbr C:V text", "Zefania", "USFM", ".zip", "OSIS", "sword:"},
         {},
         {},
         false},
        {"no arguments", {}, 2, {}, {"Usage:"}, {}, false},
        {"an empty books folder",
         {Q(dir.Path() / "good"), QString()},
         2,
         {},
         {"the books folder is an empty path"},
         {"Imported"},
         false},
        {"too many arguments", {"a", "b", "c"}, 2, {}, {"Usage:"}, {}, false},
        {"unknown option",
         {"--frobnicate", Q(dir.Path() / "good"), Q(books)},
         2,
         {},
         {"Unknown option 'frobnicate'", "Usage:"},
         {},
         false},
        {"input missing",
         {Q(dir.Path() / "none"), Q(books)},
         1,
         {},
         {"none", "no such file or folder"},
         {},
         false},
        {"bad input",
         {Q(dir.Path() / "bad"), Q(books)},
         1,
         {},
         {"error:", "138-Mal.txt:2", "unknown book \"Mall\""},
         {"Imported"},
         false},
        {"good input with a warning",
         {Q(dir.Path() / "good"), Q(books)},
         0,
         {" 1 Бытие: 1 chapters, 3 verses", "Imported 66 books, 66 chapters, 68 verses"},
         {"warning:", "100-Gen.txt:2", "Бытие (Gen) 1:3", "verse 2 missing"},
         {},
         true},
        {"USFM folder",
         {Q(dir.Path() / "good-usfm"), Q(books)},
         0,
         {" 1 Бытие: 1 chapters, 1 verses (10-GEN.usfm)", "45 Иакова: 1 chapters, 1 verses (68-JAS.usfm)",
          "Imported 66 books, 66 chapters, 66 verses"},
         {},
         {},
         true},
        {"USFM file cut short",
         {Q(dir.Path() / "bad-usfm"), Q(books)},
         1,
         {},
         {"error:", "10-GEN.usfm:5", "\\f", "not closed"},
         {"Imported"},
         false},
        {"quiet",
         {"--quiet", Q(dir.Path() / "good"), Q(books)},
         0,
         {"Imported 66 books"},
         {"warning:"},
         {"Бытие:"},
         true},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        // Without this the files of an earlier successful row would still be there, and a later
        // row that must write nothing would seem to have written them.
        std::filesystem::remove_all(dir.Path() / "out");
        const ToolRun run = RunTool(tc.args);
        ExpectRun(run, tc.exitCode, tc.out, tc.err);
        for (const std::string& part : tc.notOut)
            EXPECT_EQ(run.out.find(part), std::string::npos) << "'" << part << "' in stdout: " << run.out;
        // Book66.boo speaks for the whole set: it has the highest number, and the rows expect
        // either all 66 books or none.
        EXPECT_EQ(std::filesystem::exists(books / "Book66.boo"), tc.written);
    }
}

// The tool speaks the language of the user's locale: Russian for "ru",
// English for any other.
TEST(ImportTool, MessagesFollowTheLocale) {
    TempDir dir;
    for (std::size_t i = 0; i < lumeria::test::kEnglishBookNames.size(); ++i) {
        const std::string abbr = lumeria::test::kEnglishBookNames[i];
        // The same gap in Genesis as in the test above, so that the good input yields a warning to
        // translate as well as a summary: 68 verses again.
        const std::string text = abbr + " 1:1 Стих\n" + (abbr == "Gen" ? "Gen 1:3 Стих\n" : "");
        dir.Write("good/" + std::to_string(100 + i) + "-" + abbr + ".txt", text);
        dir.Write("bad/" + std::to_string(100 + i) + "-" + abbr + ".txt",
                  abbr == "Mal" ? "Mal 1:1 Стих\nMall 1:2 Стих\n" : text);
    }
    // The prefixes and the summary line. German stands for a locale the program has no messages
    // for, and must give the same English as "C".
    const struct {
        const char* lang;
        std::string error;   // in stderr for the bad input
        std::string warning; // in stderr for the good one
        std::string done;    // in its stdout
    } cases[] = {
        {"ru_RU.UTF-8",
         "lumeria-import: ошибка: ", "предупреждение: ", "Импортировано книг: 66, глав: 66, стихов: 68"},
        {"de_DE.UTF-8", "lumeria-import: error: ", "warning: ", "Imported 66 books, 66 chapters, 68 verses"},
        {"C", "lumeria-import: error: ", "warning: ", "Imported 66 books"},
    };
    // The wording of the detail after the prefix, keyed by the same locale names as the table
    // above. A locale added there needs an entry here too, or parts.at() throws std::out_of_range.
    const std::map<std::string, std::pair<std::string, std::string>> parts = {
        {"ru_RU.UTF-8", {"неизвестная книга «Mall»", "стиха 2 нет, записана пустая строка"}},
        {"de_DE.UTF-8", {"unknown book \"Mall\"", "verse 2 missing, written as a blank line"}},
        {"C", {"unknown book \"Mall\"", "verse 2 missing"}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.lang);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // These variables take precedence over LANG. If one were inherited from the shell that
        // runs the tests, it would decide the language and the LANG set below would have no
        // effect.
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("LANG"), QString::fromLatin1(tc.lang));
        const auto& [error, warning] = parts.at(tc.lang);

        const ToolRun bad = RunTool({Q(dir.Path() / "bad"), Q(dir.Path() / "Books")},
                                    QStringLiteral(LUMERIA_IMPORT_TOOL), environment);
        EXPECT_EQ(bad.exitCode, 1);
        // Prefix and path are searched for as one string, so this also checks that the input's
        // path follows the prefix directly. The detail is looked for on its own, because file name
        // and line number stand in between.
        EXPECT_NE(bad.err.find(tc.error + Q(dir.Path() / "bad").toStdString()), std::string::npos) << bad.err;
        EXPECT_NE(bad.err.find(error), std::string::npos) << bad.err;

        const ToolRun good = RunTool({Q(dir.Path() / "good"), Q(dir.Path() / "Books")},
                                     QStringLiteral(LUMERIA_IMPORT_TOOL), environment);
        EXPECT_EQ(good.exitCode, 0) << good.err;
        EXPECT_NE(good.err.find(tc.warning), std::string::npos) << good.err;
        EXPECT_NE(good.err.find(warning), std::string::npos) << good.err;
        EXPECT_NE(good.out.find(tc.done), std::string::npos) << good.out;
    }
}

// Each reader of the import and the library's commands speak the locale's
// language too: one message from each, in Russian and in English.
TEST(ImportTool, EveryReadersMessagesFollowTheLocale) {
    TempDir dir;
    for (std::size_t i = 0; i < lumeria::test::kEnglishBookNames.size(); ++i) {
        const std::string abbr = lumeria::test::kEnglishBookNames[i];
        // No gaps here: the folder only has to be a sound input for the rows that fail for another
        // reason, such as an unknown numbering.
        dir.Write("good/" + std::to_string(100 + i) + "-" + abbr + ".txt", abbr + " 1:1 Стих\n");
    }
    dir.Write("usfm/01-GEN.usfm", "Text before any marker\n\\id GEN\n");
    dir.Write("osis.xml", "<?xml version=\"1.0\"?>\n<osis><osisText><verse osisID=\"Gen.one.1\">In the "
                          "beginning</verse></osisText></osis>\n");
    // The NUL is added as a single char because a string literal with one inside would end there
    // when turned into a std::string, and the file would be cut short before the fault.
    dir.Write("nul.xml", std::string("<?xml version=\"1.0\"?>\n<osis>") + '\0' + "</osis>\n");
    // The target sits one level down in data, since the library keeps its further texts in
    // data/Texts, next to Books. The removal row relies on that layout.
    const QString books = Q(dir.Path() / "data" / "Books");
    const struct {
        const char* name;
        QStringList args;
        int exitCode;
        std::string russian; // in stderr (stdout on success) under a Russian locale
        std::string english; // the same under any other
    } cases[] = {
        {"USFM",
         {Q(dir.Path() / "usfm"), books},
         1,
         "текст до строки \\id: это не книга USFM",
         "text before the \\id line: not a USFM book"},
        {"OSIS",
         {Q(dir.Path() / "osis.xml"), books},
         1,
         "osisID стиха «Gen.one.1» не имеет вида Книга.Глава.Стих",
         "verse osisID \"Gen.one.1\" is not"},
        {"XML",
         {Q(dir.Path() / "nul.xml"), books},
         1,
         "символ NUL, недопустимый в XML",
         "a NUL character, which XML does not allow"},
#ifdef LUMERIA_WITH_SWORD
        {"SWORD",
         {QStringLiteral("sword:NoSuchModule"), books},
         1,
         "модуль SWORD «NoSuchModule» не установлен",
         "no SWORD module \"NoSuchModule\" installed"},
        {"numbering",
         {"--text", "x", "--versification", "Klingon", Q(dir.Path() / "good"), books},
         1,
         "«Klingon»: такой нумерации стихов программа не знает",
         "\"Klingon\": not a numbering this program knows"},
#endif
        {"a missing text",
         {"--remove", "nkjv", books},
         1,
         "в библиотеке нет текста «nkjv»",
         "no text \"nkjv\" in the library"},
        {"the main text",
         {"--remove", "main", books},
         1,
         "основной текст не удаляется",
         "the main text is not removed"},
        {"a bad id",
         {"--remove", "a/b", books},
         2,
         "«a/b» — не идентификатор текста",
         "\"a/b\" is not a text id"},
        {"listing with an input",
         {"--list", Q(dir.Path() / "good"), books},
         2,
         "--list и --remove не принимают входных данных",
         "--list and --remove take no input"},
        // Last: it removes the text.
        {"a removal", {"--remove", "gone", books}, 0, "Текст gone удалён", "Removed text gone"},
    };
    for (const char* lang : {"ru_RU.UTF-8", "C"}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("LANG"), QString::fromLatin1(lang));
        const bool russian = std::string(lang) == "ru_RU.UTF-8";
        for (const auto& tc : cases) {
            SCOPED_TRACE(std::string(lang) + ": " + tc.name);
            // The removal succeeds once per locale and takes the text with it, so the text is
            // written anew before each such run. It is the only row with status 0, which is why
            // the exit code can select it.
            if (tc.exitCode == 0) // the text to remove
                dir.Write("data/Texts/gone/Book1.boo", "x\r\n");
            const ToolRun run = RunTool(tc.args, QStringLiteral(LUMERIA_IMPORT_TOOL), environment);
            EXPECT_EQ(run.exitCode, tc.exitCode) << run.out << run.err;
            // A success reports on stdout and a failure on stderr, so the exit code tells which
            // stream must hold the message.
            const std::string& said = tc.exitCode == 0 ? run.out : run.err;
            const std::string& expected = russian ? tc.russian : tc.english;
            EXPECT_NE(said.find(expected), std::string::npos) << "'" << expected << "' not in: " << said;
        }
    }
}

// Without a target the tool writes beside itself when a Books folder can be
// made there, otherwise into the per-user data folder; its last line names
// the folder written.
TEST(ImportTool, WritesBesideItselfOrIntoThePerUserFolder) {
    TempDir dir;
    for (std::size_t i = 0; i < lumeria::test::kEnglishBookNames.size(); ++i)
        dir.Write("text/" + std::to_string(100 + i) + "-" + lumeria::test::kEnglishBookNames[i] + ".txt",
                  std::string(lumeria::test::kEnglishBookNames[i]) + " 1:1 Стих\n");
    const auto bin = dir.Path() / "bin";
    const auto user = dir.Path() / "data" / "Orlentis" / "Lumeria" / "Books";
    std::filesystem::create_directories(bin);
    // The tool looks for a Books folder beside its own executable, so it runs from a copy in the
    // temp dir; running the built one would write into the build folder.
    std::filesystem::copy_file(LUMERIA_IMPORT_TOOL, bin / "lumeria-import");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // On Linux the per-user data folder is taken from this variable. Pointing it into the temp dir
    // keeps the test away from the real data of whoever runs it.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), Q(dir.Path() / "data"));

    struct Case {
        const char* name;
        // A plain file of that name stops the folder from being made even for root, whom a
        // read-only folder would not stop.
        bool besideIsAFile; // "Books" beside the tool is a plain file
        std::filesystem::path written;
    };
    const std::vector<Case> cases = {
        {"beside the tool", false, bin / "Books"},
        {"per-user folder", true, user},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        // Both possible targets are cleared, and only then is the blocking file written; the other
        // order would delete it again.
        std::filesystem::remove_all(bin / "Books");
        std::filesystem::remove_all(dir.Path() / "data");
        if (tc.besideIsAFile)
            dir.Write("bin/Books", "x");
        const ToolRun run =
            RunTool({"--quiet", Q(dir.Path() / "text")}, Q(bin / "lumeria-import"), environment);
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_TRUE(std::filesystem::exists(tc.written / "Book66.boo"));
        const std::string last = "into " + tc.written.string() + "\n";
        // Needed before the subtraction below: with output shorter than the expected ending, the
        // unsigned difference would wrap round and substr would throw.
        ASSERT_GE(run.out.size(), last.size()) << run.out;
        EXPECT_EQ(run.out.substr(run.out.size() - last.size()), last) << run.out;
    }
}

// A small file system of its own, mounted for the test (root only).
class SmallDisk {
public:
    // The mount is tried only as root, thanks to the short circuit. For any other user errno says
    // nothing about a mount, and Why() answers "not root" instead of using FWhy.
    explicit SmallDisk(const std::filesystem::path& at) : FAt(at) {
        std::filesystem::create_directories(at);
        FMounted = ::getuid() == 0 && ::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=1m") == 0;
        if (!FMounted)
            FWhy = std::strerror(errno);
    }
    // MNT_DETACH takes the file system out of the tree at once even if something still holds a
    // file in it open, where a plain unmount would fail as busy.
    ~SmallDisk() {
        if (FMounted)
            ::umount2(FAt.c_str(), MNT_DETACH);
    }
    // A copy would unmount the same folder a second time.
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool Mounted() const { return FMounted; }
    std::string Why() const { return ::getuid() != 0 ? "not root" : FWhy; }

private:
    std::filesystem::path FAt;
    bool FMounted = false;
    std::string FWhy;
};

// On a full disk the import fails, says so, and the old books stay whole.
TEST(ImportTool, AFullDiskFailsAndLeavesTheOldBooks) {
    TempDir dir;
    // Declared after dir and so destroyed before it: the disk is unmounted before the temp dir's
    // own destructor runs.
    SmallDisk disk(dir.Path() / "disk");
    if (!disk.Mounted())
        GTEST_SKIP() << "cannot mount a small tmpfs to fill (" << disk.Why() << ")";
    const auto books = dir.Path() / "disk" / "Books";
    // A tmpfs gives each file at least a page (4 KB): each set takes about
    // 264 KB of the 1 MB, and the filler leaves less than that free.
    const std::string oldBook = "old\r\n\r\nverse\r\nold\r\n";
    for (int n = 1; n <= 66; ++n)
        dir.Write("disk/Books/Book" + std::to_string(n) + ".boo", oldBook);
    const std::string verse(2000, 'a');
    for (std::size_t i = 0; i < lumeria::test::kEnglishBookNames.size(); ++i)
        dir.Write("in/" + std::to_string(100 + i) + ".txt",
                  std::string(lumeria::test::kEnglishBookNames[i]) + " 1:1 " + verse + "\n");
    // 1024 - 264 - 600 leaves about 160 KB, room for some 40 of the 66 new files, so the import
    // runs out of space partway. Without the filler 760 KB are free, enough for a complete new set
    // beside the old one.
    const auto filler = dir.Write("disk/filler", std::string(600 * 1024, 'f'));

    const ToolRun full = RunTool({Q(dir.Path() / "in"), Q(books)});
    EXPECT_EQ(full.exitCode, 1) << full.out << full.err;
    EXPECT_NE(full.err.find("the disk is full"), std::string::npos) << full.err;
    EXPECT_EQ(full.out.find("Imported"), std::string::npos) << full.out;
    for (int n = 1; n <= 66; ++n) {
        // A missing file reads as an empty string and so fails the comparison too. The extra
        // parentheses round the first iterator keep the next line from being parsed as a function
        // declaration.
        std::ifstream in(books / ("Book" + std::to_string(n) + ".boo"), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_EQ(bytes, oldBook) << n;
    }
    // Looks at the folder that holds Books, not into it, for anything the failed import may have
    // put next to its target. Sorting is needed because directory order is unspecified.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path() / "disk"))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Books", "filler"})) << "nothing left beside the books";

    // With room again, the same import succeeds.
    std::filesystem::remove(filler);
    const ToolRun room = RunTool({Q(dir.Path() / "in"), Q(books)});
    EXPECT_EQ(room.exitCode, 0) << room.out << room.err;
    // The name line twice, the empty line that opens the chapter, and the verse with its CR LF.
    // The five letters of "Бытие" take one byte each, so this is 2 * (5 + 2) + 2 + 2002 = 2018.
    EXPECT_EQ(std::filesystem::file_size(books / "Book1.boo"),
              2 * (lumeria::GetBookName(1).size() + 2) + 2 + 2002);
}

} // namespace
