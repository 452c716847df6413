// Puts a set of book files in place of the old one, all or nothing.
#pragma once

#include "import/file_ops.h"
#include "import/imported.h"

#include <QString>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace lumeria::import {

class TImportLock;

// Writes the 66 book files into `folder`, creating it when needed, all or
// nothing. The new set is built in a folder beside it (".<name>.new"), every
// file written in full and synced, together with the folder's other files
// (files carried over as hard links, or copies where the file system has
// none; links and subfolders as they are); then the two folders change
// places in one step (renameat2 RENAME_EXCHANGE), or where the system
// cannot, by two renames through ".<name>.old"; then the old set is
// removed. A failure at any step leaves the whole old set or the whole new
// one; once the new set is in place, what fails after (saving the parent
// folder's entries, removing the old set) is a warning.
//
// One import at a time writes into a folder, and while it runs the file
// ".<name>.import" beside the folder marks the two folders beside it as its
// own. What an import killed half-way leaves is mended at the start of the
// next: the old set goes back unless the new one was already in place.
// Folders of those names that no import left are left alone: the import
// stops when one is in its way. A file named like a book that is not a
// regular file or a link (a folder "Book30.boo") stops the import, and so
// does a books folder that cannot be written.
void WriteBooks(const TImportedBible& bible, const QString& folder, const TImportLog& log = {});
// The same with the file system calls of `ops` (tests make them fail).
void WriteBooks(const TImportedBible& bible, const QString& folder, const TImportLog& log, TFileOps& ops);

// The same step taken a book at a time, as the books are read, so that no
// more than one book is held: each book is written into the new folder as
// it comes, and Finish() puts the whole set in place. The folder is checked,
// locked and the new folder made when the first book comes. Destroyed
// before Finish() has put the set in place (a fault in the input, a cancel,
// a failed step), the writer removes what it built, the folders above the
// target it made included, and leaves the old set as it was.
class TBookSetWriter {
public:
    TBookSetWriter(const QString& folder, const TImportLog& log);
    TBookSetWriter(const QString& folder, const TImportLog& log, TFileOps& ops);
    ~TBookSetWriter();
    TBookSetWriter(const TBookSetWriter&) = delete;
    TBookSetWriter& operator=(const TBookSetWriter&) = delete;

    // Writes the book file of `book` into the new folder. The set is in one
    // encoding: a book in UTF-8 after books in Windows-1251 (the text turned
    // to UTF-8 there) rewrites those in UTF-8, and later books follow.
    void Add(const TImportedBook& book);
    // The encoding of the books written so far.
    ETextEncoding Encoding() const { return FEncoding; }
    // Carries the folder's other files over, writes `extraFiles` (by name,
    // replacing files of that name), and puts the new set in place. Every
    // one of the 66 books must have been added.
    void Finish(const std::vector<std::pair<std::string, std::string>>& extraFiles = {});

    // A commentary's or dictionary's files (core/study_texts.h) written the
    // same way: each file into the new folder as it comes, and the set put
    // in place by FinishFiles(), which takes no books. The old folder's book
    // files and store files are not carried over.
    void AddFile(const std::string& name, const std::string& bytes);
    void FinishFiles(const std::vector<std::pair<std::string, std::string>>& extraFiles);

private:
    class TState;
    void Open();
    void PutInPlace(const std::vector<std::pair<std::string, std::string>>& extraFiles,
                    const TImportProgress& writing);

    QString FFolder;
    const TImportLog& FLog;
    TFileOps& FOps;
    std::unique_ptr<TState> FState;
    std::vector<bool> FAdded;
    ETextEncoding FEncoding = ETextEncoding::Cp1251;
    int FFiles = 0;                        // the store files added
    std::vector<std::string> FMadeFolders; // the folders above the target Open() made, deepest first
};

// Where the books of `folder` are when the folder is missing because an
// import stopped between its two renames (the old set moved aside, the new
// one not yet in place): the old set is put back where it can be, and the
// folder returned; where it cannot, the folder the old set waits in. Empty
// when no import left the books elsewhere.
QString InterruptedImportBooks(const QString& folder);

} // namespace lumeria::import
