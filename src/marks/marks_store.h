// The reader's own marks: bookmarks with notes and labels, and the history
// of places left behind, kept in one SQLite database.
//
// Every change is one transaction, written through to the disk before the
// call returns (WAL journal, synchronous=FULL): a change reported done
// survives the program being killed or the machine losing power. Two copies
// of the program may hold the same database at once; each waits its turn to
// write (busy timeout) and reads what the other wrote.
//
// Texts (notes, labels, versification names) are UTF-8.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

struct sqlite3;

namespace lumeria::marks {

// A failure of the marks database: a message for the user (UTF-8).
class EMarksError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The versification of the main text.
inline constexpr const char* kSynodal = "Synodal";

// Verses first..last of one chapter, numbered as in the text the place was
// made in, whose versification is named.
struct TPlace {
    int Book = 0; // catalogue number, 1..66
    int Chapter = 0;
    int FirstVerse = 0;
    int LastVerse = 0;
    std::string Versification = kSynodal;

    bool operator==(const TPlace& o) const {
        return Book == o.Book && Chapter == o.Chapter && FirstVerse == o.FirstVerse &&
               LastVerse == o.LastVerse && Versification == o.Versification;
    }
    bool operator!=(const TPlace& o) const { return !(*this == o); }
};

// Whether a place is one the store takes: a book of the catalogue, chapter
// and verses from 1, first <= last, a valid versification name.
bool IsValidPlace(const TPlace& place);
// A versification's name: 1 to 64 ASCII letters, digits, "_", "-" or ".".
bool IsValidVersificationName(const std::string& name);

struct TBookmark {
    std::int64_t Id = 0; // 0 until stored
    TPlace Place;
    std::string Note;
    std::vector<std::string> Labels; // sorted, no duplicates, none empty
    std::int64_t Created = 0;        // seconds since 1970 UTC
    std::int64_t Modified = 0;
};

// Labels as the store keeps them: each one line (control characters become
// blanks), trimmed of blanks, empty ones and repeats dropped, sorted. A
// label holds no comma (commas separate labels where they are typed and
// exported); one that does is split there.
std::vector<std::string> NormalizeLabels(const std::vector<std::string>& labels);
// Labels typed as one text, separated by commas.
std::vector<std::string> SplitLabels(const std::string& text);
// Labels as one text, ", " between them.
std::string JoinLabels(const std::vector<std::string>& labels);

// Whether two bookmarks say the same: the same place, note and labels (the
// dates and ids do not matter).
bool SameBookmark(const TBookmark& a, const TBookmark& b);

// Bible order: book, chapter, first verse, last verse, then the oldest first.
bool BibleOrderLess(const TBookmark& a, const TBookmark& b);

// One place of the history, with the verses that were selected there and
// the verse at the top of the view.
struct THistoryPlace {
    TPlace Place; // FirstVerse..LastVerse: the selection; 0, 0 for none
    int TopVerse = 0;

    bool operator==(const THistoryPlace& o) const { return Place == o.Place && TopVerse == o.TopVerse; }
};

// The places one can go back to (oldest first) and forward to (nearest
// first).
struct THistory {
    std::vector<THistoryPlace> Back;
    std::vector<THistoryPlace> Forward;
};

// Which file a path names (device and inode).
struct TFileId;

// The steps of setting a damaged database aside, for the tests' hook:
// Found when a file was found damaged, before the lock beside the database
// is taken; Locked when the lock is held and the file is known to be the
// one found damaged, before it is renamed.
enum class TSetAsideStep { Found, Locked };
// Installs `hook`, run at each step of setting a damaged database aside (for
// tests that let another copy of the program act in between); an empty hook
// removes it. Not for use while a store is being opened.
void SetSetAsideHook(std::function<void(TSetAsideStep)> hook);

// The schema version this program writes.
inline constexpr int kSchemaVersion = 2;

// The file name of the database in the per-user data folder.
inline constexpr const char* kMarksFileName = "marks.sqlite";

class TMarksStore {
public:
    // Opens (creating when missing) the database at `path`, its folder made
    // when missing. A file that is not a database, or fails SQLite's quick
    // check, is renamed to "<path>.damaged-<yyyymmdd-hhmmss>" (with its
    // journal files), unchanged, and a new database is started; Recovery()
    // then says so. Setting aside is done under a lock on "<path>.lock" and
    // only to the very file found damaged: when two copies of the program
    // find it at once, one sets it aside and the other opens its new file. A database of a later version than
    // this program knows is left alone and refused. A folder or file that cannot be written opens the stored
    // marks for reading only, when there are any; each change then fails with a message saying so. Throws
    // EMarksError when no database can be opened.
    explicit TMarksStore(const std::string& path);
    ~TMarksStore();
    TMarksStore(const TMarksStore&) = delete;
    TMarksStore& operator=(const TMarksStore&) = delete;

    const std::string& Path() const { return FPath; }
    // What happened to a damaged file on opening (UTF-8); empty when nothing.
    const std::string& Recovery() const { return FRecovery; }
    // Whether the database could be opened for reading only.
    bool IsReadOnly() const { return FReadOnly; }

    // Bookmarks. Add stores a new one (its dates set to now) and returns it
    // as stored. Update replaces the note and labels; a bookmark removed
    // meanwhile (by another copy of the program) fails with a message.
    TBookmark Add(const TPlace& place, const std::string& note, const std::vector<std::string>& labels);
    void Update(std::int64_t id, const std::string& note, const std::vector<std::string>& labels);
    void Remove(const std::vector<std::int64_t>& ids);
    // Stores each bookmark unless an identical one (SameBookmark) is stored
    // already or came before it, all in one transaction; dates left 0 are
    // set to now. Returns how many were added. Linear in the bookmarks
    // stored and given; the write lock is held only for the inserts.
    int Merge(const std::vector<TBookmark>& bookmarks);

    // Every bookmark, in Bible order.
    std::vector<TBookmark> List() const;
    // The bookmarks touching chapter `chapter` of `book` in `versification`,
    // in Bible order.
    std::vector<TBookmark> InChapter(int book, int chapter, const std::string& versification) const;
    // The bookmarks that may touch chapter `chapter` of `book` in a text
    // numbered `versification`: those of that chapter in that numbering,
    // and every one of the book made in another numbering (for the caller
    // to map), in Bible order.
    std::vector<TBookmark> ForChapter(int book, int chapter, const std::string& versification) const;
    // Every label in use, sorted.
    std::vector<std::string> Labels() const;
    // A number that changes whenever another connection changed the
    // database since this one last looked (and whenever this one did).
    std::int64_t ChangeCount() const;

    // The history, as last saved (at most kHistoryLimit places each way).
    THistory LoadHistory() const;
    void SaveHistory(const THistory& history);
    static constexpr int kHistoryLimit = 100;

    // The connection, for tests that look under the store.
    sqlite3* Handle() const { return FDb; }

private:
    void OpenFile(bool readOnly, bool immutable = false);
    // Renames the damaged file `checked` aside and starts a new one, unless
    // another copy of the program did so first (then opens what is there).
    void SetAside(const TFileId& checked, const std::string& problem);
    void Close();
    void Transaction(const std::function<void()>& body);
    // Throws, saying why, when the database is open for reading only.
    void CheckWritable() const;
    // PRAGMA data_version: changes when another connection commits.
    std::int64_t DataVersion() const;
    // The bookmarks matching `where` (parameters ?1 book, ?2 chapter, ?3
    // versification), with their labels, in Bible order.
    std::vector<TBookmark> Select(const char* where, int book, int chapter,
                                  const std::string& versification) const;

    std::string FPath;
    std::string FRecovery;
    sqlite3* FDb = nullptr;
    bool FReadOnly = false;
    // Why the database is open for reading only: it may not be written, or
    // the disk has no room for its log.
    enum class TReadOnlyCause { None, Denied, NoRoom };
    // The cause, for a message: "диск заполнен", "файл только для чтения"
    // or "папка только для чтения".
    std::string ReadOnlyCause() const;

    TReadOnlyCause FReadOnlyCause = TReadOnlyCause::None;
    bool FSettingAside = false; // the lock is held, the new file being made
    int FReopenings = 0;
    std::int64_t FLocalChanges = 0;
};

// Brings the open database `db` from its PRAGMA user_version up to
// `version` (at most kSchemaVersion), one step at a time, each step one
// transaction. Throws EMarksError when the database's version is later
// than `version` or a step fails.
void MigrateSchema(sqlite3* db, int version);
// The PRAGMA user_version of `db`.
int SchemaVersion(sqlite3* db);

// The time now, in seconds since 1970 UTC.
std::int64_t NowSeconds();

} // namespace lumeria::marks
