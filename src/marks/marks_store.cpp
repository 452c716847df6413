#include "marks/marks_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <deque>
#include <filesystem>
#include <map>
#include <set>
#include <string_view>
#include <system_error>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumeria::marks {

// Which file a path names: its device and inode; `Exists` false when none.
struct TFileId {
    bool Exists = false;
    dev_t Device = 0;
    ino_t Inode = 0;

    bool operator==(const TFileId& o) const {
        return Exists == o.Exists && Device == o.Device && Inode == o.Inode;
    }
    bool operator!=(const TFileId& o) const { return !(*this == o); }
};

TFileId FileIdOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return {};
    return {true, st.st_dev, st.st_ino};
}

namespace {

namespace fs = std::filesystem;

// How long a write waits for the other copy of the program to finish its own.
constexpr int kBusyTimeoutMs = 10'000;

// The schema, one step per version: step i brings version i to i + 1.
const char* const kSchemaSteps[] = {
    // 1: bookmarks with notes and labels.
    "CREATE TABLE bookmark("
    " id INTEGER PRIMARY KEY,"
    " book INTEGER NOT NULL CHECK (book BETWEEN 1 AND 66),"
    " chapter INTEGER NOT NULL CHECK (chapter >= 1),"
    " first_verse INTEGER NOT NULL CHECK (first_verse >= 1),"
    " last_verse INTEGER NOT NULL CHECK (last_verse >= first_verse),"
    " note TEXT NOT NULL DEFAULT '',"
    " created INTEGER NOT NULL);"
    "CREATE INDEX bookmark_place ON bookmark(book, chapter);"
    "CREATE TABLE label(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE);"
    "CREATE TABLE bookmark_label("
    " bookmark INTEGER NOT NULL REFERENCES bookmark(id) ON DELETE CASCADE,"
    " label INTEGER NOT NULL REFERENCES label(id) ON DELETE CASCADE,"
    " PRIMARY KEY (bookmark, label)) WITHOUT ROWID;",
    // 2: the versification of each place, the time of the last edit, the
    // history.
    "ALTER TABLE bookmark ADD COLUMN versification TEXT NOT NULL DEFAULT 'Synodal';"
    "ALTER TABLE bookmark ADD COLUMN modified INTEGER NOT NULL DEFAULT 0;"
    "UPDATE bookmark SET modified = created;"
    "CREATE INDEX bookmark_label_label ON bookmark_label(label);"
    "CREATE TABLE history("
    " direction INTEGER NOT NULL CHECK (direction IN (0, 1)),"
    " position INTEGER NOT NULL,"
    " book INTEGER NOT NULL,"
    " chapter INTEGER NOT NULL,"
    " first_verse INTEGER NOT NULL,"
    " last_verse INTEGER NOT NULL,"
    " top_verse INTEGER NOT NULL,"
    " versification TEXT NOT NULL,"
    " PRIMARY KEY (direction, position));",
};
// A step added without raising kSchemaVersion, or the reverse, does not compile. New steps belong
// at the end, since a file runs only the steps from its own version on.
static_assert(sizeof kSchemaSteps / sizeof *kSchemaSteps == kSchemaVersion);

// The low byte of an extended SQLite code is its primary code: SQLITE_READONLY_DIRECTORY is 1544,
// and 1544 & 0xff is 8, SQLITE_READONLY. OpenFile uses this test to decide on falling back to
// reading only.
bool IsWriteDenied(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM ||
           primary == SQLITE_AUTH;
}

// Whether a failure is the disk (or the user's quota, or the size a file
// may have) leaving no room: SQLite says SQLITE_FULL for a write, and an
// I/O error for the shared-memory file it cannot grow. `error` is errno.
bool IsNoRoom(int code, int error) {
    const int primary = code & 0xff;
    return primary == SQLITE_FULL || code == SQLITE_IOERR_SHMSIZE ||
           (primary == SQLITE_IOERR && (error == ENOSPC || error == EDQUOT || error == EFBIG));
}

// Why a database could not be opened, for a message.
std::string OpenFailure(int code, int error) {
    if (IsNoRoom(code, error))
        return "диск заполнен";
    const int primary = code & 0xff;
    if (primary == SQLITE_CANTOPEN && error != 0)
        return error == EACCES || error == EPERM || error == EROFS ? std::string("нет доступа на запись")
                                                                   : std::string(std::strerror(error));
    if (IsWriteDenied(code))
        return "нет доступа на запись";
    return sqlite3_errstr(code);
}

// A path that is a symbolic link to nothing would be reported as a file that
// cannot be written; say what it is.
void ThrowIfBrokenLink(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return;
    struct stat target {};
    if (::stat(path.c_str(), &target) == 0)
        return;
    const int error = errno;
    std::error_code ec;
    const fs::path to = fs::read_symlink(path, ec);
    // A link to a file not made yet, in a folder that is there, is followed:
    // the file is made there.
    if (error == ENOENT && !ec) {
        const fs::path folder = (to.is_absolute() ? to : fs::path(path).parent_path() / to).parent_path();
        std::error_code dir;
        if (fs::is_directory(folder.empty() ? fs::path(".") : folder, dir))
            return;
    }
    throw EMarksError("Не удалось открыть файл закладок " + path + ": это символьная ссылка на «" +
                      to.string() + "», а его открыть нельзя (" + std::strerror(error) + ")");
}

// A file of a later program, or with a version none wrote.
std::string NewerSchemaMessage(const std::string& path, int version) {
    return "Файл закладок " + path + " создан более новой версией программы (версия схемы " +
           std::to_string(version) + "); он оставлен без изменений";
}

// The message of a failure of the database at `path`.
std::string FailureMessage(sqlite3* db, int code, const std::string& path) {
    const int primary = code & 0xff;
    if (primary == SQLITE_FULL)
        return "Закладки не сохранены: диск заполнен (" + path + ")";
    if (IsWriteDenied(code))
        return "Закладки не сохранены: файл или папка только для чтения (" + path + ")";
    // Reached only after SQLite's busy timeout has run out, where waiting applies.
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return "Закладки не сохранены: файл занят другой копией программы (" + path + ")";
    if (primary == SQLITE_IOERR)
        return "Закладки не сохранены: ошибка записи на диск (" + path +
               "): " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
    // Without a connection the description comes from the code alone; with one it is that of the
    // connection's latest error, so no other call may come in between.
    return "Ошибка файла закладок " + path + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
}

// One prepared statement, its parameters bound by position from 1.
class TStatement {
public:
    TStatement(sqlite3* db, const char* sql, const std::string& path) : FDb(db), FPath(path) {
        const int rc = sqlite3_prepare_v2(db, sql, -1, &FStmt, nullptr);
        // The destructor does not run when a constructor throws, but a failed prepare leaves FStmt
        // null, so nothing is left to finalize.
        if (rc != SQLITE_OK)
            throw EMarksError(FailureMessage(db, rc, path));
    }
    ~TStatement() { sqlite3_finalize(FStmt); }
    // A copy would finalize the same statement a second time.
    TStatement(const TStatement&) = delete;
    TStatement& operator=(const TStatement&) = delete;

    TStatement& Bind(int i, std::int64_t value) {
        Check(sqlite3_bind_int64(FStmt, i, value));
        return *this;
    }
    TStatement& Bind(int i, const std::string& value) {
        // SQLITE_TRANSIENT makes SQLite take its own copy, so the string may be gone before the
        // statement runs.
        Check(sqlite3_bind_text(FStmt, i, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT));
        return *this;
    }
    // True while there is a row.
    bool Step() {
        const int rc = sqlite3_step(FStmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        throw EMarksError(FailureMessage(FDb, sqlite3_extended_errcode(FDb), FPath));
    }
    // For statements whose rows do not matter. The reset at the end lets the same statement be
    // bound and run again, as the loops over labels and ids do.
    void Run() {
        while (Step()) {
        }
        Reset();
    }
    void Reset() {
        // The result is ignored because sqlite3_reset only repeats the error of the last step,
        // which Step has already thrown.
        sqlite3_reset(FStmt);
        // A parameter not bound anew is then NULL and does not keep the value from the previous
        // run.
        sqlite3_clear_bindings(FStmt);
    }
    // Columns count from 0, while the parameters of Bind count from 1.
    std::int64_t Int(int col) const { return sqlite3_column_int64(FStmt, col); }
    std::string Text(int col) const {
        // The text is fetched before its length, so that sqlite3_column_bytes counts the bytes of
        // the UTF-8 form. NULL reads as an empty string.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(FStmt, col));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(FStmt, col))) : std::string();
    }

private:
    void Check(int rc) {
        if (rc != SQLITE_OK)
            throw EMarksError(FailureMessage(FDb, rc, FPath));
    }
    sqlite3* FDb;
    // Held by reference, so the path given to the constructor must outlive the statement; a
    // temporary string must not be passed.
    const std::string& FPath;
    sqlite3_stmt* FStmt = nullptr;
};

// Runs all the statements in `sql`, as the schema steps need, and takes no parameters.
void Exec(sqlite3* db, const char* sql, const std::string& path) {
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        // The text from sqlite3_exec belongs to the caller and is freed unused, since
        // FailureMessage asks the connection itself.
        sqlite3_free(error);
        throw EMarksError(FailureMessage(db, sqlite3_extended_errcode(db), path));
    }
}

std::string Trim(const std::string& s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t b = 0, e = s.size();
    while (b < e && blank(s[b]))
        ++b;
    while (e > b && blank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

// A path as the path part of a file: URI.
std::string UriPath(const std::string& path) {
    // In a URI "?" and "#" would end the path and "%" would start an escape, so "a#b" becomes
    // "a%23b".
    std::string out;
    // The bytes are taken as unsigned, or those of non-ASCII letters could be negative and count
    // as below 0x20.
    for (unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20) {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Whether a write-ahead log with changes lies beside the database.
bool HasLog(const std::string& path) {
    // A log that is missing or cannot be examined sets `ec` and counts as none.
    std::error_code ec;
    const auto size = fs::file_size(path + "-wal", ec);
    return !ec && size > 0;
}

std::function<void(TSetAsideStep)>& SetAsideHook() {
    static std::function<void(TSetAsideStep)> hook;
    return hook;
}

// An exclusive lock on a file beside the database, held by the copy of the
// program that sets a damaged database aside and starts the new one. flock
// locks belong to the open file, so two connections of one process exclude
// each other too. The file stays: removing it would let a copy that opened
// it just before lock a file nobody else sees.
class TSetAsideLock {
public:
    TSetAsideLock(const std::string& path, int timeoutMs) {
        FFd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (FFd < 0)
            throw EMarksError(std::string("не удалось создать файл блокировки ") + path + ": " +
                              std::strerror(errno));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (::flock(FFd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            if ((error != EWOULDBLOCK && error != EINTR) || std::chrono::steady_clock::now() > deadline) {
                ::close(FFd);
                throw EMarksError(
                    "файл " + path + " занят другой копией программы" +
                    (error == EWOULDBLOCK ? std::string() : ": " + std::string(std::strerror(error))));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    ~TSetAsideLock() { ::close(FFd); }
    TSetAsideLock(const TSetAsideLock&) = delete;
    TSetAsideLock& operator=(const TSetAsideLock&) = delete;

private:
    int FFd = -1;
};

// "20261216-114203", local time.
std::string FileStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// The column numbers follow the order in kBookmarkColumns, and the two must change together.
// Labels stay empty here; List and Select add them.
TBookmark ReadBookmark(const TStatement& s) {
    TBookmark b;
    b.Id = s.Int(0);
    b.Place.Book = static_cast<int>(s.Int(1));
    b.Place.Chapter = static_cast<int>(s.Int(2));
    b.Place.FirstVerse = static_cast<int>(s.Int(3));
    b.Place.LastVerse = static_cast<int>(s.Int(4));
    b.Place.Versification = s.Text(5);
    b.Note = s.Text(6);
    b.Created = s.Int(7);
    b.Modified = s.Int(8);
    return b;
}

constexpr const char* kBookmarkColumns =
    "SELECT id, book, chapter, first_verse, last_verse, versification, note, created, modified FROM bookmark";

} // namespace

// The allowed characters include no tab, comma, quote or blank, so ExportText can write a name as
// a field without escaping it.
bool IsValidVersificationName(const std::string& name) {
    if (name.empty() || name.size() > 64)
        return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
              c == '-' || c == '.'))
            return false;
    return true;
}

// Tests the same limits as the CHECK clauses of the bookmark table, so a wrong place is refused
// before SQL is run. Whether the book has such a chapter or verse is not tested.
bool IsValidPlace(const TPlace& p) {
    return p.Book >= 1 && p.Book <= 66 && p.Chapter >= 1 && p.FirstVerse >= 1 &&
           p.LastVerse >= p.FirstVerse && IsValidVersificationName(p.Versification);
}

// A given label may itself hold commas, so each one is split again: "b,a" and "a" give "a" and
// "b". The result is sorted and free of duplicates, which lets SameBookmark compare two lists
// directly.
std::vector<std::string> NormalizeLabels(const std::vector<std::string>& labels) {
    std::set<std::string> out;
    for (const std::string& label : labels)
        for (const std::string& part : SplitLabels(label))
            out.insert(part);
    return {out.begin(), out.end()};
}

// Empty parts and repeats fall away: "a, b,,a " gives "a" and "b". The set also sorts the labels
// by their bytes.
std::vector<std::string> SplitLabels(const std::string& text) {
    std::set<std::string> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        // For the last label the end of the text stands in for a comma; `start` then becomes size
        // + 1 and ends the loop.
        if (comma == std::string::npos)
            comma = text.size();
        std::string label = text.substr(start, comma - start);
        // A label is one line of text.
        for (char& c : label)
            if (static_cast<unsigned char>(c) < 0x20)
                c = ' ';
        label = Trim(label);
        if (!label.empty())
            out.insert(std::move(label));
        start = comma + 1;
    }
    return {out.begin(), out.end()};
}

// Does not check the labels for commas. Those from NormalizeLabels have none, so SplitLabels gets
// the same list back.
std::string JoinLabels(const std::vector<std::string>& labels) {
    std::string out;
    for (const std::string& label : labels) {
        if (!out.empty())
            out += ", ";
        out += label;
    }
    return out;
}

// The id and both dates are left out, so reading the same exported file twice adds nothing the
// second time.
bool SameBookmark(const TBookmark& a, const TBookmark& b) {
    return a.Place == b.Place && a.Note == b.Note && NormalizeLabels(a.Labels) == NormalizeLabels(b.Labels);
}

// The creation time and then the id settle ties, which gives bookmarks on the same verses a fixed
// order. The versification is not compared, so places in different numberings are ordered by their
// bare numbers.
bool BibleOrderLess(const TBookmark& a, const TBookmark& b) {
    return std::tie(a.Place.Book, a.Place.Chapter, a.Place.FirstVerse, a.Place.LastVerse, a.Created, a.Id) <
           std::tie(b.Place.Book, b.Place.Chapter, b.Place.FirstVerse, b.Place.LastVerse, b.Created, b.Id);
}

std::int64_t NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

int SchemaVersion(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    bool read = false;
    int version = 0;
    const int rc = sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &stmt, nullptr);
    if (rc == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
        read = true;
        version = sqlite3_column_int(stmt, 0);
    }
    const int code = sqlite3_extended_errcode(db);
    sqlite3_finalize(stmt);
    const std::string path = sqlite3_db_filename(db, "main");
    if (!read)
        throw EMarksError(FailureMessage(db, code, path));
    // No version of this program writes one below 0.
    if (version < 0)
        throw EMarksError("Файл закладок " + path + " не этой программы: версия схемы " +
                          std::to_string(version) + " ей неизвестна; он оставлен без изменений");
    return version;
}

void MigrateSchema(sqlite3* db, int version) {
    const std::string path = sqlite3_db_filename(db, "main");
    if (version > kSchemaVersion)
        version = kSchemaVersion;
    for (;;) {
        // Each step reads the version inside its own write transaction, so
        // two copies starting at once do not both run it.
        Exec(db, "BEGIN IMMEDIATE", path);
        try {
            const int current = SchemaVersion(db);
            if (current > version)
                throw EMarksError(NewerSchemaMessage(path, current));
            if (current == version) {
                Exec(db, "COMMIT", path);
                return;
            }
            Exec(db, kSchemaSteps[current], path);
            Exec(db, ("PRAGMA user_version = " + std::to_string(current + 1)).c_str(), path);
            Exec(db, "COMMIT", path);
        } catch (...) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }
}

void SetSetAsideHook(std::function<void(TSetAsideStep)> hook) {
    SetAsideHook() = std::move(hook);
}

TMarksStore::TMarksStore(const std::string& path) : FPath(path) {
    std::error_code ec;
    const fs::path file(path);
    // A failure to make the folder is not reported here; opening the file then fails and gives the
    // message.
    if (file.has_parent_path())
        fs::create_directories(file.parent_path(), ec);
    OpenFile(false);
}

TMarksStore::~TMarksStore() {
    Close();
}

// Does nothing when no file is open. FDb is cleared, so OpenFile and the destructor may both call
// it without closing a connection twice.
void TMarksStore::Close() {
    if (FDb)
        sqlite3_close_v2(FDb);
    FDb = nullptr;
}

void TMarksStore::OpenFile(bool readOnly, bool immutable) {
    Close();
    FReadOnly = readOnly;
    if (!readOnly)
        FReadOnlyCause = TReadOnlyCause::None;
    // The file this opening looks at, to know it again when setting it aside.
    const TFileId checked = FileIdOf(FPath);
    if (!checked.Exists)
        ThrowIfBrokenLink(FPath);
    const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    // A file nobody changes (a folder nobody may write, a full disk) is,
    // with no log beside it, read as it stands, without the shared-memory
    // file that could not be made.
    const std::string name = immutable ? "file:" + UriPath(FPath) + "?immutable=1" : FPath;
    int rc = sqlite3_open_v2(name.c_str(), &FDb, flags | SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) {
        const int code = FDb ? sqlite3_extended_errcode(FDb) : rc;
        const int error = FDb ? sqlite3_system_errno(FDb) : 0;
        Close();
        std::error_code ec;
        if (!readOnly && (IsWriteDenied(code) || IsNoRoom(code, error)) && fs::exists(FPath, ec)) {
            FReadOnlyCause = IsNoRoom(code, error) ? TReadOnlyCause::NoRoom : TReadOnlyCause::Denied;
            return OpenFile(true);
        }
        throw EMarksError("Не удалось открыть файл закладок " + FPath + ": " + OpenFailure(code, error));
    }
    sqlite3_extended_result_codes(FDb, 1);
    sqlite3_busy_timeout(FDb, kBusyTimeoutMs);
    if (!FReadOnly && sqlite3_db_readonly(FDb, "main") == 1) {
        FReadOnly = true;
        FReadOnlyCause = TReadOnlyCause::Denied;
    }

    // A file that is not a database fails its first read; one that is
    // damaged fails the quick check. A database in WAL mode makes its
    // shared-memory file on this first read: where that is denied or finds
    // no room, the file is opened for reading only.
    bool damaged = false;
    std::string problem;
    {
        sqlite3_stmt* stmt = nullptr;
        rc = sqlite3_prepare_v2(FDb, "PRAGMA quick_check", -1, &stmt, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(stmt);
            if (rc == SQLITE_ROW) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
                if (!text || std::string(text) != "ok") {
                    damaged = true;
                    problem = text ? text : "";
                }
            }
        }
        const int code = sqlite3_extended_errcode(FDb);
        const int error = sqlite3_system_errno(FDb);
        sqlite3_finalize(stmt);
        if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE) {
            const int primary = code & 0xff;
            const bool cannotWrite = IsWriteDenied(code) || IsNoRoom(code, error);
            if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) {
                damaged = true;
                problem = sqlite3_errstr(code);
            } else if (!FReadOnly && cannotWrite) {
                FReadOnlyCause = IsNoRoom(code, error) ? TReadOnlyCause::NoRoom : TReadOnlyCause::Denied;
                return OpenFile(true);
            } else if (FReadOnly && !immutable && cannotWrite && !HasLog(FPath)) {
                if (IsNoRoom(code, error))
                    FReadOnlyCause = TReadOnlyCause::NoRoom;
                return OpenFile(true, true);
            } else {
                Close();
                if (cannotWrite)
                    throw EMarksError("Закладки недоступны: " + ReadOnlyCause() +
                                      ", а журнал файла закладок " + FPath +
                                      "-wal не может быть прочитан без записи");
                throw EMarksError("Не удалось открыть файл закладок " + FPath + ": " +
                                  OpenFailure(code, error));
            }
        }
    }
    if (damaged) {
        Close();
        if (readOnly)
            throw EMarksError("Файл закладок " + FPath + " повреждён (" + problem + "), а " +
                              ReadOnlyCause() + ": закладки недоступны");
        if (FSettingAside)
            throw EMarksError("Новый файл закладок " + FPath + " тоже повреждён (" + problem +
                              "): закладки недоступны");
        SetAside(checked, problem);
        return;
    }

    // A file of a later version, or of a version no version of this program
    // wrote, is left as it is: read before anything is written to it.
    int version = 0;
    try {
        version = SchemaVersion(FDb);
    } catch (...) {
        Close();
        throw;
    }
    if (version > kSchemaVersion) {
        Close();
        throw EMarksError(NewerSchemaMessage(FPath, version));
    }

    if (!FReadOnly) {
        // WAL keeps readers and the writer apart; FULL syncs the log on
        // every commit, so a change reported done is on the disk.
        sqlite3_stmt* stmt = nullptr;
        std::string mode;
        rc = sqlite3_prepare_v2(FDb, "PRAGMA journal_mode = WAL", -1, &stmt, nullptr);
        if (rc == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
            mode = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        const int code = sqlite3_extended_errcode(FDb);
        sqlite3_finalize(stmt);
        if (mode != "wal" && (IsWriteDenied(code) || mode.empty())) {
            FReadOnlyCause = TReadOnlyCause::Denied;
            return OpenFile(true);
        }
        Exec(FDb, "PRAGMA synchronous = FULL", FPath);
    }
    Exec(FDb, "PRAGMA foreign_keys = ON", FPath);
    if (FReadOnly) {
        if (version != kSchemaVersion && version != 0) {
            Close();
            throw EMarksError("Файл закладок " + FPath + " старой версии (схема " + std::to_string(version) +
                              ") нельзя обновить: " + ReadOnlyCause() + "; закладки недоступны");
        }
        return;
    }
    try {
        MigrateSchema(FDb, kSchemaVersion);
    } catch (...) {
        Close();
        throw;
    }
}

std::string TMarksStore::ReadOnlyCause() const {
    if (FReadOnlyCause == TReadOnlyCause::NoRoom)
        return "диск заполнен";
    // The file itself, or the folder it is in.
    std::error_code ec;
    if (fs::exists(FPath, ec) && ::access(FPath.c_str(), W_OK) != 0)
        return "файл только для чтения";
    return "папка только для чтения";
}

void TMarksStore::SetAside(const TFileId& checked, const std::string& problem) {
    const auto fail = [&](const std::string& why) {
        return EMarksError("Файл закладок " + FPath + " повреждён (" + problem +
                           ") и не может быть отложен: " + why);
    };
    if (SetAsideHook())
        SetAsideHook()(TSetAsideStep::Found);
    std::unique_ptr<TSetAsideLock> lock;
    try {
        lock = std::make_unique<TSetAsideLock>(FPath + ".lock", kBusyTimeoutMs);
    } catch (const EMarksError& e) {
        throw fail(e.what());
    }
    // Two copies may find the same damaged file at once: the first sets it
    // aside and starts a new one under the lock; the other, once it has the
    // lock, finds another file under the name and opens that one instead,
    // setting aside nothing.
    if (FileIdOf(FPath) != checked) {
        lock.reset();
        if (++FReopenings > 3)
            throw fail("файл всё время заменяют");
        return OpenFile(false);
    }
    if (SetAsideHook())
        SetAsideHook()(TSetAsideStep::Locked);
    // Kept aside as it is, with its journal files, for a later rescue.
    std::string aside = FPath + ".damaged-" + FileStamp();
    std::error_code ec;
    for (int n = 2; fs::exists(aside, ec); ++n)
        aside = FPath + ".damaged-" + FileStamp() + "-" + std::to_string(n);
    fs::rename(FPath, aside, ec);
    if (ec)
        throw fail(ec.message());
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::error_code sidecar;
        if (fs::exists(FPath + suffix, sidecar))
            fs::rename(FPath + suffix, aside + suffix, sidecar);
    }
    // The new file is made before the lock is let go, so that the other
    // copy finds it there.
    FSettingAside = true;
    try {
        OpenFile(false);
    } catch (...) {
        FSettingAside = false;
        throw;
    }
    FSettingAside = false;
    FRecovery = "Файл закладок был повреждён (" + problem + ") и сохранён без изменений как " + aside +
                ". Начат новый файл закладок.";
}

void TMarksStore::Transaction(const std::function<void()>& body) {
    CheckWritable();
    Exec(FDb, "BEGIN IMMEDIATE", FPath);
    try {
        body();
        Exec(FDb, "COMMIT", FPath);
    } catch (...) {
        sqlite3_exec(FDb, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    ++FLocalChanges;
}

void TMarksStore::CheckWritable() const {
    if (FReadOnly)
        throw EMarksError("Закладки не сохранены: " +
                          std::string(FReadOnlyCause == TReadOnlyCause::NoRoom
                                          ? "диск заполнен, файл закладок открыт только для чтения"
                                          : "файл или папка только для чтения") +
                          " (" + FPath + ")");
}

namespace {

// A name already in the table makes the insert do nothing and yields no new id, so the link looks
// the id up by name. The caller provides the transaction.
void AddLabels(sqlite3* db, const std::string& path, std::int64_t id,
               const std::vector<std::string>& labels) {
    TStatement insert(db, "INSERT OR IGNORE INTO label(name) VALUES (?)", path);
    TStatement link(db,
                    "INSERT OR IGNORE INTO bookmark_label(bookmark, label) "
                    "SELECT ?, id FROM label WHERE name = ?",
                    path);
    for (const std::string& label : labels) {
        insert.Bind(1, label).Run();
        link.Bind(1, id).Bind(2, label).Run();
    }
}

// Must come after the links have been changed, as it removes each label that no bookmark is linked
// to. Labels() lists the table as it stands and would otherwise go on offering them.
void DropUnusedLabels(sqlite3* db, const std::string& path) {
    Exec(db, "DELETE FROM label WHERE id NOT IN (SELECT label FROM bookmark_label)", path);
}

std::int64_t InsertBookmark(sqlite3* db, const std::string& path, const TBookmark& b) {
    TStatement s(db,
                 "INSERT INTO bookmark(book, chapter, first_verse, last_verse, versification, note, created, "
                 "modified) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                 path);
    s.Bind(1, b.Place.Book)
        .Bind(2, b.Place.Chapter)
        .Bind(3, b.Place.FirstVerse)
        .Bind(4, b.Place.LastVerse)
        .Bind(5, b.Place.Versification)
        .Bind(6, b.Note)
        .Bind(7, b.Created)
        .Bind(8, b.Modified);
    s.Run();
    // Read before AddLabels, whose inserts into the label table would change the last row id.
    const std::int64_t id = sqlite3_last_insert_rowid(db);
    AddLabels(db, path, id, b.Labels);
    return id;
}

} // namespace

// Returns the bookmark as stored, with its new id, the normalized labels and both dates set to the
// same second.
TBookmark TMarksStore::Add(const TPlace& place, const std::string& note,
                           const std::vector<std::string>& labels) {
    if (!IsValidPlace(place))
        throw EMarksError("Закладка не сохранена: неверное место");
    TBookmark b;
    b.Place = place;
    b.Note = note;
    b.Labels = NormalizeLabels(labels);
    b.Created = b.Modified = NowSeconds();
    Transaction([&] { b.Id = InsertBookmark(FDb, FPath, b); });
    return b;
}

// Replaces the note and the whole list of labels; the place and the creation date stay.
void TMarksStore::Update(std::int64_t id, const std::string& note, const std::vector<std::string>& labels) {
    const std::vector<std::string> normal = NormalizeLabels(labels);
    Transaction([&] {
        TStatement s(FDb, "UPDATE bookmark SET note = ?, modified = ? WHERE id = ?", FPath);
        s.Bind(1, note).Bind(2, NowSeconds()).Bind(3, id).Run();
        // The count belongs to the latest change, so it must be read before the DELETE below. Zero
        // means that no row has this id, and the throw undoes the transaction.
        if (sqlite3_changes(FDb) == 0)
            throw EMarksError("Закладка не сохранена: её уже удалили (возможно, в другой копии программы)");
        TStatement clear(FDb, "DELETE FROM bookmark_label WHERE bookmark = ?", FPath);
        clear.Bind(1, id).Run();
        AddLabels(FDb, FPath, id, normal);
        // Comes after the new links are made, so a label this bookmark keeps is not dropped in
        // between.
        DropUnusedLabels(FDb, FPath);
    });
}

// Ids that are no longer there are passed over without an error. An empty list returns before the
// transaction, so it does not count as a change.
void TMarksStore::Remove(const std::vector<std::int64_t>& ids) {
    if (ids.empty())
        return;
    Transaction([&] {
        TStatement s(FDb, "DELETE FROM bookmark WHERE id = ?", FPath);
        for (std::int64_t id : ids)
            s.Bind(1, id).Run();
        DropUnusedLabels(FDb, FPath);
    });
}

namespace {

// Whether labels are as NormalizeLabels leaves them: sorted, each once, each
// one line without commas and without blanks at its ends.
bool AreNormalLabels(const std::vector<std::string>& labels) {
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const std::string& label = labels[i];
        if (label.empty() || label.front() == ' ' || label.back() == ' ' ||
            (i > 0 && !(labels[i - 1] < label)))
            return false;
        for (const char c : label)
            if (c == ',' || static_cast<unsigned char>(c) < 0x20)
                return false;
    }
    return true;
}

// A hash of what SameBookmark compares, and that comparison, for bookmarks
// whose labels are normalised already.
struct TSameBookmarkHash {
    std::size_t operator()(const TBookmark* b) const {
        std::size_t h = std::hash<std::string_view>()(b->Note);
        const auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
        for (const int n : {b->Place.Book, b->Place.Chapter, b->Place.FirstVerse, b->Place.LastVerse})
            mix(static_cast<std::size_t>(n));
        mix(std::hash<std::string_view>()(b->Place.Versification));
        for (const std::string& label : b->Labels)
            mix(std::hash<std::string_view>()(label));
        return h;
    }
};
struct TSameBookmarkEqual {
    bool operator()(const TBookmark* a, const TBookmark* b) const {
        return a->Place == b->Place && a->Note == b->Note && a->Labels == b->Labels;
    }
};

} // namespace

std::int64_t TMarksStore::DataVersion() const {
    TStatement s(FDb, "PRAGMA data_version", FPath);
    return s.Step() ? s.Int(0) : 0;
}

int TMarksStore::Merge(const std::vector<TBookmark>& bookmarks) {
    for (const TBookmark& b : bookmarks)
        if (!IsValidPlace(b.Place))
            throw EMarksError("Закладки не добавлены: неверное место");
    CheckWritable();
    // The bookmarks with their labels normalised: copied only where they
    // are not (an import's are).
    std::deque<TBookmark> normalised;
    std::vector<const TBookmark*> incoming;
    incoming.reserve(bookmarks.size());
    for (const TBookmark& b : bookmarks) {
        if (AreNormalLabels(b.Labels)) {
            incoming.push_back(&b);
        } else {
            normalised.push_back(b);
            normalised.back().Labels = NormalizeLabels(b.Labels);
            incoming.push_back(&normalised.back());
        }
    }
    // The bookmarks to add: those not stored already and not met before in
    // the batch. Found by key, before the write lock is taken, so that
    // another copy of the program waits only for the inserts.
    const auto fresh = [&] {
        // The stored labels come sorted, as NormalizeLabels sorts them.
        const std::vector<TBookmark> stored = List();
        std::unordered_set<const TBookmark*, TSameBookmarkHash, TSameBookmarkEqual> known;
        known.reserve(stored.size() + incoming.size());
        for (const TBookmark& b : stored)
            known.insert(&b);
        std::vector<const TBookmark*> out;
        for (const TBookmark* b : incoming)
            if (known.insert(b).second)
                out.push_back(b);
        return out;
    };
    const std::int64_t seen = DataVersion();
    std::vector<const TBookmark*> added = fresh();
    if (added.empty())
        return 0;
    Transaction([&] {
        // Another copy wrote since they were looked at: look again, now that
        // nobody else can write.
        if (DataVersion() != seen)
            added = fresh();
        const std::int64_t now = NowSeconds();
        TStatement insert(FDb,
                          "INSERT INTO bookmark(book, chapter, first_verse, last_verse, versification, note, "
                          "created, modified) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                          FPath);
        TStatement addLabel(FDb, "INSERT OR IGNORE INTO label(name) VALUES (?)", FPath);
        TStatement findLabel(FDb, "SELECT id FROM label WHERE name = ?", FPath);
        TStatement link(FDb, "INSERT OR IGNORE INTO bookmark_label(bookmark, label) VALUES (?, ?)", FPath);
        std::unordered_map<std::string, std::int64_t> labelIds;
        for (const TBookmark* b : added) {
            const std::int64_t created = b->Created != 0 ? b->Created : now;
            insert.Bind(1, b->Place.Book)
                .Bind(2, b->Place.Chapter)
                .Bind(3, b->Place.FirstVerse)
                .Bind(4, b->Place.LastVerse)
                .Bind(5, b->Place.Versification)
                .Bind(6, b->Note)
                .Bind(7, created)
                .Bind(8, b->Modified != 0 ? b->Modified : created);
            insert.Run();
            const std::int64_t id = sqlite3_last_insert_rowid(FDb);
            for (const std::string& label : b->Labels) {
                auto it = labelIds.find(label);
                if (it == labelIds.end()) {
                    addLabel.Bind(1, label).Run();
                    findLabel.Bind(1, label);
                    const std::int64_t labelId = findLabel.Step() ? findLabel.Int(0) : 0;
                    findLabel.Reset();
                    it = labelIds.emplace(label, labelId).first;
                }
                link.Bind(1, id).Bind(2, it->second).Run();
            }
        }
    });
    return static_cast<int>(added.size());
}

std::vector<TBookmark> TMarksStore::List() const {
    std::vector<TBookmark> out;
    std::unordered_map<std::int64_t, std::size_t> at;
    {
        TStatement count(FDb, "SELECT count(*) FROM bookmark", FPath);
        const std::size_t n = count.Step() ? static_cast<std::size_t>(count.Int(0)) : 0;
        out.reserve(n);
        at.reserve(n);
    }
    {
        TStatement s(FDb, kBookmarkColumns, FPath);
        while (s.Step()) {
            at.emplace(s.Int(0), out.size());
            out.push_back(ReadBookmark(s));
        }
    }
    {
        TStatement labels(
            FDb, "SELECT bl.bookmark, l.name FROM bookmark_label bl JOIN label l ON l.id = bl.label", FPath);
        while (labels.Step()) {
            const auto it = at.find(labels.Int(0));
            if (it != at.end())
                out[it->second].Labels.push_back(labels.Text(1));
        }
    }
    // Sorted as SQLite's ORDER BY name sorts them (bytes), each bookmark's
    // few alone rather than every label of the database at once.
    for (TBookmark& b : out)
        if (b.Labels.size() > 1)
            std::sort(b.Labels.begin(), b.Labels.end());
    std::sort(out.begin(), out.end(), BibleOrderLess);
    return out;
}

std::vector<TBookmark> TMarksStore::InChapter(int book, int chapter, const std::string& versification) const {
    return Select(" WHERE book = ?1 AND chapter = ?2 AND versification = ?3", book, chapter, versification);
}

// Besides the chapter itself, gives the bookmarks of the whole book kept in other versifications,
// since chapter numbers need not agree between them. The caller has to work out which of those
// belong to the chapter.
std::vector<TBookmark> TMarksStore::ForChapter(int book, int chapter,
                                               const std::string& versification) const {
    return Select(" WHERE book = ?1 AND ((chapter = ?2 AND versification = ?3) OR versification <> ?3)", book,
                  chapter, versification);
}

// The condition must use ?1, ?2 and ?3 for the book, chapter and versification. Numbered
// parameters let ForChapter use one of them twice while it is bound once.
std::vector<TBookmark> TMarksStore::Select(const char* where, int book, int chapter,
                                           const std::string& versification) const {
    std::vector<TBookmark> out;
    {
        TStatement s(FDb, (std::string(kBookmarkColumns) + where).c_str(), FPath);
        s.Bind(1, book).Bind(2, chapter).Bind(3, versification);
        while (s.Step())
            out.push_back(ReadBookmark(s));
    }
    if (!out.empty()) {
        TStatement labels(FDb,
                          "SELECT l.name FROM bookmark_label bl JOIN label l ON l.id = bl.label "
                          "WHERE bl.bookmark = ? ORDER BY l.name",
                          FPath);
        for (TBookmark& b : out) {
            labels.Bind(1, b.Id);
            while (labels.Step())
                b.Labels.push_back(labels.Text(0));
            // SQLite refuses to bind to a statement that has been stepped and not reset, so the
            // next bookmark needs this.
            labels.Reset();
        }
    }
    std::sort(out.begin(), out.end(), BibleOrderLess);
    return out;
}

std::vector<std::string> TMarksStore::Labels() const {
    std::vector<std::string> out;
    TStatement s(FDb, "SELECT name FROM label ORDER BY name", FPath);
    while (s.Step())
        out.push_back(s.Text(0));
    return out;
}

// data_version moves when another connection commits but not for this one's own commits, so
// FLocalChanges is added. The sum has no meaning by itself; compare it with an earlier one from
// the same store.
std::int64_t TMarksStore::ChangeCount() const {
    TStatement s(FDb, "PRAGMA data_version", FPath);
    const std::int64_t theirs = s.Step() ? s.Int(0) : 0;
    return theirs + FLocalChanges;
}

// Direction 0 is the way back and 1 the way forward. Ordering by position restores each list as
// SaveHistory wrote it.
THistory TMarksStore::LoadHistory() const {
    THistory h;
    TStatement s(FDb,
                 "SELECT direction, book, chapter, first_verse, last_verse, top_verse, versification "
                 "FROM history ORDER BY direction, position",
                 FPath);
    while (s.Step()) {
        THistoryPlace p;
        p.Place.Book = static_cast<int>(s.Int(1));
        p.Place.Chapter = static_cast<int>(s.Int(2));
        p.Place.FirstVerse = static_cast<int>(s.Int(3));
        p.Place.LastVerse = static_cast<int>(s.Int(4));
        p.TopVerse = static_cast<int>(s.Int(5));
        p.Place.Versification = s.Text(6);
        (s.Int(0) == 0 ? h.Back : h.Forward).push_back(std::move(p));
    }
    return h;
}

// Replaces the whole stored history in one transaction, so when two copies of the program save,
// the later one's history remains.
void TMarksStore::SaveHistory(const THistory& history) {
    Transaction([&] {
        Exec(FDb, "DELETE FROM history", FPath);
        TStatement s(FDb,
                     "INSERT INTO history(direction, position, book, chapter, first_verse, last_verse, "
                     "top_verse, versification) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                     FPath);
        // Writes the entries from `from` up to but not including `to`, with positions counted from
        // 0 again.
        const auto save = [&](int direction, const std::vector<THistoryPlace>& places, std::size_t from,
                              std::size_t to) {
            for (std::size_t i = from; i < to; ++i) {
                const THistoryPlace& p = places[i];
                s.Bind(1, direction)
                    .Bind(2, static_cast<std::int64_t>(i - from))
                    .Bind(3, p.Place.Book)
                    .Bind(4, p.Place.Chapter)
                    .Bind(5, p.Place.FirstVerse)
                    .Bind(6, p.Place.LastVerse)
                    .Bind(7, p.TopVerse)
                    .Bind(8, p.Place.Versification);
                s.Run();
            }
        };
        // The oldest places go first when there are too many.
        const std::size_t limit = kHistoryLimit;
        const std::size_t back = history.Back.size();
        // The nearest places are at the end of Back and at the start of Forward, so Back is cut at
        // its front and Forward at its tail. With three places too many, Back is written from
        // index 3.
        save(0, history.Back, back > limit ? back - limit : 0, back);
        save(1, history.Forward, 0, std::min(history.Forward.size(), limit));
    });
}

} // namespace lumeria::marks
