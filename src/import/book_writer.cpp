#include "import/book_writer.h"

#include "core/cp1251.h"
#include "core/limits.h"
#include "core/study_texts.h"
#include "core/text_layer_file.h"
#include "import/book_file.h"
#include "import/builder.h"
#include "import/folder_lock.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace lumeria::import {

namespace {

namespace fs = std::filesystem;

std::string Native(const fs::path& path) {
    return NativePath(path);
}

QString Shown(const fs::path& path) {
    return QDir::toNativeSeparators(QString::fromStdString(path.u8string()));
}

[[noreturn]] void FailCall(const fs::path& path, const QString& what, int error) {
    Fail(QStringLiteral("%1: %2: %3").arg(Shown(path), what, QString::fromStdString(ErrorText(error))));
}

// Whether `name` is one of the 66 book files or their layer files, or a
// file of a commentary's or dictionary's store: files each import writes
// anew (a book without marks, with no layer file), never the old set's.
bool IsBookFileName(const fs::path& name) {
    for (int n = 1; n <= kBookCount; ++n) {
        if (name == fs::u8path(BookFileName(n)) || name == fs::u8path(LayerPathFor(BookFileName(n))))
            return true;
    }
    return IsStudyStoreFileName(name.u8string());
}

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// Puts a set of book files in place of the old one. Book files are written
// in full and synced in a new folder beside the target, then the two folders
// change places, and the old one is removed.
class TBookWriter {
public:
    TBookWriter(TFileOps& ops, const fs::path& target)
        : FOps(ops), FTarget(target), FNew(BesideFolder(target, ".new")), FOld(BesideFolder(target, ".old")) {
    }

    // An import that stopped before its end (the program was killed, the
    // power failed, a step failed and its undoing failed too) leaves one of
    // these, which are mended here:
    //  - the new folder: it was never put in place, or it holds the old set
    //    after the folders changed places; it is removed;
    //  - the old folder without the target: the old set was moved aside and
    //    the new one not yet put in place; the old set goes back;
    //  - the old folder beside the target: the new set is in place; the old
    //    one is removed.
    // Without an unfinished import, folders of those names are someone
    // else's: one in the way stops the import, the other is left alone.
    void Recover(bool interrupted, const TImportLog& log) {
        if (!interrupted) {
            if (Exists(FNew))
                Fail(QCoreApplication::translate(
                         "Import",
                         "%1: this folder was not made by an import and is in the way of one; move or "
                         "rename it")
                         .arg(Shown(FNew)));
            if (Exists(FOld)) {
                FForeignOld = true;
                Warn(log, QCoreApplication::translate(
                              "Import", "%1: this folder was not made by an import and is left as it is")
                              .arg(Shown(FOld)));
            }
            return;
        }
        std::error_code ec;
        if (fs::is_directory(fs::symlink_status(FOld, ec))) {
            if (!Exists(FTarget)) {
                if (const int error = FOps.Rename(Native(FOld), Native(FTarget)))
                    FailCall(FOld,
                             QCoreApplication::translate("Import",
                                                         "cannot put the books of an unfinished import back"),
                             error);
                SyncFolder(FTarget.parent_path());
            } else {
                RemoveTree(FOld);
            }
        }
        if (Exists(FNew))
            RemoveTree(FNew);
    }

    // Makes the new folder, which the book files go into one by one.
    void Open() {
        if (const int error = FOps.MakeFolder(Native(FNew)))
            FailCall(FNew, QCoreApplication::translate("Import", "cannot create the folder"), error);
        FBuilding = true;
    }

    // Writes the book file of `book` in full into the new folder, synced,
    // and its layer file beside it when its layer holds a mark.
    void Write(const TImportedBook& book) {
        const std::string bytes = BookFileBytes(book);
        CheckBookSize(book.number, bytes.size());
        WriteFile(FNew / BookFileName(book.number), bytes.data(), bytes.size());
        if (HasLayerMarks(book.layer))
            WriteLayer(book.number, book.layer);
    }

    void WriteLayer(int n, const TBookLayer& layer) {
        const std::string bytes = LayerFileText(layer);
        if (bytes.size() > kMaxLayerFileBytes)
            Fail(QCoreApplication::translate(
                     "Import",
                     "%1: the notes and marks of book %2 would be %3 bytes, over the limit of %4 bytes")
                     .arg(Shown(FTarget))
                     .arg(n)
                     .arg(bytes.size())
                     .arg(kMaxLayerFileBytes));
        WriteFile(FNew / fs::u8path(LayerPathFor(BookFileName(n))), bytes.data(), bytes.size());
    }

    // Writes book file n again in UTF-8, decoded from the Windows-1251 it
    // was written in: the text turned to UTF-8 in a later book.
    // Writes a store file in full into the new folder, synced.
    void WriteNamed(const std::string& name, const std::string& bytes) {
        WriteFile(FNew / fs::u8path(name), bytes.data(), bytes.size());
    }

    void RewriteInUtf8(int n) {
        const fs::path path = FNew / BookFileName(n);
        std::string bytes;
        {
            std::ifstream in(path, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            if (!in.good() && !in.eof())
                Fail(QCoreApplication::translate("Import", "%1: cannot read").arg(Shown(path)));
        }
        // The offsets of its layer follow the verses.
        const fs::path layerPath = FNew / fs::u8path(LayerPathFor(BookFileName(n)));
        TBookLayer layer;
        try {
            layer = ReadBookLayer(Native(layerPath));
        } catch (const Exception& e) {
            Fail(QString::fromUtf8(e.what()));
        }
        if (HasLayerMarks(layer)) {
            TurnLayerToUtf8(layer, BookFileChapters(bytes));
            if (const int error = FOps.Remove(Native(layerPath)))
                FailCall(layerPath, QCoreApplication::translate("Import", "cannot replace"), error);
        }
        bytes = Cp1251ToUtf8(bytes);
        CheckBookSize(n, bytes.size());
        for (std::size_t start = 0; start < bytes.size();) {
            const std::size_t end = std::min(bytes.find("\r\n", start), bytes.size());
            if (end - start > kMaxVerseBytes)
                Fail(QCoreApplication::translate(
                         "Import", "%1: a verse of book %2 is longer than %3 bytes in UTF-8, the limit for "
                                   "a verse")
                         .arg(Shown(path))
                         .arg(n)
                         .arg(kMaxVerseBytes));
            start = end + 2;
        }
        if (const int error = FOps.Remove(Native(path)))
            FailCall(path, QCoreApplication::translate("Import", "cannot replace"), error);
        WriteFile(path, bytes.data(), bytes.size());
        if (HasLayerMarks(layer))
            WriteLayer(n, layer);
    }

    // Completes the new folder: the other files of the target carried over,
    // then `extraFiles`, and the folder's entries saved.
    void Close(const std::vector<std::pair<std::string, std::string>>& extraFiles) {
        std::error_code ec;
        if (fs::is_directory(FTarget, ec))
            CarryOver(FTarget, FNew, extraFiles);
        for (const auto& [name, bytes] : extraFiles)
            WriteFile(FNew / fs::u8path(name), bytes.data(), bytes.size());
        SyncFolder(FNew);
    }

    // Puts the new folder in the target's place: in one step where the
    // system can, else by renames that Recover() can finish or undo.
    void Swap() {
        if (!Exists(FTarget)) {
            if (const int error = FOps.Rename(Native(FNew), Native(FTarget)))
                FailCall(FTarget, QCoreApplication::translate("Import", "cannot put the new books in place"),
                         error);
            FBuilding = false;
            InPlace();
            return;
        }
        const int error = FOps.Exchange(Native(FNew), Native(FTarget));
        if (error == 0) {
            // The old set is now in the new folder's place.
            FBuilding = false;
            InPlace();
            RemoveOld(FNew);
            return;
        }
        if (!ExchangeUnsupported(error))
            FailCall(FTarget, QCoreApplication::translate("Import", "cannot put the new books in place"),
                     error);

        if (FForeignOld)
            Fail(QCoreApplication::translate(
                     "Import", "%1: this folder was not made by an import and is in the way of one; move or "
                               "rename it")
                     .arg(Shown(FOld)));
        if (const int e = FOps.Rename(Native(FTarget), Native(FOld)))
            FailCall(FTarget, QCoreApplication::translate("Import", "cannot move the old books aside"), e);
        if (const int e = FOps.Rename(Native(FNew), Native(FTarget))) {
            // Undone at once; if that fails too, the reader finds the old
            // set where it is, and its next start or the next import puts
            // it back.
            if (FOps.Rename(Native(FOld), Native(FTarget)) != 0)
                Fail(QCoreApplication::translate(
                         "Import", "%1: cannot put the new books in place: %2; the old books are in %3, and "
                                   "are put back by the reader's next start or the next import")
                         .arg(Shown(FTarget), QString::fromStdString(ErrorText(e)), Shown(FOld)));
            FailCall(FTarget, QCoreApplication::translate("Import", "cannot put the new books in place"), e);
        }
        FBuilding = false;
        InPlace();
        RemoveOld(FOld);
    }

    // A failure before the swap: the new folder goes, the target stays.
    void Abandon() noexcept {
        if (!FBuilding)
            return;
        try {
            RemoveTree(FNew);
        } catch (...) {
            // Left for the next import's Recover().
        }
    }

    // Nothing of this import is left beside the target.
    bool Clean() const { return !Exists(FNew) && (FForeignOld || !Exists(FOld)); }

    std::vector<QString> Warnings;

private:
    // A book file over the limit the reader holds it to is refused here.
    void CheckBookSize(int n, std::size_t size) const {
        if (size > kMaxBookFileBytes)
            Fail(QCoreApplication::translate(
                     "Import", "%1: book %2 would be %3 bytes, over the limit of %4 bytes for a book file")
                     .arg(Shown(FTarget))
                     .arg(n)
                     .arg(size)
                     .arg(kMaxBookFileBytes));
    }

    void WriteFile(const fs::path& path, const char* data, std::size_t size) {
        const int fd = FOps.Create(Native(path));
        if (fd < 0)
            FailCall(path, QCoreApplication::translate("Import", "cannot create"), -fd);
        int error = 0;
        QString what = QCoreApplication::translate("Import", "cannot write");
        while (size > 0 && error == 0) {
            const long n = FOps.Write(fd, data, size);
            if (n < 0)
                error = static_cast<int>(-n);
            else if (n == 0)
                error = ENOSPC; // nothing more fits
            else {
                data += n;
                size -= static_cast<std::size_t>(n);
            }
        }
        if (error == 0) {
            error = FOps.Sync(fd);
            what = QCoreApplication::translate("Import", "cannot save to the disk");
        }
        const int closed = FOps.Close(fd);
        if (error == 0 && closed != 0) {
            error = closed;
            what = QCoreApplication::translate("Import", "cannot save to the disk");
        }
        if (error != 0)
            FailCall(path, what, error);
    }

    void SyncFolder(const fs::path& folder) {
        const int fd = FOps.OpenFolder(Native(folder));
        if (fd == TFileOps::kNoFolderHandle)
            return;
        if (fd < 0)
            FailCall(folder, QCoreApplication::translate("Import", "cannot open the folder to save it"), -fd);
        int error = FOps.Sync(fd);
        const int closed = FOps.Close(fd);
        if (error == 0)
            error = closed;
        if (error != 0)
            FailCall(folder, QCoreApplication::translate("Import", "cannot save the folder to the disk"),
                     error);
    }

    // The new set has taken the target's name. Saving that change to the
    // disk may still fail; the books are in place all the same.
    void InPlace() {
        try {
            SyncFolder(FTarget.parent_path());
        } catch (const EImportError& e) {
            Warnings.push_back(QCoreApplication::translate("Import", "%1 (the new books are in place)")
                                   .arg(QString::fromUtf8(e.what())));
        }
    }

    // Everything in `from` but the book files goes into `to`: files as
    // second names of the same data (copies where the file system has no
    // such names), links as links, folders with what they hold.
    // `replaced` names files of the target that the new set brings anew.
    void CarryOver(const fs::path& from, const fs::path& to,
                   const std::vector<std::pair<std::string, std::string>>& replaced = {}) {
        std::error_code ec;
        for (const fs::directory_entry& entry : fs::directory_iterator(from, ec)) {
            const fs::path source = entry.path();
            const fs::path copy = to / source.filename();
            if (std::any_of(replaced.begin(), replaced.end(), [&source](const auto& file) {
                    return fs::u8path(file.first) == source.filename();
                }))
                continue;
            const fs::file_status status = fs::symlink_status(source, ec);
            const bool isBook = from == FTarget && IsBookFileName(source.filename());
            if (isBook && (fs::is_regular_file(status) || fs::is_symlink(status)))
                continue;
            if (isBook)
                Fail(QCoreApplication::translate("Import",
                                                 "%1: not a book file; move it out of the books folder")
                         .arg(Shown(source)));
            if (fs::is_symlink(status)) {
                const fs::path target = fs::read_symlink(source, ec);
                if (ec)
                    FailCall(source, QCoreApplication::translate("Import", "cannot read the link"),
                             ec.value());
                if (const int error = FOps.Symlink(Native(target), Native(copy)))
                    FailCall(copy, QCoreApplication::translate("Import", "cannot carry the link over"),
                             error);
            } else if (fs::is_directory(status)) {
                if (const int error = FOps.MakeFolder(Native(copy)))
                    FailCall(copy, QCoreApplication::translate("Import", "cannot create the folder"), error);
                CarryOver(source, copy);
                SyncFolder(copy);
            } else if (fs::is_regular_file(status)) {
                const int error = FOps.Link(Native(source), Native(copy));
                if (error == EXDEV || error == EPERM || error == EMLINK || error == ENOTSUP)
                    CopyFile(source, copy);
                else if (error != 0)
                    FailCall(copy, QCoreApplication::translate("Import", "cannot carry the file over"),
                             error);
            } else {
                Fail(QCoreApplication::translate(
                         "Import", "%1: neither a file, a folder nor a link; move it out of the books folder")
                         .arg(Shown(source)));
            }
        }
        if (ec)
            FailCall(from, QCoreApplication::translate("Import", "cannot list the folder"), ec.value());
    }

    void CopyFile(const fs::path& source, const fs::path& copy) {
        std::ifstream in(source, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof())
            Fail(QCoreApplication::translate("Import", "%1: cannot read").arg(Shown(source)));
        WriteFile(copy, bytes.data(), bytes.size());
    }

    void RemoveTree(const fs::path& path) { import::RemoveTree(FOps, path); }

    // The new set is in place: the old one is only in the way now, and a
    // failure to remove it is left to the next import.
    void RemoveOld(const fs::path& old) {
        try {
            RemoveTree(old);
            SyncFolder(FTarget.parent_path());
        } catch (const EImportError& e) {
            Warnings.push_back(QCoreApplication::translate(
                                   "Import",
                                   "%1 (the new books are in place; what is left of the old ones goes "
                                   "at the next import)")
                                   .arg(QString::fromUtf8(e.what())));
        }
    }

    TFileOps& FOps;
    fs::path FTarget;
    fs::path FNew;
    fs::path FOld;
    bool FBuilding = false;   // the new folder is ours to remove on failure
    bool FForeignOld = false; // a folder named like the old one that no import made
};

// The target as a full path; through a link to the folder it stands for, so
// that the folder beside it is on the same file system and the link stays.
fs::path TargetPath(const QString& folder) {
    if (folder.isEmpty())
        Fail(QCoreApplication::translate("Import", "No books folder given (the path is empty)"));
    std::error_code ec;
    fs::path target = fs::absolute(fs::u8path(folder.toStdString()), ec).lexically_normal();
    if (!ec && target.filename().empty())
        target = target.parent_path(); // a path ending in a separator
    std::error_code linkError;
    if (!ec && fs::is_symlink(fs::symlink_status(target, linkError)))
        target = fs::canonical(target, ec);
    if (ec || target.filename().empty() || !target.has_parent_path())
        Fail(QCoreApplication::translate("Import", "%1: not a folder the books can be written to")
                 .arg(folder));
    return target;
}

} // namespace

void WriteBooks(const TImportedBible& bible, const QString& folder, const TImportLog& log) {
    WriteBooks(bible, folder, log, SystemFileOps());
}

void WriteBooks(const TImportedBible& bible, const QString& folder, const TImportLog& log, TFileOps& ops) {
    for (std::size_t i = 0; i < bible.books.size(); ++i) {
        if (bible.books[i].number == 0)
            Fail(QCoreApplication::translate("Import", "%1: no text for book %2").arg(folder).arg(i + 1));
    }
    TBookSetWriter writer(folder, log, ops);
    for (const TImportedBook& book : bible.books)
        writer.Add(book);
    writer.Finish(bible.extraFiles);
}

// What a writer holds from its first book on: the locked target and the
// folder being built.
class TBookSetWriter::TState {
public:
    TState(TFileOps& ops, const fs::path& target) : lock(target), writer(ops, target) {}

    TImportLock lock;
    TBookWriter writer;
    bool done = false;
};

TBookSetWriter::TBookSetWriter(const QString& folder, const TImportLog& log)
    : TBookSetWriter(folder, log, SystemFileOps()) {}

TBookSetWriter::TBookSetWriter(const QString& folder, const TImportLog& log, TFileOps& ops)
    : FFolder(folder), FLog(log), FOps(ops), FAdded(kBookCount, false) {}

TBookSetWriter::~TBookSetWriter() {
    if (!FState || FState->done)
        return;
    FState->writer.Abandon();
    if (!FState->writer.Clean())
        return; // the next import mends what is left
    FState->lock.Release();
    // Only what is empty goes: what another program put there meanwhile stays.
    std::error_code ec;
    for (const std::string& folder : FMadeFolders) {
        if (!fs::remove(fs::u8path(folder), ec))
            break;
    }
}

void TBookSetWriter::Open() {
    const fs::path target = TargetPath(FFolder);
    std::error_code ec;
    const fs::file_status status = fs::status(target, ec);
    if (fs::exists(status) && !fs::is_directory(status))
        Fail(QCoreApplication::translate("Import", "%1: not a folder").arg(FFolder));
    // A folder whose entries cannot be changed would take the new set and
    // then keep the old one beside it for ever: it is refused before
    // anything changes. One marked read-only is refused for every user.
    if (fs::is_directory(status)) {
        const QFileInfo info(Shown(target));
        if (!info.isWritable() ||
            (fs::status(target, ec).permissions() &
             (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write)) == fs::perms::none)
            Fail(QCoreApplication::translate(
                     "Import", "%1: the books folder is read-only; make it writable, or import into another "
                               "folder")
                     .arg(FFolder));
    }
    for (fs::path above = target.parent_path(); !above.empty() && !Exists(above);
         above = above.parent_path()) {
        FMadeFolders.push_back(Native(above));
        if (above == above.parent_path())
            break;
    }
    const fs::path parent = target.parent_path();
    std::error_code made;
    fs::create_directories(parent, made);
    if (made) {
        // What stands in the way is named: the system's word for it ("File
        // exists", "Not a directory") does not say which part of the path.
        for (fs::path part = parent; part != part.parent_path(); part = part.parent_path()) {
            std::error_code kind;
            if (!fs::exists(fs::symlink_status(part, kind)))
                continue;
            if (fs::is_directory(fs::status(part, kind)))
                break;
            Fail((fs::is_regular_file(fs::status(part, kind))
                      ? QCoreApplication::translate("Import", "%1: cannot create the folder: %2 is a file")
                      : QCoreApplication::translate("Import",
                                                    "%1: cannot create the folder: %2 is not a folder"))
                     .arg(Shown(parent), Shown(part)));
        }
        FailCall(parent, QCoreApplication::translate("Import", "cannot create the folder"), made.value());
    }

    // One import at a time into a folder: the tool and the reader's import
    // dialog would otherwise mend each other's half-built folder away.
    auto state = std::make_unique<TState>(FOps, target);
    RequireHeld(state->lock, target, FFolder);
    FState = std::move(state); // from here on, the destructor cleans up
    FState->writer.Recover(FState->lock.Interrupted(), FLog);
    FState->writer.Open();
}

void TBookSetWriter::Add(const TImportedBook& book) {
    if (book.number < 1 || book.number > kBookCount)
        Fail(QCoreApplication::translate("Import", "%1: no text for book %2").arg(FFolder).arg(book.number));
    CheckCancelled(FLog);
    if (!FState)
        Open();
    if (book.encoding == ETextEncoding::Utf8 && FEncoding == ETextEncoding::Cp1251) {
        // One text, one encoding: what came before in Windows-1251 follows.
        for (std::size_t i = 0; i < FAdded.size(); ++i) {
            if (FAdded[i])
                FState->writer.RewriteInUtf8(static_cast<int>(i) + 1);
        }
        FEncoding = ETextEncoding::Utf8;
    }
    if (book.encoding == ETextEncoding::Cp1251 && FEncoding == ETextEncoding::Utf8) {
        TImportedBook turned = book;
        TurnLayerToUtf8(turned.layer, book.chapters);
        for (auto& chapter : turned.chapters) {
            for (std::string& verse : chapter)
                verse = Cp1251ToUtf8(verse);
        }
        turned.fileName = Cp1251ToUtf8(turned.fileName);
        turned.encoding = ETextEncoding::Utf8;
        FState->writer.Write(turned);
    } else {
        FState->writer.Write(book);
    }
    FAdded[static_cast<std::size_t>(book.number - 1)] = true;
}

void TBookSetWriter::Finish(const std::vector<std::pair<std::string, std::string>>& extraFiles) {
    for (std::size_t i = 0; i < FAdded.size(); ++i) {
        if (!FAdded[i])
            Fail(QCoreApplication::translate("Import", "%1: no text for book %2").arg(FFolder).arg(i + 1));
    }
    TImportProgress writing;
    writing.phase = TImportProgress::EPhase::Writing;
    writing.step = kBookCount;
    writing.total = kBookCount;
    writing.text =
        QCoreApplication::translate("Import", "Writing %1 book files into %2").arg(kBookCount).arg(FFolder);
    PutInPlace(extraFiles, writing);
}

void TBookSetWriter::AddFile(const std::string& name, const std::string& bytes) {
    CheckCancelled(FLog);
    if (!FState)
        Open();
    FState->writer.WriteNamed(name, bytes);
    ++FFiles;
}

void TBookSetWriter::FinishFiles(const std::vector<std::pair<std::string, std::string>>& extraFiles) {
    if (!FState)
        Open();
    TImportProgress writing;
    writing.phase = TImportProgress::EPhase::Writing;
    writing.step = FFiles;
    writing.total = FFiles;
    writing.text = QCoreApplication::translate("Import", "Writing %1 files into %2").arg(FFiles).arg(FFolder);
    PutInPlace(extraFiles, writing);
}

void TBookSetWriter::PutInPlace(const std::vector<std::pair<std::string, std::string>>& extraFiles,
                                const TImportProgress& writing) {
    Report(FLog, writing);
    FState->writer.Close(extraFiles);
    CheckCancelled(FLog);
    FState->writer.Swap();
    FState->done = true;
    if (FState->writer.Clean())
        FState->lock.Release();
    for (const QString& warning : FState->writer.Warnings)
        Warn(FLog, warning);
}

QString InterruptedImportBooks(const QString& folder) {
    if (folder.isEmpty())
        return {};
    std::error_code ec;
    const fs::path target = fs::absolute(fs::u8path(folder.toStdString()), ec).lexically_normal();
    if (ec || target.filename().empty())
        return {};
    const fs::path old = BesideFolder(target, ".old");
    if (Exists(target) || !Exists(TImportLock::MarkPath(target)) || !fs::is_directory(old, ec))
        return {};
    {
        TImportLock lock(target);
        if (lock.Held() && !lock.Interrupted())
            lock.Release(); // the import that left them has just finished
        if (lock.Held() && lock.Interrupted()) {
            TFileOps& ops = SystemFileOps();
            if (!Exists(target) && ops.Rename(Native(old), Native(target)) == 0) {
                SyncFolderIfPossible(ops, target.parent_path());
                return Shown(target);
            }
        }
    }
    return fs::is_directory(old, ec) ? Shown(old) : QString();
}

} // namespace lumeria::import
