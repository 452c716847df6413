// Putting the book files in place: all or nothing, whichever file system
// call fails, and what an import that stopped half-way leaves is mended by
// the next one.
#include "core/cp1251.h"
#include "core/text_layer_file.h"
#include "import/file_ops.h"
#include "import/importer.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace imp = lumeria::import;
namespace fs = std::filesystem;
using lumeria::test::ReadBytes;
using lumeria::test::TempDir;

namespace {

// The system's calls, one kind of which fails at its n-th use.
class FailingOps : public imp::TFileOps {
public:
    enum Kind {
        kCreate,
        kWrite,
        kSync,
        kClose,
        kOpenFolder,
        kMakeFolder,
        kRename,
        kExchange,
        kLink,
        kSymlink,
        kRemove,
        kKinds
    };

    Kind failKind = kKinds;
    int failAt = 0;             // the use of failKind that fails, from 1
    bool noExchange = false;    // the system has no exchange call
    std::size_t writeLimit = 0; // writes take at most this many bytes; 0: no limit
    int calls[kKinds] = {};

    int Create(const std::string& path) override {
        return Fails(kCreate) ? -EIO : imp::TFileOps::Create(path);
    }
    long Write(int fd, const char* data, std::size_t size) override {
        if (diskFull)
            return -ENOSPC;
        if (Fails(kWrite)) {
            // A short write, then the disk is full.
            diskFull = true;
            return imp::TFileOps::Write(fd, data, size / 2);
        }
        if (writeLimit != 0 && size > writeLimit)
            size = writeLimit;
        return imp::TFileOps::Write(fd, data, size);
    }
    // Data reaching the disk is not what these tests look at; leaving the
    // real sync out keeps them fast.
    int Sync(int) override { return Fails(kSync) ? EIO : 0; }
    int Close(int fd) override {
        if (Fails(kClose)) {
            imp::TFileOps::Close(fd);
            return EIO;
        }
        return imp::TFileOps::Close(fd);
    }
    int OpenFolder(const std::string& path) override {
        return Fails(kOpenFolder) ? -EACCES : imp::TFileOps::OpenFolder(path);
    }
    int MakeFolder(const std::string& path) override {
        return Fails(kMakeFolder) ? EROFS : imp::TFileOps::MakeFolder(path);
    }
    int Rename(const std::string& from, const std::string& to) override {
        return Fails(kRename) ? EIO : imp::TFileOps::Rename(from, to);
    }
    int Exchange(const std::string& a, const std::string& b) override {
        if (noExchange)
            return EINVAL;
        return Fails(kExchange) ? EIO : imp::TFileOps::Exchange(a, b);
    }
    int Link(const std::string& from, const std::string& to) override {
        return Fails(kLink) ? EIO : imp::TFileOps::Link(from, to);
    }
    int Symlink(const std::string& target, const std::string& path) override {
        return Fails(kSymlink) ? EIO : imp::TFileOps::Symlink(target, path);
    }
    int Remove(const std::string& path) override {
        return Fails(kRemove) ? EBUSY : imp::TFileOps::Remove(path);
    }

private:
    bool Fails(Kind kind) {
        ++calls[kind];
        return kind == failKind && calls[kind] == failAt;
    }
    bool diskFull = false;
};

const char* const kKindNames[] = {"create", "write",    "sync", "close",   "open folder", "make folder",
                                  "rename", "exchange", "link", "symlink", "remove"};

// Everything under a folder: a file as its bytes, a link as "-> target", a
// folder as "/".
std::map<std::string, std::string> Content(const fs::path& folder) {
    std::map<std::string, std::string> content;
    if (!fs::exists(fs::symlink_status(folder)))
        return content;
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = it->path().lexically_relative(folder).string();
        const auto status = it->symlink_status();
        if (fs::is_symlink(status))
            content[name] = "-> " + fs::read_symlink(it->path()).string();
        else if (fs::is_directory(status))
            content[name] = "/";
        else
            content[name] = ReadBytes(it->path());
    }
    return content;
}

ino_t Inode(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The names whose content differs between two folder contents, for a short
// failure message; empty when they are the same.
std::string Diff(const std::map<std::string, std::string>& got,
                 const std::map<std::string, std::string>& want) {
    std::string out;
    for (const auto& [name, bytes] : got) {
        const auto it = want.find(name);
        if (it == want.end())
            out += " +" + name;
        else if (it->second != bytes)
            out += " ~" + name + "=" + bytes.substr(0, 40);
    }
    for (const auto& [name, bytes] : want) {
        if (got.count(name) == 0)
            out += " -" + name;
    }
    return out;
}

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A layer of one mark on the first `length` bytes of verse 1.
lumeria::TBookLayer OneMarkLayer(std::uint32_t length) {
    lumeria::TLayerMark mark;
    mark.kind = lumeria::ELayerKind::Strong;
    mark.end = length;
    mark.text = "G26";
    return {{mark}};
}

// Books of one verse each; the Psalter has a layer.
imp::TImportedBible SmallBible(const std::string& verse) {
    imp::TImportedBible bible;
    for (int n = 1; n <= lumeria::kBookCount; ++n) {
        auto& book = bible.books[static_cast<std::size_t>(n - 1)];
        book.number = n;
        book.chapters = {{verse + " " + std::to_string(n)}};
    }
    bible.books[18].layer = OneMarkLayer(3);
    return bible;
}

class BookWriter : public ::testing::Test {
protected:
    fs::path Books() const { return dir.Path() / "lib" / "Books"; }

    // An old set of books with other things beside them.
    void MakeOldSet() const {
        fs::remove_all(dir.Path() / "lib");
        for (int n = 1; n <= lumeria::kBookCount; ++n)
            dir.Write("lib/Books/Book" + std::to_string(n) + ".boo", "old\r\n\r\nverse\r\nold\r\n");
        // Layers of the old text: the new one has none for Genesis.
        dir.Write("lib/Books/Book1.layer", "old layer 1");
        dir.Write("lib/Books/Book19.layer", "old layer 19");
        dir.Write("lib/Books/notes.txt", "my notes");
        dir.Write("lib/Books/extra/font.ttf", "font");
        fs::create_symlink("notes.txt", Books() / "link.txt");
    }

    // The old set as MakeOldSet() leaves it, or the new one with the same
    // other files.
    std::map<std::string, std::string> Expected(bool newSet) const {
        std::map<std::string, std::string> content = {{"notes.txt", "my notes"},
                                                      {"extra", "/"},
                                                      {"extra/font.ttf", "font"},
                                                      {"link.txt", "-> notes.txt"}};
        if (newSet) {
            content["Book19.layer"] = lumeria::LayerFileText(OneMarkLayer(3));
        } else {
            content["Book1.layer"] = "old layer 1";
            content["Book19.layer"] = "old layer 19";
        }
        for (int n = 1; n <= lumeria::kBookCount; ++n) {
            const std::string name = lumeria::GetBookName(n);
            content["Book" + std::to_string(n) + ".boo"] =
                newSet ? name + "\r\n\r\nnew " + std::to_string(n) + "\r\n" + name + "\r\n"
                       : "old\r\n\r\nverse\r\nold\r\n";
        }
        return content;
    }

    // The error of one WriteBooks run; empty when it succeeded.
    std::string Write(imp::TFileOps& ops) {
        warnings.clear();
        imp::TImportLog log;
        log.warning = [this](const QString& text) { warnings.push_back(text.toStdString()); };
        try {
            imp::WriteBooks(bible, QString::fromStdString(Books().string()), log, ops);
            return {};
        } catch (const imp::EImportError& e) {
            return e.what();
        }
    }

    const imp::TImportedBible bible = SmallBible("new");
    std::vector<std::string> warnings;
    TempDir dir;
};

TEST_F(BookWriter, EachFailingCallLeavesTheWholeOldOrTheWholeNewSet) {
    const auto oldSet = Expected(false);
    const auto newSet = Expected(true);
    for (bool noExchange : {false, true}) {
        // How often each call is made when nothing fails; each is then made
        // to fail at its first, second, middle, last but one and last use.
        MakeOldSet();
        FailingOps counting;
        counting.noExchange = noExchange;
        ASSERT_EQ(Write(counting), "");
        for (int kind = 0; kind < FailingOps::kKinds; ++kind) {
            const int count = counting.calls[kind];
            // With the exchange no rename is needed; without it, two.
            if (kind != (noExchange ? FailingOps::kExchange : FailingOps::kRename)) {
                EXPECT_GT(count, 0) << kKindNames[kind] << ": the import makes this call";
            }
            std::set<int> uses;
            for (int at : {1, 2, count / 2, count - 1, count}) {
                if (at >= 1 && at <= count)
                    uses.insert(at);
            }
            for (int at : uses) {
                SCOPED_TRACE(std::string(kKindNames[kind]) + " call " + std::to_string(at) + " of " +
                             std::to_string(count) + (noExchange ? ", no exchange call" : ""));
                MakeOldSet();
                FailingOps ops;
                ops.noExchange = noExchange;
                ops.failKind = static_cast<FailingOps::Kind>(kind);
                ops.failAt = at;
                const std::string error = Write(ops);
                const auto content = Content(Books());
                if (error.empty()) {
                    // Only the removal of the old set, after the swap, may
                    // fail without failing the import.
                    EXPECT_EQ(Diff(content, newSet), "");
                    ASSERT_EQ(warnings.size(), 1u);
                    EXPECT_NE(warnings[0].find("the new books are in place"), std::string::npos)
                        << warnings[0];
                } else {
                    EXPECT_TRUE(content == oldSet || content == newSet)
                        << error << ": old set" << Diff(content, oldSet) << ", new set"
                        << Diff(content, newSet);
                    const std::string reason = kind == FailingOps::kWrite
                                                   ? "the disk is full (No space left on device)"
                                               : kind == FailingOps::kOpenFolder ? std::strerror(EACCES)
                                               : kind == FailingOps::kMakeFolder ? std::strerror(EROFS)
                                               : kind == FailingOps::kRemove     ? std::strerror(EBUSY)
                                                                                 : std::strerror(EIO);
                    EXPECT_NE(error.find(reason), std::string::npos) << error;
                }
                // The next import starts from whatever was left and succeeds.
                FailingOps next;
                EXPECT_EQ(Write(next), "");
                EXPECT_EQ(Diff(Content(Books()), newSet), "");
                EXPECT_EQ(Names(Books().parent_path()), std::vector<std::string>{"Books"});
            }
        }
    }
}

TEST_F(BookWriter, ShortWritesAreCompletedAndAMissingFolderIsCreated) {
    FailingOps ops;
    ops.writeLimit = 5;
    EXPECT_EQ(Write(ops), "");
    auto expected = Expected(true);
    for (const char* other : {"notes.txt", "extra", "extra/font.ttf", "link.txt"})
        expected.erase(other);
    EXPECT_EQ(Diff(Content(Books()), expected), "");
    EXPECT_EQ(Names(Books().parent_path()), std::vector<std::string>{"Books"});
}

TEST_F(BookWriter, OtherFilesAreCarriedOverAndBookNamedFoldersStopTheImport) {
    MakeOldSet();
    const ino_t notes = Inode(Books() / "notes.txt");
    imp::TFileOps system;
    ASSERT_EQ(Write(system), "");
    EXPECT_EQ(Diff(Content(Books()), Expected(true)), "");
    EXPECT_EQ(Inode(Books() / "notes.txt"), notes) << "the same file, not a copy";

    // Whatever stands under a book's name must be a file or a link.
    MakeOldSet();
    fs::remove(Books() / "Book30.boo");
    fs::create_directories(Books() / "Book30.boo" / "inside");
    const auto before = Content(Books());
    const std::string error = Write(system);
    EXPECT_NE(error.find("Book30.boo: not a book file"), std::string::npos) << error;
    EXPECT_EQ(Diff(Content(Books()), before), "");
    EXPECT_EQ(Names(Books().parent_path()), std::vector<std::string>{"Books"});

    // A file in place of the folder is refused.
    fs::remove_all(dir.Path() / "lib");
    dir.Write("lib/Books", "a file");
    EXPECT_NE(Write(system).find("Books: not a folder"), std::string::npos);
    EXPECT_EQ(ReadBytes(Books()), "a file");
}

// A text that turns to UTF-8 after books written in Windows-1251: their
// layers' offsets follow the verses into UTF-8, and so do those of the
// Windows-1251 books after.
TEST_F(BookWriter, LayersFollowTheirBooksIntoUtf8) {
    imp::TImportedBible text = SmallBible(lumeria::Cp1251("слово —"));
    for (std::size_t i : {0u, 2u})
        text.books[i].layer = OneMarkLayer(static_cast<std::uint32_t>(lumeria::Cp1251("слово —").size()));
    text.books[1].encoding = lumeria::ETextEncoding::Utf8;
    text.books[1].chapters = {{"\xE1\xBC\x80\xCE\xB3\xCE\xAC\xCF\x80\xCE\xB7"}};
    text.books[1].layer = OneMarkLayer(5);
    imp::TFileOps system;
    imp::WriteBooks(text, QString::fromStdString(Books().string()), {}, system);
    for (int n : {1, 2, 3, 19}) {
        SCOPED_TRACE(n);
        const std::string book = ReadBytes(Books() / ("Book" + std::to_string(n) + ".boo"));
        const lumeria::TBookLayer layer =
            lumeria::ReadBookLayer((Books() / ("Book" + std::to_string(n) + ".layer")).string());
        ASSERT_EQ(layer.size(), 1u);
        ASSERT_EQ(layer[0].size(), 1u);
        const std::size_t verse = book.find("\r\n\r\n") + 4;
        EXPECT_EQ(book.substr(verse, layer[0][0].end), n == 2    ? "\xE1\xBC\x80\xCE\xB3"
                                                       : n == 19 ? "сло"
                                                                 : "слово —");
    }
}

// A second import into the same folder while one is running stops at once
// and touches nothing; an import into another folder of the same parent
// goes on.
TEST_F(BookWriter, OneImportAtATimeIntoAFolder) {
    MakeOldSet();
    // What a running import holds: the lock on the mark beside its folder.
    auto hold = [](const fs::path& mark) {
        const int fd = ::open(mark.c_str(), O_RDWR | O_CREAT, 0644);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::flock(fd, LOCK_EX), 0);
        return fd;
    };
    const int running = hold(Books().parent_path() / ".Books.import");
    FailingOps ops;
    const std::string error = Write(ops);
    EXPECT_NE(error.find("another import is writing into this folder"), std::string::npos) << error;
    EXPECT_EQ(Diff(Content(Books()), Expected(false)), "");
    EXPECT_EQ(ops.calls[FailingOps::kCreate] + ops.calls[FailingOps::kMakeFolder], 0);

    const fs::path other = Books().parent_path() / "Other";
    imp::TImportLog log;
    EXPECT_NO_THROW(imp::WriteBooks(bible, QString::fromStdString(other.string()), log));
    EXPECT_EQ(ReadBytes(other / "Book1.boo"), Expected(true)["Book1.boo"]);
    ::close(running);
    fs::remove(Books().parent_path() / ".Books.import");

    // Another folder's import running does not stop this one.
    const int otherRunning = hold(Books().parent_path() / ".Other.import");
    EXPECT_EQ(Write(ops), "");
    EXPECT_EQ(Diff(Content(Books()), Expected(true)), "");
    ::close(otherRunning);
}

// Once the new set has taken the folder's name, a failure to save the
// parent folder's entries is a warning: the import has succeeded.
TEST_F(BookWriter, AFailedSyncAfterTheSwapIsAWarning) {
    // Fails the first sync of the parent folder once the new set is in place.
    class AfterSwapOps : public FailingOps {
    public:
        explicit AfterSwapOps(std::string parent) : FParent(std::move(parent)) {}
        int Exchange(const std::string& a, const std::string& b) override {
            const int error = FailingOps::Exchange(a, b);
            FSwapped = FSwapped || error == 0;
            return error;
        }
        int Rename(const std::string& from, const std::string& to) override {
            const int error = FailingOps::Rename(from, to);
            FSwapped = FSwapped || (error == 0 && from.find(".Books.new") != std::string::npos);
            return error;
        }
        int OpenFolder(const std::string& path) override {
            if (FSwapped && !FFailed && path == FParent) {
                FFailed = true;
                return -EIO;
            }
            return FailingOps::OpenFolder(path);
        }
        bool FFailed = false;

    private:
        std::string FParent;
        bool FSwapped = false;
    };
    for (bool noExchange : {false, true}) {
        SCOPED_TRACE(noExchange ? "two renames" : "exchange");
        MakeOldSet();
        AfterSwapOps ops(Books().parent_path().string());
        ops.noExchange = noExchange;
        EXPECT_EQ(Write(ops), "");
        EXPECT_TRUE(ops.FFailed);
        EXPECT_EQ(Diff(Content(Books()), Expected(true)), "");
        EXPECT_EQ(Names(Books().parent_path()), std::vector<std::string>{"Books"});
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("the new books are in place"), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find(std::strerror(EIO)), std::string::npos) << warnings[0];
    }
}

// Folders named like the import's own that no import left are not taken:
// one in the way stops the import, the other stays as it is, each with a
// message naming it.
TEST_F(BookWriter, FoldersNoImportMadeAreLeftAlone) {
    const fs::path lib = dir.Path() / "lib";
    MakeOldSet();
    dir.Write("lib/.Books.new/mine.txt", "user's");
    FailingOps ops;
    std::string error = Write(ops);
    EXPECT_NE(error.find(".Books.new: this folder was not made by an import"), std::string::npos) << error;
    EXPECT_EQ(ReadBytes(lib / ".Books.new" / "mine.txt"), "user's");
    EXPECT_EQ(Diff(Content(Books()), Expected(false)), "");
    fs::remove_all(lib / ".Books.new");

    // Books missing: a folder ".Books.old" is not taken for the books.
    for (bool noExchange : {false, true}) {
        SCOPED_TRACE(noExchange ? "two renames" : "exchange");
        MakeOldSet();
        dir.Write("lib/.Books.old/mine.txt", "user's");
        FailingOps ops2;
        ops2.noExchange = noExchange;
        error = Write(ops2);
        EXPECT_EQ(ReadBytes(lib / ".Books.old" / "mine.txt"), "user's");
        if (noExchange) {
            // The two renames would need its name.
            EXPECT_NE(error.find(".Books.old: this folder was not made by an import"), std::string::npos)
                << error;
            EXPECT_EQ(Diff(Content(Books()), Expected(false)), "");
        } else {
            EXPECT_EQ(error, "");
            EXPECT_EQ(Diff(Content(Books()), Expected(true)), "");
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_NE(warnings[0].find(".Books.old: this folder was not made by an import and is left"),
                      std::string::npos)
                << warnings[0];
        }
        fs::remove_all(Books());
        EXPECT_EQ(imp::InterruptedImportBooks(QString::fromStdString(Books().string())), QString());
        EXPECT_FALSE(fs::exists(Books()));
        fs::remove_all(lib);
    }
}

// Where the books cannot be written, the import says so before it changes
// anything: a read-only folder, an empty path.
TEST_F(BookWriter, AFolderThatCannotTakeTheBooksIsRefusedAtOnce) {
    MakeOldSet();
    fs::permissions(Books(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    FailingOps ops;
    const std::string error = Write(ops);
    fs::permissions(Books(), fs::perms::owner_write, fs::perm_options::add);
    EXPECT_NE(error.find("Books: the books folder is read-only"), std::string::npos) << error;
    EXPECT_EQ(Diff(Content(Books()), Expected(false)), "");
    EXPECT_EQ(Names(Books().parent_path()), std::vector<std::string>{"Books"});
    EXPECT_EQ(ops.calls[FailingOps::kMakeFolder] + ops.calls[FailingOps::kCreate], 0);

    try {
        imp::WriteBooks(bible, QString(), {}, ops);
        ADD_FAILURE() << "an empty path was taken";
    } catch (const imp::EImportError& e) {
        EXPECT_STREQ(e.what(), "No books folder given (the path is empty)");
    }
}

// Without an exchange call, an import killed between its two renames leaves
// the old set under another name: the reader finds it there, and puts it
// back where it can; when both the second rename and its undoing fail, the
// message says where the books are.
TEST_F(BookWriter, BooksLeftBetweenTheRenamesAreFound) {
    const fs::path lib = dir.Path() / "lib";
    const QString books = QString::fromStdString(Books().string());
    MakeOldSet();
    EXPECT_EQ(imp::InterruptedImportBooks(books), QString()) << "nothing to mend";

    FailingOps ops;
    ops.noExchange = true;
    ops.failKind = FailingOps::kRename;
    ops.failAt = 2; // the new set into place; its undoing (the third) works
    EXPECT_NE(Write(ops), "");
    EXPECT_EQ(Diff(Content(Books()), Expected(false)), "");
    EXPECT_EQ(Names(lib), std::vector<std::string>{"Books"});

    // The second rename and its undoing fail.
    class DoubleFailure : public FailingOps {
    public:
        int Rename(const std::string& from, const std::string& to) override {
            return ++renames >= 2 ? EIO : FailingOps::Rename(from, to);
        }
        int renames = 0;
    } twice;
    twice.noExchange = true;
    const std::string error = Write(twice);
    EXPECT_NE(error.find("the old books are in " + (lib / ".Books.old").string()), std::string::npos)
        << error;
    EXPECT_FALSE(fs::exists(Books()));
    EXPECT_TRUE(fs::exists(lib / ".Books.import"));

    // The reader's start puts them back.
    EXPECT_EQ(imp::InterruptedImportBooks(books), books);
    EXPECT_EQ(Diff(Content(Books()), Expected(false)), "");

    // Where they cannot be put back (an import holds the folder), the
    // reader reads them where they are.
    fs::rename(Books(), lib / ".Books.old");
    const int running = ::open((lib / ".Books.import").c_str(), O_RDWR);
    ASSERT_GE(running, 0);
    ASSERT_EQ(::flock(running, LOCK_EX), 0);
    EXPECT_EQ(imp::InterruptedImportBooks(books), QString::fromStdString((lib / ".Books.old").string()));
    ::close(running);

    // The next import mends and goes on.
    FailingOps next;
    EXPECT_EQ(Write(next), "");
    EXPECT_EQ(Diff(Content(Books()), Expected(true)), "");
    EXPECT_EQ(Names(lib), std::vector<std::string>{"Books"});
}

// What a killed import leaves is mended at the start of the next one, before
// anything else can fail: a later failure then shows what was mended.
TEST_F(BookWriter, AnImportKilledHalfWayIsMendedByTheNext) {
    const fs::path newFolder = dir.Path() / "lib" / ".Books.new";
    const fs::path oldFolder = dir.Path() / "lib" / ".Books.old";
    struct Case {
        const char* name;
        std::function<void()> leave; // makes what the killed import left
        bool newSetInPlace;          // which set the folder must hold
    };
    const std::vector<Case> cases = {
        {"killed while building the new set", [&] { fs::create_directories(newFolder / "half"); }, false},
        {"killed after the old set was moved aside",
         [&] {
             fs::create_directories(newFolder);
             fs::rename(Books(), oldFolder);
         },
         false},
        {"killed before the old set was removed",
         [&] {
             imp::TFileOps system;
             ASSERT_EQ(Write(system), "");
             dir.Write("lib/.Books.import", "");
             dir.Write("lib/.Books.old/Book1.boo", "old");
         },
         true},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        MakeOldSet();
        dir.Write("lib/.Books.import", "");
        tc.leave();
        FailingOps ops;
        ops.failKind = FailingOps::kCreate;
        ops.failAt = 1;
        EXPECT_NE(Write(ops), "");
        EXPECT_EQ(Diff(Content(Books()), Expected(tc.newSetInPlace)), "");
        EXPECT_EQ(Names(Books().parent_path()), std::vector<std::string>{"Books"});
    }
}

} // namespace
