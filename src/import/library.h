// The library of texts: the main text in the Books folder, and further texts
// beside it in the same data folder, each in Texts/<id>/ with its book files
// Book1.boo .. Book66.boo and its manifest (import/manifest.h).
//
// A reader reads the libraries of several data folders as one (beside the
// program, per-user, system: import/locations.h), in their order, the one in
// use first. A text is known by its id: where two folders hold texts of the
// same id, the first folder's is the one read, and the other is named in its
// `hidden`, so that a listing can say so.
#pragma once

#include "core/study_texts.h"
#include "import/file_ops.h"
#include "import/importer.h"
#include "import/locations.h"
#include "import/manifest.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace lumeria::import {

// The id of the main text, the one in the Books folder.
inline constexpr char kMainTextId[] = "main";

struct TLibraryText {
    QString id;     // kMainTextId, or the name of its folder in Texts
    QString folder; // the folder of its book files
    TTextManifest manifest;
    QString booksFolder; // the Books folder of the library it is in
    QStringList hidden;  // the folders of texts of the same id further down, not read

    // What it is: a Bible, or a commentary or dictionary read beside one
    // (its manifest's Kind).
    ETextKind Kind() const;
    bool IsBible() const { return Kind() == ETextKind::Bible; }
};

// The folder of the library's further texts: "Texts" beside `booksFolder`.
QString TextsFolder(const QString& booksFolder);

// Whether `id` may name a text: 1 to 32 of the letters a-z, A-Z, the digits
// and "-", "_", starting with a letter or digit; kMainTextId names the main
// text. An id is a folder name, so nothing else is taken.
bool IsTextId(const QString& id);

// `text` as a listing printed to a terminal shows it: each control or format
// character (a tab, a line end, the escape that starts a terminal's commands,
// a mark that turns the direction of writing) written as "\xHH" or
// "\uHHHH", so that what a manifest holds neither breaks the columns nor
// drives the terminal. Line ends are kept when `keepLineEnds` (a message of
// several lines).
QString PrintableText(const QString& text, bool keepLineEnds = false);

// The folder of text `id` (the main text's: `booksFolder`).
QString TextFolder(const QString& booksFolder, const QString& id);

// The manifest a text without one is shown with: for the main text the
// Synodal text the program was made for, for another its id.
TTextManifest DefaultManifest(const QString& id);

// The texts of the library: the main text first when its folder holds book
// files, then the others by id. A missing manifest, or a missing key in one,
// is filled from DefaultManifest().
std::vector<TLibraryText> ListTexts(const QString& booksFolder);
// Text `id` as ListTexts() would list it, read alone; none when the library
// lacks it (or `id` names no text).
std::optional<TLibraryText> FindText(const QString& booksFolder, const QString& id);

// The texts of the libraries of `booksFolders` read as one: the first main
// text found, then each folder's other texts in the folders' order, by id; a
// text whose id an earlier folder holds is left out and named in the `hidden`
// of the one listed.
std::vector<TLibraryText> ListTexts(const QStringList& booksFolders);
// Text `id` from the first of `booksFolders` that holds it (without `hidden`).
std::optional<TLibraryText> FindText(const QStringList& booksFolders, const QString& id);

// The Books folders a reader's library spans: the one in use
// (FindBooksFolder), then beside the program, per-user and system, each
// once.
QStringList LibraryFolders(const TBooksFolders& folders);

// Whether a text of the library beside `booksFolder` can be written: the
// Texts folder, or the nearest folder above it that exists, can be.
bool CanWriteLibrary(const QString& booksFolder);

// Where a text imported into the library of `inUse` goes: there when it can
// be written (CanWriteLibrary), otherwise into the library of `user`.
QString LibraryImportFolder(const QString& inUse, const QString& user);

// The texts of a library looked up by id, as FindText() finds them, each read
// again only once its files changed: its manifest (its time or size), or
// whether its first book file is there. A window that shows texts keeps one,
// so that choosing a text does not read the library each time.
class TTextFinder {
public:
    std::optional<TLibraryText> Find(const QString& booksFolder, const QString& id);
    // From the first of `booksFolders` that holds it, as FindText finds it.
    std::optional<TLibraryText> Find(const QStringList& booksFolders, const QString& id);

private:
    // What a text's files were like when it was read.
    struct TStamp {
        bool hasBooks = false;
        bool hasManifest = false;
        std::filesystem::file_time_type written{};
        std::uintmax_t size = 0;
        bool operator==(const TStamp& other) const {
            return hasBooks == other.hasBooks && hasManifest == other.hasManifest &&
                   written == other.written && size == other.size;
        }
    };
    struct TEntry {
        TStamp stamp;
        std::optional<TLibraryText> text;
    };
    static TStamp StampOf(const QString& folder);
    std::map<std::pair<QString, QString>, TEntry> FEntries;
};

// What the user says of a text, over what its source says: empty fields
// leave the source's.
struct TTextOptions {
    QString name;
    QString shortName;
    QString language;
    QString versification;
};

// The manifest of a text imported from `input` as `id`: the source's
// metadata under `options`; the name falls back on the short name, the
// short name on the id; a numbering the text does not state is the one its
// verse counts fit best. Throws EImportError for a numbering libsword does
// not know.
TTextManifest MakeManifest(const TImportedBible& bible, const QString& id, const QString& input,
                           const TTextOptions& options);

// Reads `input` in full and writes it as text `id` of the library beside
// `booksFolder` (the main text for kMainTextId, its book names the
// catalogue's), its manifest with it, all or nothing as WriteBooks does. A
// text other than the main one keeps its own book names where its source
// has them. A SWORD commentary or dictionary is written in its store
// (core/study_texts.h) the same way, never as the main text.
TImportSummary ImportText(const QString& input, const QString& booksFolder, const QString& id,
                          const TTextOptions& options, const TImportLog& log = {});

// Removes text `id` (not the main one) from the library, all or nothing: its
// folder is first renamed out of the library in one step, then deleted; what
// a failure leaves of it after the rename goes at the next removal or import.
void RemoveText(const QString& booksFolder, const QString& id, const TImportLog& log = {});
void RemoveText(const QString& booksFolder, const QString& id, const TImportLog& log, TFileOps& ops);

} // namespace lumeria::import
