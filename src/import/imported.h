// What every part of the import shares: the text read from an input, the
// failures, and the log through which an import reports what it does.
#pragma once

#include "core/bible.h"
#include "core/errors.h"
#include "core/text_encoding.h"
#include "core/text_layer.h"
#include "import/manifest.h"

#include <QCoreApplication>
#include <QString>

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace lumeria::import {

// The import's messages are written in English and translated with Qt's
// tools: QCoreApplication::translate("Import", "...") in the context "Import".
class TText {
    Q_DECLARE_TR_FUNCTIONS(Import)
};

// A failed import. The message (UTF-8) names the file and, where there is
// one, the line, book, chapter and verse.
class EImportError : public Exception {
public:
    using Exception::Exception;
};

// An import stopped because the caller asked for it (TImportLog::cancelled).
class EImportCancelled : public EImportError {
public:
    using EImportError::EImportError;
};

// An import the Books folder cannot take and a text of the library can: a
// letter Windows-1251 lacks, or a text of some books only.
class EImportNotForBooksFolder : public EImportError {
public:
    using EImportError::EImportError;
};

// How the verses and names of a text are stored: Windows-1251 while every
// letter of the text has a byte there (the Books folder always), else UTF-8.
using lumeria::ETextEncoding;

// The manifest's word for an encoding ("Windows-1251", "UTF-8"), and back;
// what is not "UTF-8" (an older manifest names none) is Windows-1251.
QString EncodingName(ETextEncoding encoding);
ETextEncoding EncodingFromName(const QString& name);

// A mark of the text layer as a reader finds it in one verse (see
// core/text_layer.h): `begin` and `end` are UTF-16 positions in the verse
// as passed to TBibleBuilder::AddVerse (a footnote's or a cross-reference's
// place: `end` == `begin`); `text` and `extra` as the layer keeps them
// (layer markup for a note; a Strong's word's numbers and morphology).
struct TVerseMark {
    ELayerKind kind = ELayerKind::Footnote;
    qsizetype begin = 0;
    qsizetype end = 0;
    QString text;
    QString extra;
};

struct TImportedBook {
    int number = 0;    // catalogue number; 0 while the input had no such book
    QString inputName; // how the input called it ("Gen", "Genesis", "1")
    QString source;    // the file it was read from
    // Verses in `encoding`, never empty and free of line breaks and NULs,
    // normalised to NFC. Emptied once the book has gone to TImportLog::book.
    std::vector<std::vector<std::string>> chapters;
    // The marks beside the verses, by chapter - 1 (as many as `chapters`
    // while the builder fills it), their offsets into the verses as
    // `chapters` holds them. Emptied with `chapters`.
    TBookLayer layer;
    // The number of verses of each chapter, kept when the text has gone.
    std::vector<int> verseCounts;
    // The text's own name for the book, where its source has one ("Psalms").
    QString ownName;
    // The name line of the book file, in `encoding`; empty: the catalogue's.
    std::string fileName;
    // The encoding of `chapters` and `fileName`. A text turns to UTF-8 at its
    // first letter Windows-1251 lacks: the books before it came in
    // Windows-1251, the rest in UTF-8.
    ETextEncoding encoding = ETextEncoding::Cp1251;

    // The number of verses of each chapter: of the text where it is held,
    // else as kept when it went.
    std::vector<int> VerseCounts() const;
};

struct TImportedBible {
    std::array<TImportedBook, kBookCount> books; // by catalogue number - 1
    // What the source says about the text: its name, language, numbering.
    TTextManifest metadata;
    // Further files written beside the book files in the same all-or-nothing
    // step, by name (the text's manifest); they replace files of that name.
    std::vector<std::pair<std::string, std::string>> extraFiles;
    // The encoding of the text as a whole: UTF-8 once any book is.
    ETextEncoding encoding = ETextEncoding::Cp1251;
    // The books that hold a chapter at least.
    int BookCount() const;
    int ChapterCount() const;
    int VerseCount() const;
};

// How far an import has come: `step` of `total` books read, then `step` of
// `total` book files written. `text` is a line for a log, or empty where
// the step has nothing to say beyond its count.
struct TImportProgress {
    enum class EPhase { Reading, Writing };
    EPhase phase = EPhase::Reading;
    int step = 0;
    int total = 0;
    QString text;
};

// Where the import reports what it does, and how a caller stops it. Any of
// the functions may be empty.
struct TImportLog {
    std::function<void(const TImportProgress&)> progress;
    std::function<void(const QString&)> warning;
    // Asked between books and before the book files are put in place; true
    // stops the import with EImportCancelled, leaving the books as they were.
    std::function<bool()> cancelled;
    // Takes each book as soon as it has been read in full and checked, in
    // the input's order; the reader then drops its text and keeps only its
    // verse counts, so that an import holds one book's text at a time.
    std::function<void(TImportedBook&)> book;
    // Whether the text is one of the library beside the Books folder. Such
    // a text may be stored in UTF-8: a letter Windows-1251 lacks turns it to
    // UTF-8, where it stops any other import. And it may hold some of the 66
    // books only (a New Testament, a Psalter): each book its source lacks is
    // written as a book file of no chapter, where any other import is
    // refused for it.
    bool libraryText = false;
    // The verse numbering the caller states for the text (libsword's name:
    // "Synodal", "KJV"), empty when it states none. A reader places a
    // Psalm's title by it: in verse 1 or above it.
    QString versification;
};

// Throws EImportCancelled when the caller asked to stop.
void CheckCancelled(const TImportLog& log);

// Passes a warning to the log, when it takes warnings.
void Warn(const TImportLog& log, const QString& message);

// Passes a step to the log, when it takes progress.
void Report(const TImportLog& log, const TImportProgress& progress);

} // namespace lumeria::import
