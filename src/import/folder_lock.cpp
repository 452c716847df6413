#include "import/folder_lock.h"

#include "import/builder.h"

#include <QCoreApplication>
#include <QDir>

#include <cerrno>

#ifdef _WIN32
#include <fstream>
#endif

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace lumeria::import {

namespace fs = std::filesystem;

fs::path BesideFolder(const fs::path& target, const char* tail) {
    fs::path name(".");
    name += target.filename();
    name += tail;
    return target.parent_path() / name;
}

fs::path TImportLock::MarkPath(const fs::path& target) {
    return BesideFolder(target, ".import");
}

void RequireHeld(const TImportLock& lock, const fs::path& target, const QString& folder) {
    const QString mark =
        QDir::toNativeSeparators(QString::fromStdString(TImportLock::MarkPath(target).u8string()));
    if (lock.NotAFile())
        Fail(QCoreApplication::translate("Import", "%1: not a regular file, where an import keeps its mark; "
                                                   "nothing is written until it is moved away")
                 .arg(mark));
    if (lock.Error() != 0)
        Fail(QStringLiteral("%1: %2: %3")
                 .arg(mark, QCoreApplication::translate("Import", "cannot create"),
                      QString::fromStdString(ErrorText(lock.Error()))));
    if (!lock.Held())
        Fail(QCoreApplication::translate("Import", "%1: another import is writing into this folder")
                 .arg(folder));
}

#ifndef _WIN32

namespace {

// Keeps the parent's new entry on the disk: the mark must be there before
// any folder it vouches for.
void SyncParent(const fs::path& path) {
    const int fd = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

TImportLock::TImportLock(const fs::path& target) : FPath(MarkPath(target)) {
    // The file may be removed by the import that holds it between our open
    // and our lock: the lock counts only on the file that is still there.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Never waiting, and never taking a terminal: what stands in the
        // file's place may be a named pipe or a device, linked there or put
        // there meanwhile.
        constexpr int kFlags = O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
        bool created = true;
        int fd = ::open(FPath.c_str(), kFlags | O_CREAT | O_EXCL, 0644);
        if (fd < 0 && errno == EEXIST) {
            created = false;
            // Looked at before it is opened: opening a device may do
            // something of its own.
            struct stat there {};
            if (::stat(FPath.c_str(), &there) == 0 ? !S_ISREG(there.st_mode)
                                                   : ::lstat(FPath.c_str(), &there) == 0) {
                FNotAFile = true; // a link to nothing, when stat failed
                FError = EINVAL;
                return;
            }
            fd = ::open(FPath.c_str(), kFlags);
            if (fd < 0 && errno == ENOENT)
                continue;
        }
        if (fd < 0) {
            FError = errno != 0 ? errno : EIO;
            return;
        }
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            ::close(fd);
            FNotAFile = true;
            FError = EINVAL;
            return;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            if (errno != EWOULDBLOCK)
                FError = errno != 0 ? errno : EIO;
            return; // another import holds it
        }
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) != 0 || ::stat(FPath.c_str(), &named) != 0 || held.st_ino != named.st_ino ||
            held.st_dev != named.st_dev) {
            ::close(fd);
            continue;
        }
        if (created)
            SyncParent(FPath);
        FFd = fd;
        FHeld = true;
        FInterrupted = !created;
        return;
    }
    FError = EAGAIN;
}

TImportLock::~TImportLock() {
    if (FFd >= 0)
        ::close(FFd); // and so unlocks
}

void TImportLock::Release() {
    if (FFd < 0)
        return;
    // Removed while still locked: an import waiting on it then tries again.
    ::unlink(FPath.c_str());
    ::close(FFd);
    FFd = -1;
}

#else

TImportLock::TImportLock(const fs::path& target) : FPath(MarkPath(target)) {
    std::error_code ec;
    FInterrupted = fs::exists(FPath, ec);
    if (!FInterrupted && !std::ofstream(FPath, std::ios::binary)) {
        FError = EACCES;
        return;
    }
    FHeld = true;
}

TImportLock::~TImportLock() = default;

void TImportLock::Release() {
    std::error_code ec;
    fs::remove(FPath, ec);
}

#endif

} // namespace lumeria::import
