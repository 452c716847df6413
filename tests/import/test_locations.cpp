// Where the books are looked for and written: the order of the folders, the
// standard locations they come from, and the import dialog's name filters.
#include "core/settings.h"
#include "import/locations.h"
#include "qt_path.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace imp = lumeria::import;
using lumeria::test::Q;
using lumeria::test::TempDir;

namespace {

// Each case sets up folders on disk and then asks where books are read from, where the import tool
// writes, and where the reader's own import writes.
TEST(BooksFolders, FirstExistingFolderElseThePerUserOne) {
    TempDir dir;
    const imp::TBooksFolders folders{Q(dir.Path() / "bin/Books"),
                                     Q(dir.Path() / "home/Books"),
                                     {Q(dir.Path() / "local/Books"), Q(dir.Path() / "usr/Books")}};
    // The found field is checked against FindBooksFolder, and the two targets against
    // ImportTargetFolder with its flag false and true.
    struct Case {
        const char* name;
        std::vector<std::string> existing; // folders made for the case
        std::vector<std::string> files;    // plain files made for the case
        QString found;
        QString importTarget;       // lumeria-import from a folder of its own
        QString systemImportTarget; // lumeria-import from a system folder of programs
    };
    // A tool in its own folder targets the place beside it even when that does not exist yet; a
    // tool in a system folder does so only if Books is already there, and otherwise uses the
    // per-user folder. In the case with plain files, bin/Books is taken by a file, so both targets
    // fall back to the per-user path, which is returned although a file stands there too.
    const std::vector<Case> cases = {
        {"none", {}, {}, folders.user, folders.beside, folders.user},
        {"beside first",
         {"bin/Books", "home/Books", "usr/Books"},
         {},
         folders.beside,
         folders.beside,
         folders.beside},
        {"per-user next", {"home/Books", "usr/Books"}, {}, folders.user, folders.beside, folders.user},
        {"system folders in order",
         {"local/Books", "usr/Books"},
         {},
         folders.system[0],
         folders.beside,
         folders.user},
        {"last system folder", {"usr/Books"}, {}, folders.system[1], folders.beside, folders.user},
        {"a file is no folder", {}, {"bin/Books", "home/Books"}, folders.user, folders.user, folders.user},
        // An import stopped between its two renames left the old set aside,
        // with its mark: the set is put back.
        {"books an import left aside",
         {"usr/.Books.old"},
         {"usr/.Books.import"},
         folders.system[1],
         folders.beside,
         folders.user},
        {"a folder no import left", {"usr/.Books.old"}, {}, folders.user, folders.beside, folders.user},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        // The cases share one temporary folder, and FindBooksFolder can itself rename things in
        // it, so the four trees are cleared before each case.
        for (const char* top : {"bin", "home", "local", "usr"})
            std::filesystem::remove_all(dir.Path() / top);
        // The program's folder has to exist for the place beside it to be a possible target; the
        // next test covers what happens when it does not.
        std::filesystem::create_directories(dir.Path() / "bin");
        for (const std::string& folder : tc.existing)
            std::filesystem::create_directories(dir.Path() / folder);
        for (const std::string& file : tc.files)
            dir.Write(file, "x");
        EXPECT_EQ(imp::FindBooksFolder(folders), tc.found);
        // With the mark present the set is found as usr/Books, so .Books.old must be gone, renamed
        // back. Without the mark the search must leave .Books.old where it is.
        if (std::find(tc.existing.begin(), tc.existing.end(), "usr/.Books.old") != tc.existing.end()) {
            EXPECT_EQ(std::filesystem::is_directory(dir.Path() / "usr/.Books.old"),
                      tc.found != folders.system[1]);
        }
        EXPECT_EQ(imp::ImportTargetFolder(folders, false), tc.importTarget);
        EXPECT_EQ(imp::ImportTargetFolder(folders, true), tc.systemImportTarget);
        // The reader writes into the folder in use when it can.
        const QString found = imp::FindBooksFolder(folders);
        // FindBooksFolder may return a per-user path that does not exist, so the expected value
        // depends on what is on disk.
        EXPECT_EQ(imp::ReaderImportFolder(found, folders), QFileInfo(found).isDir() ? found : folders.user);
    }
}

TEST(BooksFolders, ImportTargetWithoutAFolderToMakeItIn) {
    TempDir dir;
    // The program's folder is missing, or is a file: the Books folder
    // cannot be made beside the program.
    for (const char* program : {"gone", "file"}) {
        SCOPED_TRACE(program);
        // The std::string makes this a comparison of text; two char pointers would be compared by
        // address.
        if (std::string(program) == "file")
            dir.Write("file", "x");
        const imp::TBooksFolders folders{Q(dir.Path() / program / "Books"), Q(dir.Path() / "home/Books"), {}};
        EXPECT_EQ(imp::ImportTargetFolder(folders, false), folders.user);
    }
}

TEST(BooksFolders, StandardFoldersComeFromTheDataLocations) {
    TempDir dir;
    // The variables are set before the folders are asked for. XDG_DATA_HOME holds one folder,
    // while XDG_DATA_DIRS is a list parted by colons whose order is the search order.
    qputenv("XDG_DATA_HOME", QFile::encodeName(Q(dir.Path() / "home")));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(Q(dir.Path() / "local") + u':' + Q(dir.Path() / "usr")));
    // QCoreApplication keeps references to argc and argv, so both must outlive it; being declared
    // earlier, they are destroyed later.
    int argc = 1;
    char name[] = "import_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    // These two names become the last two folders before Books in the paths expected below, so
    // they must be set before StandardBooksFolders runs.
    QCoreApplication::setOrganizationName(QString::fromLatin1(lumeria::kOrganizationName));
    QCoreApplication::setApplicationName(QString::fromLatin1(lumeria::kApplicationName));

    const imp::TBooksFolders folders = imp::StandardBooksFolders();
    // canonicalPath resolves symbolic links, so the expected folder is beside the real program
    // file and not beside a link to it.
    EXPECT_EQ(folders.beside, QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath() + "/Books");
    EXPECT_EQ(folders.user, Q(dir.Path() / "home/Orlentis/Lumeria/Books"));
    EXPECT_EQ(folders.system, QStringList({Q(dir.Path() / "local/Orlentis/Lumeria/Books"),
                                           Q(dir.Path() / "usr/Orlentis/Lumeria/Books")}));
    // The environment belongs to the whole process; left set, it would point later tests at this
    // test's temporary folder.
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_DATA_DIRS");
}

TEST(BooksFolders, SystemProgramFolders) {
    TempDir dir;
    // A trailing slash makes no difference, but the folder itself has to match: below, the parent
    // /usr and the subfolder /usr/bin/x are both refused.
    for (const char* folder : {"/usr/bin", "/usr/bin/", "/usr/local/bin", "/bin"})
        EXPECT_TRUE(imp::IsSystemProgramFolder(QString::fromLatin1(folder))) << folder;
    for (const QString& folder : {Q(dir.Path()), QStringLiteral("/usr"), QStringLiteral("/usr/bin/x")})
        EXPECT_FALSE(imp::IsSystemProgramFolder(folder)) << folder.toStdString();
}

TEST(InputNameFilters, FirstTakesEveryFormatAndLastTakesAll) {
    const QStringList filters = imp::InputNameFilters();
    ASSERT_GE(filters.size(), 3);
    EXPECT_EQ(filters.last(), QStringLiteral("Все файлы (*)"));
    // The loop leaves out the first and last filters, which are the combined one and the one for
    // all files; with five filters it visits 1 to 3.
    for (qsizetype i = 1; i + 1 < filters.size(); ++i) {
        SCOPED_TRACE(filters[i].toStdString());
        // The patterns stand in the last pair of brackets, so a label may contain brackets of its
        // own. From "Name (*.a *.b)" the code below cuts "*.a *.b" and splits it in two.
        const qsizetype open = filters[i].lastIndexOf(u'(');
        ASSERT_GT(open, 0);
        for (const QString& pattern : filters[i].mid(open + 1).chopped(1).split(u' '))
            EXPECT_TRUE(filters.first().contains(pattern)) << pattern.toStdString();
    }
    // The loop above only compares the filters with each other, so a format absent from all of
    // them would pass it; this fixed list catches that.
    for (const char* pattern : {"*.xml", "*.txt", "*.usfm", "*.zip", "*.osis"})
        EXPECT_TRUE(filters.first().contains(QString::fromLatin1(pattern))) << pattern;
}

} // namespace
