// Where the book files live, and what the import accepts: the one rule used
// by the reader and by lumeria-import.
//
// The folder "Books" beside the program comes first. When it does not exist,
// the per-user data folder is used (QStandardPaths::AppDataLocation +
// "/Books"), then each system data folder of the same kind, so that a
// distribution can ship a text. The first of them that exists is the one in
// use; when none exists, the per-user folder is the one named in messages.
#pragma once

#include <QString>
#include <QStringList>

namespace lumeria::import {

struct TBooksFolders {
    QString beside;     // "Books" beside the program file
    QString user;       // the per-user data folder
    QStringList system; // the system data folders, in their order
};

// The folders of this program run: the program file's folder (symbolic links
// resolved) and the standard data locations of the application's
// organisation and name.
TBooksFolders StandardBooksFolders();

// Puts `folder` in place of the program file's folder for StandardBooksFolders
// (an empty string gives the real one back). Tests use it, so that nothing
// lying beside the test programs counts.
void SetProgramFolder(const QString& folder);

// The first of the folders that exists; the per-user folder when none does.
// A folder missing because an import stopped half-way counts as there: its
// books are put back (import/book_writer.h, InterruptedImportBooks), or,
// where they cannot be, the folder they wait in is the one returned.
QString FindBooksFolder(const TBooksFolders& folders);
inline QString FindBooksFolder() {
    return FindBooksFolder(StandardBooksFolders());
}

// Where lumeria-import writes without a target argument: beside the program
// when that folder exists or can be made there, otherwise the per-user
// folder. `systemProgramFolder` says that the program sits in a folder
// shared by all programs (such as /usr/bin), where nothing else is made.
QString ImportTargetFolder(const TBooksFolders& folders, bool systemProgramFolder);
QString ImportTargetFolder();

// Where the reader's import writes: the folder in use when it exists and
// can be written, otherwise the per-user folder.
QString ReaderImportFolder(const QString& inUse, const TBooksFolders& folders);

// Whether `folder` is the folder of programs the install puts lumeria in, or
// one of the system's usual program folders.
bool IsSystemProgramFolder(const QString& folder);

// The name filters of a file dialog choosing an import input, the formats
// the import reads first ("Name (*.a *.b)").
QStringList InputNameFilters();

} // namespace lumeria::import
