// The marks database on a private folder: its schema and migrations, the
// changes and what they keep, two connections at once, a damaged file, a
// folder that cannot be written, a full disk, and a process killed right
// after a change.
#include "marks/marks_store.h"
#include "temp_dir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lumeria::marks {
namespace {

using test::ReadBytes;
using test::TempDir;
namespace fs = std::filesystem;

// Leaves the numbering at TPlace's default, which the InChapter test finds under kSynodal. A test
// that needs another numbering sets Versification itself. Verse numbers of 0 stand for a place
// with no verse chosen, as the history tests use them.
TPlace Place(int book, int chapter, int first, int last) {
    TPlace p;
    p.Book = book;
    p.Chapter = chapter;
    p.FirstVerse = first;
    p.LastVerse = last;
    return p;
}

std::string Pragma(sqlite3* db, const std::string& name) {
    sqlite3_stmt* stmt = nullptr;
    std::string value;
    if (sqlite3_prepare_v2(db, ("PRAGMA " + name).c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    // The text belongs to the statement and goes with it, so it is copied into `value` before this
    // call. Finalizing a null statement, left by a failed prepare, does nothing.
    sqlite3_finalize(stmt);
    return value;
}

// ASSERT_EQ returns from the function it stands in, so this one has to return void. On a failure
// only Exec is left: the test is marked failed, but its caller goes on with the next line.
void Exec(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
}

// The files of a folder whose names start with `prefix`.
std::vector<fs::path> FilesStartingWith(const fs::path& folder, const std::string& prefix) {
    std::vector<fs::path> out;
    // A search from the right limited to position 0 can match only at the very start of the name.
    // The folder is walked in no particular order, so callers check the count before they use an
    // element.
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().rfind(prefix, 0) == 0)
            out.push_back(e.path());
    return out;
}

TEST(MarksSchema, NewDatabaseIsCurrentWithDurableSettings) {
    TempDir dir;
    const std::string path = (dir.Path() / "deep" / "marks.sqlite").string();
    TMarksStore store(path);
    EXPECT_TRUE(fs::exists(path)) << "the folder is made when missing";
    EXPECT_EQ(SchemaVersion(store.Handle()), kSchemaVersion);
    EXPECT_EQ(Pragma(store.Handle(), "journal_mode"), "wal");
    EXPECT_EQ(Pragma(store.Handle(), "synchronous"), "2") << "FULL";
    // SQLite keeps this setting per connection, not in the file, so the store has to turn it on at
    // each open.
    EXPECT_EQ(Pragma(store.Handle(), "foreign_keys"), "1");
    // With a timeout of 0 a connection that meets another's lock fails at once instead of waiting.
    // Two stores writing to one file need the wait.
    EXPECT_GT(std::stoi(Pragma(store.Handle(), "busy_timeout")), 0);
    EXPECT_FALSE(store.IsReadOnly());
    EXPECT_TRUE(store.Recovery().empty());
}

// Every earlier version, with what it could hold, opens as the current one
// and keeps its bookmarks.
TEST(MarksSchema, MigratesFromEveryEarlierVersion) {
    // The bound is kSchemaVersion itself, so a new schema version adds its predecessor to the loop
    // without a change here. Only version 1 is given rows below; a file of another version is
    // expected to open empty.
    for (int version = 0; version < kSchemaVersion; ++version) {
        SCOPED_TRACE("from version " + std::to_string(version));
        TempDir dir;
        const std::string path = (dir.Path() / "marks.sqlite").string();
        {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
            // The second argument stops the migration at that version, which gives a file as an
            // earlier program would have left it. The next line checks this, since otherwise the
            // test would open a current file and prove nothing.
            MigrateSchema(db, version);
            ASSERT_EQ(SchemaVersion(db), version);
            if (version == 1) {
                // The row names neither a numbering nor a time of modification. The migration has
                // to supply both: the checks below expect kSynodal, and Modified equal to Created,
                // 1000.
                Exec(db, "INSERT INTO bookmark(book, chapter, first_verse, last_verse, note, created) "
                         "VALUES (19, 118, 105, 106, 'Светильник', 1000)");
                Exec(db, "INSERT INTO label(name) VALUES ('Молитва'), ('Изучение')");
                // The pairs join bookmark 1 to both labels by their numbers in order of insertion.
                // They are read back sorted by name, so the second label comes first.
                Exec(db, "INSERT INTO bookmark_label VALUES (1, 1), (1, 2)");
            }
            sqlite3_close(db);
        }
        TMarksStore store(path);
        EXPECT_EQ(SchemaVersion(store.Handle()), kSchemaVersion);
        const std::vector<TBookmark> list = store.List();
        if (version == 1) {
            ASSERT_EQ(list.size(), 1u);
            EXPECT_EQ(list[0].Place, Place(19, 118, 105, 106));
            EXPECT_EQ(list[0].Place.Versification, kSynodal);
            EXPECT_EQ(list[0].Note, "Светильник");
            EXPECT_EQ(list[0].Labels, (std::vector<std::string>{"Изучение", "Молитва"}));
            EXPECT_EQ(list[0].Created, 1000);
            EXPECT_EQ(list[0].Modified, 1000);
        } else {
            EXPECT_TRUE(list.empty());
        }
        // The new parts work on the migrated file.
        store.SaveHistory({{{Place(1, 1, 0, 0), 1}}, {}});
        EXPECT_EQ(store.LoadHistory().Back.size(), 1u);
        // In the file from version 1 this label is already there, so the add has to cope with an
        // existing name as well as a new one. The list then holds 2 bookmarks there and 1
        // elsewhere.
        store.Add(Place(1, 1, 1, 1), "", {"Молитва"});
        EXPECT_EQ(store.List().size(), version == 1 ? 2u : 1u);
    }
}

// A file of a later version, or with a version no version of the program
// wrote, is refused before anything is written to it: a file in the
// rollback-journal mode stays in that mode, byte for byte.
TEST(MarksSchema, ForeignVersionIsRefusedAndLeftAlone) {
    struct Case {
        const char* name;
        int version;
        bool wal;
        const char* message;
    };
    for (const Case& c : {Case{"later, WAL", kSchemaVersion + 1, true, "более новой версией"},
                          Case{"later, rollback journal", kSchemaVersion + 1, false, "более новой версией"},
                          Case{"below zero", -1, false, "версия схемы -1"}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = (dir.Path() / "marks.sqlite").string();
        {
            // The store makes a real, current file, and only the version number is altered
            // afterwards. The inner block closes it, so the log is folded into the main file
            // before the bytes are read for comparison.
            TMarksStore store(path);
            store.Add(Place(1, 1, 1, 1), "x", {});
            if (!c.wal)
                Exec(store.Handle(), "PRAGMA journal_mode = DELETE");
            Exec(store.Handle(), "PRAGMA user_version = " + std::to_string(c.version));
        }
        const std::string before = ReadBytes(path);
        try {
            TMarksStore store(path);
            // Unlike FAIL, this does not return from the test, so the file is still compared with
            // its earlier bytes when the store opened it wrongly.
            ADD_FAILURE() << "opened";
        } catch (const EMarksError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("оставлен без изменений"), std::string::npos) << e.what();
        }
        // Compared as a bool so that a failure does not print the whole binary file.
        EXPECT_TRUE(ReadBytes(path) == before) << "the file is changed";
        // A version that is not known is no damage: the file must not be moved aside as a damaged
        // one would be.
        EXPECT_TRUE(FilesStartingWith(dir.Path(), "marks.sqlite.damaged").empty());
    }
}

TEST(MarksStore, AddUpdateRemoveKeepLabelsInStep) {
    TempDir dir;
    TMarksStore store((dir.Path() / "marks.sqlite").string());
    // Four labels go in and two come out: the spaces around the first are trimmed, which makes the
    // third a duplicate, and the empty one is dropped.
    const TBookmark a =
        store.Add(Place(43, 3, 16, 16), "Так возлюбил", {" Молитва ", "Изучение", "Молитва", ""});
    const TBookmark b = store.Add(Place(1, 1, 1, 3), "", {"Изучение"});
    EXPECT_EQ(a.Labels, (std::vector<std::string>{"Изучение", "Молитва"}));
    EXPECT_GT(a.Created, 0);
    EXPECT_EQ(store.Labels(), (std::vector<std::string>{"Изучение", "Молитва"}));

    std::vector<TBookmark> list = store.List();
    ASSERT_EQ(list.size(), 2u);
    // `b` was added second but is in book 1, before book 43, so the list does not follow the order
    // of adding.
    EXPECT_EQ(list[0].Id, b.Id) << "Bible order";
    EXPECT_EQ(list[1].Note, "Так возлюбил");

    // The new labels replace the old ones rather than joining them. The label only `a` had is then
    // used by no bookmark and disappears, while the one `b` shares stays until `b` is removed.
    store.Update(a.Id, "Иоанн 3:16\nвторая строка", {"Любовь"});
    list = store.List();
    EXPECT_EQ(list[1].Note, "Иоанн 3:16\nвторая строка");
    EXPECT_EQ(list[1].Labels, (std::vector<std::string>{"Любовь"}));
    EXPECT_EQ(store.Labels(), (std::vector<std::string>{"Изучение", "Любовь"})) << "an unused label goes";

    store.Remove({b.Id});
    EXPECT_EQ(store.List().size(), 1u);
    EXPECT_EQ(store.Labels(), (std::vector<std::string>{"Любовь"}));
    // Changing a bookmark that is gone must be an error, not a change of zero rows that looks like
    // success.
    EXPECT_THROW(store.Update(b.Id, "gone", {}), EMarksError);
    // Book 67 is past the last of the 66 books, and the range on the next line ends before it
    // begins. Both are refused before they can be stored.
    EXPECT_THROW(store.Add(Place(67, 1, 1, 1), "", {}), EMarksError);
    EXPECT_THROW(store.Add(Place(1, 1, 3, 2), "", {}), EMarksError);
}

TEST(MarksStore, InChapterFindsTheChapterOfItsVersification) {
    TempDir dir;
    TMarksStore store((dir.Path() / "marks.sqlite").string());
    store.Add(Place(19, 118, 5, 5), "a", {"x"});
    store.Add(Place(19, 118, 1, 2), "b", {});
    store.Add(Place(19, 117, 1, 1), "c", {});
    TPlace other = Place(19, 118, 7, 7);
    other.Versification = "KJV";
    store.Add(other, "d", {});
    const std::vector<TBookmark> marks = store.InChapter(19, 118, kSynodal);
    // "c" is in another chapter and "d" has the same numbers in another numbering, which leaves
    // two. They come by verse, 1 before 5, though they were added the other way round.
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0].Note, "b");
    EXPECT_EQ(marks[1].Note, "a");
    EXPECT_EQ(marks[1].Labels, std::vector<std::string>{"x"});
    EXPECT_EQ(store.InChapter(19, 118, "KJV").size(), 1u);
}

TEST(MarksStore, MergeAddsWhatIsNotThereOnce) {
    TempDir dir;
    TMarksStore store((dir.Path() / "marks.sqlite").string());
    store.Add(Place(1, 1, 1, 1), "note", {"a", "b"});
    TBookmark same;
    same.Place = Place(1, 1, 1, 1);
    same.Note = "note";
    same.Labels = {"b", "a"};
    TBookmark otherLabels = same;
    otherLabels.Labels = {"a"};
    TBookmark otherNote = same;
    otherNote.Note = "note ";
    TBookmark dated = otherNote;
    dated.Created = 5000;
    // `same` matches the stored bookmark, as the order of labels does not count. `otherLabels` and
    // `otherNote` are new, the latter by its trailing space alone. The second `otherLabels`
    // matches the one just merged, and `dated` differs from `otherNote` only in Created, which
    // does not count either. So 2 are added.
    EXPECT_EQ(store.Merge({same, otherLabels, otherNote, otherLabels, dated}), 2);
    EXPECT_EQ(store.List().size(), 3u);
    // Merging the same list again adds nothing, so importing a file twice is harmless.
    EXPECT_EQ(store.Merge({same, otherLabels, otherNote}), 0);
}

TEST(MarksStore, HistoryKeepsTheLastHundredEachWay) {
    TempDir dir;
    const std::string path = (dir.Path() / "marks.sqlite").string();
    THistory h;
    // The verses run through 1, 2 and 0, so entries with no selection are stored among the others.
    for (int i = 1; i <= 130; ++i)
        h.Back.push_back({Place(1, i, i % 3, i % 3), i});
    h.Forward.push_back({Place(2, 1, 4, 6), 4});
    {
        TMarksStore store(path);
        store.SaveHistory(h);
    }
    TMarksStore store(path);
    const THistory back = store.LoadHistory();
    ASSERT_EQ(back.Back.size(), 100u);
    // Of 130 entries the last 100 are kept, those made with i from 31 to 130. Index 30 holds i =
    // 31, the oldest one left.
    EXPECT_EQ(back.Back.front(), h.Back[30]) << "the oldest go";
    EXPECT_EQ(back.Back.back(), h.Back.back());
    EXPECT_EQ(back.Forward, h.Forward);
}

TEST(MarksConnections, EachSeesTheOthersChanges) {
    TempDir dir;
    const std::string path = (dir.Path() / "marks.sqlite").string();
    TMarksStore one(path), two(path);
    // The count is only compared for being different. It is read before the other connection
    // writes, so that the change falls between the two readings.
    const std::int64_t seen = two.ChangeCount();
    const TBookmark a = one.Add(Place(1, 1, 1, 1), "one", {});
    EXPECT_NE(two.ChangeCount(), seen);
    ASSERT_EQ(two.List().size(), 1u);
    two.Update(a.Id, "edited by two", {"L"});
    EXPECT_EQ(one.List()[0].Note, "edited by two");
    const TBookmark b = two.Add(Place(2, 1, 1, 1), "two", {});
    one.Remove({b.Id});
    EXPECT_EQ(two.List().size(), 1u);
    // `one` removed this bookmark, and an edit through the other connection must fail rather than
    // bring it back or pass unnoticed.
    EXPECT_THROW(two.Update(b.Id, "x", {}), EMarksError);
}

TEST(MarksConnections, WritingAtOnceLosesNothing) {
    TempDir dir;
    const std::string path = (dir.Path() / "marks.sqlite").string();
    // Each thread has a store of its own, so what is tried is two connections competing for the
    // file, not two threads sharing one connection.
    TMarksStore first(path), second(path);
    constexpr int kEach = 150;
    const auto writer = [](TMarksStore* store, int book) {
        for (int i = 1; i <= kEach; ++i) {
            const TBookmark b =
                store->Add(Place(book, 1, i, i), "n" + std::to_string(i), {"L" + std::to_string(i % 5)});
            // Both conditions hold when i is a multiple of 30: such a bookmark is edited and then
            // removed, so it must be left out of the count of edited ones.
            if (i % 3 == 0)
                store->Update(b.Id, "edited", {});
            if (i % 10 == 0)
                store->Remove({b.Id});
        }
    };
    std::thread t1(writer, &first, 1), t2(writer, &second, 2);
    t1.join();
    t2.join();
    const std::vector<TBookmark> list = TMarksStore(path).List();
    // Each writer adds 150 and removes every tenth, 15, which leaves 135 and makes 270 for both.
    EXPECT_EQ(list.size(), 2u * (kEach - kEach / 10));
    int edited = 0;
    for (const TBookmark& b : list)
        edited += b.Note == "edited";
    // Each writer edits 150 / 3 = 50, of which 150 / 30 = 5 are removed again: 45 are left, 90 for
    // both.
    EXPECT_EQ(edited, 2 * (kEach / 3 - kEach / 30));
}

// A file that is no database, and a database with a page overwritten.
TEST(MarksDamage, DamagedFileIsKeptAsideAndANewOneStarted) {
    struct Case {
        const char* name;
        bool corruptPage;
    };
    for (const Case& c : {Case{"text file", false}, Case{"overwritten page", true}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = (dir.Path() / "marks.sqlite").string();
        if (c.corruptPage) {
            {
                TMarksStore store(path);
                // 200 notes of 300 bytes come to some 60,000 bytes, enough to fill the pages
                // overwritten below with real content.
                for (int i = 1; i <= 200; ++i)
                    store.Add(Place(1, 1, i, i), std::string(300, 'x'), {"L"});
            }
            // A log left beside the file could supply a good copy of the page about to be
            // overwritten, and the damage would not show.
            ASSERT_FALSE(fs::exists(path + "-wal")) << "checkpointed on close";
            std::string bytes = ReadBytes(path);
            ASSERT_GT(bytes.size(), 4096u * 4);
            // Bytes 8192 to 12287 are the third block of 4096. The start of the file with its
            // SQLite header stays whole, so the damage has to be found in the contents and not by
            // the header.
            for (std::size_t i = 4096 * 2; i < 4096 * 3; ++i)
                bytes[i] = static_cast<char>(i * 7);
            dir.Write("marks.sqlite", bytes);
        } else {
            dir.Write("marks.sqlite", "Это не база данных, а заметки в тексте.\n");
        }
        const std::string before = ReadBytes(path);
        TMarksStore store(path);
        EXPECT_NE(store.Recovery().find("повреждён"), std::string::npos) << store.Recovery();
        const std::vector<fs::path> aside = FilesStartingWith(dir.Path(), "marks.sqlite.damaged-");
        ASSERT_EQ(aside.size(), 1u);
        // The message has to name the file set aside, since that is how the user finds the old
        // contents.
        EXPECT_NE(store.Recovery().find(aside[0].string()), std::string::npos);
        EXPECT_EQ(ReadBytes(aside[0]), before) << "kept unchanged";
        EXPECT_TRUE(store.List().empty());
        store.Add(Place(1, 1, 1, 1), "new", {});
        // A second store opens the new file while the first is still open, which shows that the
        // replacement is an ordinary database under the old name.
        EXPECT_EQ(TMarksStore(path).List().size(), 1u);
    }
}

// Two copies of the program open one damaged file at the same moment. The
// first sets it aside under the lock; the second found it damaged too and
// waits for the lock meanwhile. It must then open the first one's new file,
// not set that aside as well: a bookmark the first reports saved would be in
// a file set aside, under a name nobody opens.
TEST(MarksDamage, TwoCopiesFindingItDamagedSetItAsideOnce) {
    TempDir dir;
    const std::string path = (dir.Path() / "marks.sqlite").string();
    dir.Write("marks.sqlite", "Это не база данных.\n");
    std::promise<void> secondFoundIt;
    std::thread second;
    std::unique_ptr<TMarksStore> secondStore;
    std::string secondError;
    int locksHeld = 0;
    const std::thread::id firstThread = std::this_thread::get_id();
    // The hook is called on the thread that opens the store, so one function serves both copies
    // and tells them apart by thread id. It captures locals of this test by reference and must be
    // taken off before they go.
    SetSetAsideHook([&](TSetAsideStep step) {
        const bool inFirst = std::this_thread::get_id() == firstThread;
        if (step == TSetAsideStep::Found && !inFirst)
            secondFoundIt.set_value();
        // Only the first copy's Locked step goes on from here, and only once: after `second` has
        // been started it is joinable.
        if (step != TSetAsideStep::Locked || !inFirst || second.joinable())
            return;
        // The first copy holds the lock and has checked the file is still
        // the damaged one: another copy that opens now finds it damaged too.
        const int fd = ::open((path + ".lock").c_str(), O_RDWR);
        // An flock lock belongs to one opening of the file, so this separate descriptor competes
        // with the store's even within one process. LOCK_NB makes the attempt fail at once instead
        // of waiting, and that failure shows the lock is held.
        locksHeld = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0 ? 1 : 0;
        if (fd >= 0)
            ::close(fd);
        // The second copy opens the store on its own thread because it will block on the lock the
        // first one holds. An exception leaving the thread would end the process, so its text is
        // kept for the check below.
        second = std::thread([&] {
            try {
                secondStore = std::make_unique<TMarksStore>(path);
            } catch (const std::exception& e) {
                secondError = e.what();
            }
        });
        // Past its check, the second copy may only wait for the lock; a
        // copy that did not would set the file aside during this pause.
        secondFoundIt.get_future().wait_for(std::chrono::seconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    });
    std::unique_ptr<TMarksStore> first;
    try {
        first = std::make_unique<TMarksStore>(path);
    } catch (...) {
        // The hook and the thread both refer to locals of this test, and destroying a thread that
        // is still joinable ends the process. Both are dealt with before the exception goes on.
        SetSetAsideHook({});
        if (second.joinable())
            second.join();
        throw;
    }
    // Saved before the second copy is waited for, when that copy may still be opening the file.
    // This is the bookmark that would be lost if the new file were set aside too.
    const TBookmark saved = first->Add(Place(19, 22, 1, 1), "сохранена первой копией", {});
    second.join();
    SetSetAsideHook({});
    EXPECT_EQ(locksHeld, 1) << "the lock is held while the file is set aside";
    ASSERT_TRUE(secondStore) << secondError;
    EXPECT_FALSE(first->Recovery().empty());
    // The second copy opened a sound new file, so it has nothing to report, although it had found
    // the old one damaged.
    EXPECT_TRUE(secondStore->Recovery().empty()) << secondStore->Recovery();
    EXPECT_EQ(FilesStartingWith(dir.Path(), "marks.sqlite.damaged-").size(), 1u) << "set aside once";
    secondStore->Add(Place(19, 22, 2, 2), "сохранена второй копией", {});
    first->Add(Place(19, 22, 3, 3), "ещё одна", {});
    first.reset();
    secondStore.reset();
    const std::vector<TBookmark> list = TMarksStore(path).List();
    ASSERT_EQ(list.size(), 3u) << "every bookmark reported saved is in the file under the name";
    EXPECT_EQ(list[0].Note, saved.Note);
}

TEST(MarksFailures, FullDiskFailsTheChangeAndKeepsWhatIsStored) {
    TempDir dir;
    TMarksStore store((dir.Path() / "marks.sqlite").string());
    store.Add(Place(1, 1, 1, 1), "kept", {"L"});
    // No page may be added any more: as if the disk were full.
    Exec(store.Handle(), "PRAGMA max_page_count = " + Pragma(store.Handle(), "page_count"));
    try {
        // The note of 20,000 bytes cannot fit in the free room of the existing pages, so the add
        // has to ask for new ones and is refused.
        store.Add(Place(1, 1, 2, 2), std::string(20000, 'n'), {"M"});
        FAIL() << "stored";
    } catch (const EMarksError& e) {
        EXPECT_NE(std::string(e.what()).find("диск заполнен"), std::string::npos) << e.what();
    }
    const std::vector<TBookmark> list = store.List();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Note, "kept");
    // The label "M" must not be left behind: a bookmark and its labels are stored together or not
    // at all.
    EXPECT_EQ(store.Labels(), std::vector<std::string>{"L"});
}

// Runs `body` in a child process; its exit status, or -signal when killed.
template <class F> int InChild(F body) {
    // The child gets a copy of the parent's memory, so a gtest failure recorded there would never
    // reach the parent. Bodies therefore report through their return value, with a number of its
    // own for each step that can fail.
    const pid_t pid = fork();
    if (pid == 0) {
        int code = 99;
        try {
            code = body();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "child: %s\n", e.what());
            code = 98;
        }
        // Leaves without running exit handlers or flushing the stdio buffers copied from the
        // parent. The child also never returns into the test, so it does not destroy the parent's
        // TempDir.
        _exit(code);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // An exit status is 0 to 255, so a negative value can only mean a signal: a child killed by
    // SIGKILL gives -9.
    return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
}

TEST(MarksFailures, ReadOnlyFolderShowsWhatIsStoredAndRefusesChanges) {
    TempDir dir;
    const fs::path folder = dir.Path() / "data";
    const std::string path = (folder / "marks.sqlite").string();
    {
        TMarksStore store(path);
        store.Add(Place(1, 1, 1, 1), "kept", {});
    }
    // The unprivileged child has to pass through this folder to reach the one under test.
    chmod(dir.Path().c_str(), 0755);
    // Without write permission here SQLite cannot create its log or shared-memory file beside the
    // database.
    chmod(folder.c_str(), 0555);
    chmod(path.c_str(), 0444);
    // Root writes anywhere: the store is tried by an unprivileged child.
    const int code = InChild([&] {
        // The group is changed first, because a process that has given up root may no longer
        // change it. Status 10 makes the parent skip the test rather than fail it.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            return 10;
        TMarksStore store(path);
        if (!store.IsReadOnly())
            return 11;
        if (store.List().size() != 1 || store.List()[0].Note != "kept")
            return 12;
        try {
            store.Add(Place(1, 1, 2, 2), "new", {});
            return 13;
        } catch (const EMarksError& e) {
            if (std::string(e.what()).find("только для чтения") == std::string::npos)
                return 14;
        }
        return store.List().size() == 1 ? 0 : 15;
    });
    // Write permission comes back before the skip or the check, so that the folder's contents can
    // be deleted whichever way the test ends.
    chmod(folder.c_str(), 0755);
    if (code == 10)
        GTEST_SKIP() << "no unprivileged user to try the folder as";
    EXPECT_EQ(code, 0);
}

// The full disk: the log's shared-memory file cannot be grown (here the
// kernel refuses to grow any file past 16 KiB, as a full disk refuses to
// give it room; no mount is needed). The stored bookmarks are shown, and a
// change says the disk is full.
TEST(MarksFailures, FullDiskOpensWhatIsStoredForReading) {
    TempDir dir;
    const std::string path = (dir.Path() / "marks.sqlite").string();
    {
        TMarksStore store(path);
        store.Add(Place(19, 22, 1, 1), "kept", {"L"});
    }
    // The shared-memory file goes when the last connection closes. The child must therefore create
    // it afresh, and that is where it meets the limit.
    ASSERT_FALSE(fs::exists(path + "-shm")) << "closed cleanly";
    const int code = InChild([&] {
        // A write past the size limit raises SIGXFSZ, which kills the process by default. Ignored,
        // it lets the call fail with an error that the store can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        // SQLite grows the shared-memory file in steps of 32 KiB, so 16 KiB is too little for even
        // the first. The limit holds for the child alone, and the parent opens the file normally
        // afterwards.
        const rlimit limit{16384, 16384};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 10;
        TMarksStore store(path);
        if (!store.IsReadOnly())
            return 11;
        const std::vector<TBookmark> list = store.List();
        if (list.size() != 1 || list[0].Note != "kept" || list[0].Labels != std::vector<std::string>{"L"})
            return 12;
        try {
            store.Add(Place(1, 1, 2, 2), "new", {});
            return 13;
        } catch (const EMarksError& e) {
            if (std::string(e.what()).find("диск заполнен") == std::string::npos)
                return 14;
        }
        return 0;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(TMarksStore(path).List().size(), 1u) << "opens as before once there is room";
}

// What a failure to open says names what is wrong: a link to nothing, a file
// of an old schema that may not be written (not "the folder").
TEST(MarksFailures, OpeningFailuresSayWhatIsWrong) {
    TempDir dir;
    fs::create_symlink(dir.Path() / "missing" / "marks.sqlite", dir.Path() / "dangling.sqlite");
    try {
        TMarksStore store((dir.Path() / "dangling.sqlite").string());
        ADD_FAILURE() << "opened";
    } catch (const EMarksError& e) {
        EXPECT_NE(std::string(e.what()).find("символьная ссылка"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find((dir.Path() / "missing").string()), std::string::npos)
            << e.what();
    }
    // A link to a file not made yet, in a folder that is there, makes it.
    fs::create_symlink(dir.Path() / "target.sqlite", dir.Path() / "link.sqlite");
    // The temporary store is closed at the end of the statement. The next line opens the target by
    // its own name, which proves the bookmark went through the link and did not replace it.
    TMarksStore((dir.Path() / "link.sqlite").string()).Add(Place(1, 1, 1, 1), "", {});
    EXPECT_EQ(TMarksStore((dir.Path() / "target.sqlite").string()).List().size(), 1u);

    // A file of schema 1 that may not be written, in a folder that may.
    const std::string old = (dir.Path() / "old.sqlite").string();
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(old.c_str(), &db), SQLITE_OK);
        MigrateSchema(db, 1);
        sqlite3_close(db);
    }
    // The folder is open to everyone, so only the file's own mode stands in the way, and a message
    // blaming the folder would be wrong.
    chmod(dir.Path().c_str(), 0777);
    chmod(old.c_str(), 0444);
    const int code = InChild([&] {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            return 10;
        try {
            // A read-only file of the current schema can be shown, but this one would first have
            // to be migrated, which needs writing. Opening it has to fail, with both the read-only
            // file and its schema named.
            TMarksStore store(old);
            return 11;
        } catch (const EMarksError& e) {
            const std::string what = e.what();
            if (what.find("файл только для чтения") == std::string::npos ||
                what.find("схема 1") == std::string::npos) {
                std::fprintf(stderr, "%s\n", e.what());
                return 12;
            }
        }
        return 0;
    });
    chmod(dir.Path().c_str(), 0700);
    if (code == 10)
        GTEST_SKIP() << "no unprivileged user to try the file as";
    EXPECT_EQ(code, 0);
}

TEST(MarksFailures, NoFolderPossibleIsAClearFailure) {
    TempDir dir;
    // A plain file stands where the path needs a folder, so the folder cannot be made, whatever
    // the user's rights.
    dir.Write("file", "x");
    try {
        TMarksStore store((dir.Path() / "file" / "marks.sqlite").string());
        FAIL() << "opened";
    } catch (const EMarksError& e) {
        EXPECT_NE(std::string(e.what()).find("marks.sqlite"), std::string::npos) << e.what();
    }
}

// The bookmark a process reported added is there after the process was
// killed outright, before it could close anything.
TEST(MarksDurability, BookmarkAddedSurvivesSigkill) {
    TempDir dir;
    const std::string path = (dir.Path() / "marks.sqlite").string();
    { TMarksStore warm(path); }
    const int status = InChild([&] {
        TMarksStore store(path);
        store.Add(Place(19, 118, 105, 105), "Светильник ноге моей", {"Молитва"});
        // SIGKILL cannot be caught, so no destructor runs and the store is never closed. What
        // survives is what Add had written by the time it returned.
        raise(SIGKILL);
        return 1;
    });
    ASSERT_EQ(status, -SIGKILL);
    EXPECT_TRUE(fs::exists(path + "-wal")) << "the change is in the log, not yet checkpointed";
    // Opening the file again has to bring back the change from the log the killed process left.
    TMarksStore store(path);
    const std::vector<TBookmark> list = store.List();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Note, "Светильник ноге моей");
    EXPECT_EQ(list[0].Labels, std::vector<std::string>{"Молитва"});
}

TEST(MarksLabels, TypedLabelsAreSplitTrimmedAndSorted) {
    EXPECT_EQ(SplitLabels(" Молитва,Изучение , ,Молитва,"),
              (std::vector<std::string>{"Изучение", "Молитва"}));
    EXPECT_EQ(SplitLabels(""), std::vector<std::string>{});
    // Only the comma separates labels, so a space inside one is kept.
    EXPECT_EQ(JoinLabels({"a", "b c"}), "a, b c");
    // A label holding a comma could not be told from two once joined, so it is split here as well.
    // The "b" that comes out of the first then matches the second, and one is left.
    EXPECT_EQ(NormalizeLabels({"a, b", "b"}), (std::vector<std::string>{"a", "b"}));
}

} // namespace
} // namespace lumeria::marks
