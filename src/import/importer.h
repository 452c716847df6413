// The book import: reads a Bible text in a public format, checks all of it,
// and writes the program's book files Book1.boo..Book66.boo in Windows-1251.
//
// Input formats:
//  - a folder of UTF-8 text files (*.txt, e.g. "01-Gen.txt"), one verse a
//    line: "Abbr C:V text";
//  - one Zefania XML file: XMLBIBLE/BIBLEBOOK[@bnumber]/CHAPTER[@cnumber]/
//    VERS[@vnumber], book numbers 1..66 in the Western order;
//  - USFM, OSIS and SWORD modules, read by their own modules (usfm.h,
//    osis.h, sword.h).
// Books are recognised by abbreviation or number and placed in the
// catalogue's (Russian Synodal) order.
#pragma once

#include "core/bible.h"
#include "core/errors.h"
#include "import/file_ops.h"
#include "import/manifest.h"

#include <QString>
#include <QStringView>

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace lumeria::import {

// A failed import. The message (UTF-8) names the file and, where there is
// one, the line, book, chapter and verse.
class EImportError : public Exception {
public:
    using Exception::Exception;
};

// The catalogue number of a book from one of its usual abbreviations or
// names, English or Russian ("Gen", "Genesis", "Быт", "1 Kings", "Rom"), or
// from its number in the Western order ("45" is Romans); letter case, blanks,
// dots, hyphens and underscores do not matter. 0 for anything else.
int BookFromAbbreviation(QStringView abbreviation);

// The catalogue number of the book with number `western` (1..66) in the
// Western order: the general letters (59..65) come before Paul's (45..58) in
// the catalogue. 0 outside 1..66.
int BookFromWesternNumber(int western);

// The standard English abbreviation of catalogue book n ("Gen", "Jas",
// "Rom"); empty outside 1..66.
QString StandardAbbreviation(int n);

struct TImportedBook {
    int number = 0;    // catalogue number; 0 while the input had no such book
    QString inputName; // how the input called it ("Gen", "Genesis", "1")
    QString source;    // the file it was read from
    // Verses in Windows-1251, never empty and free of line breaks and NULs.
    std::vector<std::vector<std::string>> chapters;
    // The text's own name for the book, where its source has one ("Psalms").
    QString ownName;
    // The name line of the book file, Windows-1251; empty: the catalogue's.
    std::string fileName;
};

struct TImportedBible {
    std::array<TImportedBook, kBookCount> books; // by catalogue number - 1
    // What the source says about the text: its name, language, numbering.
    TTextManifest metadata;
    // Further files written beside the book files in the same all-or-nothing
    // step, by name (the text's manifest); they replace files of that name.
    std::vector<std::pair<std::string, std::string>> extraFiles;
    int ChapterCount() const;
    int VerseCount() const;
};

// An import stopped because the caller asked for it (TImportLog::cancelled).
class EImportCancelled : public EImportError {
public:
    using EImportError::EImportError;
};

// Where the import reports what it does, and how a caller stops it. Any of
// the functions may be empty.
struct TImportLog {
    std::function<void(const QString&)> progress;
    std::function<void(const QString&)> warning;
    // Asked between books and before the book files are put in place; true
    // stops the import with EImportCancelled, leaving the books as they were.
    std::function<bool()> cancelled;
};

// Throws EImportCancelled when the caller asked to stop.
void CheckCancelled(const TImportLog& log);

// Reads and checks a whole text; throws EImportError on the first fault.
TImportedBible ReadTextFolder(const QString& folder, const TImportLog& log = {});
TImportedBible ReadZefania(const QString& file, const TImportLog& log = {});
// Reads any input by what it is: "sword:NAME" or a *.conf file is a SWORD
// module (import/sword.h); a folder holding .usfm/.sfm files is USFM, any
// other folder text files; a *.zip is zipped USFM (import/usfm.h); another
// file is XML, OSIS when its root element is osis (import/osis.h), else
// Zefania.
TImportedBible ReadInput(const QString& path, const TImportLog& log = {});

// The book file of one book: its catalogue name, then each chapter opened by
// an empty line with one verse a line, then the name again as the closing
// line; CR LF line ends.
std::string BookFileBytes(const TImportedBook& book);

// Writes the 66 book files into `folder`, creating it when needed, all or
// nothing. The new set is built in a folder beside it (".<name>.new"), every
// file written in full and synced, together with the folder's other files
// (files carried over as hard links, or copies where the file system has
// none; links and subfolders as they are); then the two folders change
// places in one step (renameat2 RENAME_EXCHANGE), or where the system
// cannot, by two renames through ".<name>.old"; then the old set is
// removed. A failure at any step leaves the whole old set or the whole new
// one. What an import killed half-way leaves beside the folder is mended at
// the start of the next: the old set goes back unless the new one was
// already in place. A file named like a book that is not a regular file or
// a link (a folder "Book30.boo") stops the import.
void WriteBooks(const TImportedBible& bible, const QString& folder, const TImportLog& log = {});
// The same with the file system calls of `ops` (tests make them fail).
void WriteBooks(const TImportedBible& bible, const QString& folder, const TImportLog& log, TFileOps& ops);

struct TImportSummary {
    int books = 0;
    int chapters = 0;
    int verses = 0;
};

// Reads `input` in full, then writes the book files into `folder`. Nothing is
// written when the input has a fault.
TImportSummary ImportBible(const QString& input, const QString& folder, const TImportLog& log = {});

} // namespace lumeria::import
