// Putting the book files in place: all or nothing, whichever file system
// call fails, and what an import that stopped half-way leaves is mended by
// the next one.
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

imp::TImportedBible SmallBible(const std::string& verse) {
    imp::TImportedBible bible;
    for (int n = 1; n <= lumeria::kBookCount; ++n) {
        auto& book = bible.books[static_cast<std::size_t>(n - 1)];
        book.number = n;
        book.chapters = {{verse + " " + std::to_string(n)}};
    }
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

// A second import into the same folder while one is running stops at once
// and touches nothing.
TEST_F(BookWriter, OneImportAtATimeIntoAFolder) {
    MakeOldSet();
    const int running = ::open(Books().parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(running, 0);
    ASSERT_EQ(::flock(running, LOCK_EX), 0);
    FailingOps ops;
    const std::string error = Write(ops);
    EXPECT_NE(error.find("another import is writing into this folder"), std::string::npos) << error;
    EXPECT_EQ(Diff(Content(Books()), Expected(false)), "");
    EXPECT_EQ(ops.calls[FailingOps::kCreate] + ops.calls[FailingOps::kMakeFolder], 0);
    ::close(running);
    EXPECT_EQ(Write(ops), "");
    EXPECT_EQ(Diff(Content(Books()), Expected(true)), "");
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
             dir.Write("lib/.Books.old/Book1.boo", "old");
         },
         true},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        MakeOldSet();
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
