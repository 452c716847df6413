/*
 * Carries out file system calls and turns their outcome into errno values, with one set of method
 * bodies for Windows and one for other systems. Calls that yield a descriptor or a count return
 * failures negated, so callers test for a value below zero; the others return 0 or the positive
 * errno value. The helpers at the end work on a TFileOps passed in, so an override of a virtual
 * method takes effect inside them too. The class holds no data, and descriptors belong to the
 * caller from Create or OpenFolder until Close.
 */
#include "import/file_ops.h"

#include "import/imported.h"

#include <QDir>
#include <QString>

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <filesystem>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef RENAME_EXCHANGE
// The flag's value in the Linux kernel interface, for C library headers that do not define it.
#define RENAME_EXCHANGE (1 << 1)
#endif
#endif

namespace lumeria::import {

namespace {

// Must wrap the call directly, before anything else can change errno. EIO stands in when errno is
// 0, so a failure is never returned as success.
int Result(int rc) {
    return rc == 0 ? 0 : (errno != 0 ? errno : EIO);
}

} // namespace

TFileOps::~TFileOps() = default;

#ifdef _WIN32

int TFileOps::Create(const std::string& path) {
    // _O_EXCL makes an existing file an error instead of opening it, and _O_BINARY keeps line
    // feeds from being written as CR LF.
    const int fd = ::_wopen(std::filesystem::u8path(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY,
                            _S_IREAD | _S_IWRITE);
    return fd >= 0 ? fd : -(errno != 0 ? errno : EIO);
}

long TFileOps::Write(int fd, const char* data, std::size_t size) {
    // _write takes an unsigned count but returns an int, so one call is held to 1 GiB: of 3 GiB
    // asked, at most 1 GiB is written and the caller must come back for the rest.
    const unsigned chunk = size > 0x40000000u ? 0x40000000u : static_cast<unsigned>(size);
    const int n = ::_write(fd, data, chunk);
    return n >= 0 ? n : -(errno != 0 ? errno : EIO);
}

int TFileOps::Sync(int fd) {
    return Result(::_commit(fd));
}

int TFileOps::Close(int fd) {
    return Result(::_close(fd));
}

// Windows keeps a folder's entries on the disk by itself: there is nothing
// to open or sync.
int TFileOps::OpenFolder(const std::string&) {
    return kNoFolderHandle;
}

namespace {

int ErrorOf(const std::error_code& ec) {
    // Only the generic category's numbers are errno values; a number from another category would
    // be misread as one, so it becomes EIO.
    return !ec ? 0 : (ec.category() == std::generic_category() ? ec.value() : EIO);
}

} // namespace

int TFileOps::MakeFolder(const std::string& path) {
    std::error_code ec;
    // create_directory returns false without an error when the folder is already there; EEXIST
    // gives the same answer as mkdir.
    if (!std::filesystem::create_directory(std::filesystem::u8path(path), ec) && !ec)
        return EEXIST;
    return ErrorOf(ec);
}

int TFileOps::Rename(const std::string& from, const std::string& to) {
    std::error_code ec;
    std::filesystem::rename(std::filesystem::u8path(from), std::filesystem::u8path(to), ec);
    return ErrorOf(ec);
}

int TFileOps::Exchange(const std::string&, const std::string&) {
    return ENOSYS;
}

int TFileOps::Link(const std::string& from, const std::string& to) {
    std::error_code ec;
    std::filesystem::create_hard_link(std::filesystem::u8path(from), std::filesystem::u8path(to), ec);
    return ErrorOf(ec);
}

int TFileOps::Symlink(const std::string& target, const std::string& path) {
    std::error_code ec;
    std::filesystem::create_symlink(std::filesystem::u8path(target), std::filesystem::u8path(path), ec);
    return ErrorOf(ec);
}

int TFileOps::Remove(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove(std::filesystem::u8path(path), ec);
    return ErrorOf(ec);
}

#else

int TFileOps::Create(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    return fd >= 0 ? fd : -(errno != 0 ? errno : EIO);
}

long TFileOps::Write(int fd, const char* data, std::size_t size) {
    for (;;) {
        const ssize_t n = ::write(fd, data, size);
        if (n >= 0)
            return static_cast<long>(n);
        // EINTR means a signal came before any byte was written, so repeating the same call
        // duplicates nothing.
        if (errno != EINTR)
            return -(errno != 0 ? errno : EIO);
    }
}

int TFileOps::Sync(int fd) {
    return Result(::fsync(fd));
}

int TFileOps::Close(int fd) {
    return Result(::close(fd));
}

int TFileOps::OpenFolder(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return fd >= 0 ? fd : -(errno != 0 ? errno : EIO);
}

int TFileOps::MakeFolder(const std::string& path) {
    return Result(::mkdir(path.c_str(), 0755));
}

int TFileOps::Rename(const std::string& from, const std::string& to) {
    return Result(::rename(from.c_str(), to.c_str()));
}

int TFileOps::Exchange(const std::string& a, const std::string& b) {
#ifdef SYS_renameat2
    // Through syscall(): older C libraries have no wrapper for it.
    return Result(static_cast<int>(
        ::syscall(SYS_renameat2, AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE)));
#else
    (void)a;
    (void)b;
    return ENOSYS;
#endif
}

// Fails with EEXIST when `to` exists, where Rename would replace an existing file.
int TFileOps::Link(const std::string& from, const std::string& to) {
    return Result(::link(from.c_str(), to.c_str()));
}

// `target` is stored as given and need not exist; a relative one is resolved from the folder
// holding the link.
int TFileOps::Symlink(const std::string& target, const std::string& path) {
    return Result(::symlink(target.c_str(), path.c_str()));
}

int TFileOps::Remove(const std::string& path) {
    return Result(::remove(path.c_str()));
}

#endif

TFileOps& SystemFileOps() {
    static TFileOps ops;
    return ops;
}

bool ExchangeUnsupported(int error) {
    return error == ENOSYS || error == EINVAL || error == ENOTSUP || error == EOPNOTSUPP;
}

std::string ErrorText(int error) {
#ifdef EDQUOT
    // A used-up quota is told as a full disk too, with the system's own words in brackets to tell
    // them apart.
    if (error == EDQUOT)
        return "the disk is full (" + std::string(std::strerror(error)) + ")";
#endif
    if (error == ENOSPC)
        return "the disk is full (" + std::string(std::strerror(error)) + ")";
    if (error == 0)
        return "the system gave no reason";
    return std::strerror(error);
}

std::string NativePath(const std::filesystem::path& path) {
    return path.u8string();
}

void RemoveTree(TFileOps& ops, const std::filesystem::path& path) {
    std::error_code ec;
    // symlink_status does not follow links, so a link to a folder is removed itself and what it
    // points to stays untouched.
    if (std::filesystem::is_directory(std::filesystem::symlink_status(path, ec))) {
        for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(path, ec))
            RemoveTree(ops, entry.path());
    }
    // Runs after the entries inside are gone, since Remove takes only an empty folder. If the
    // folder could not be listed, the loop is skipped and the failure shows here.
    if (const int error = ops.Remove(NativePath(path)))
        throw EImportError(QStringLiteral("%1: %2: %3")
                               .arg(QDir::toNativeSeparators(QString::fromStdString(NativePath(path))),
                                    QCoreApplication::translate("Import", "cannot remove"),
                                    QString::fromStdString(ErrorText(error)))
                               .toStdString());
}

void SyncFolderIfPossible(TFileOps& ops, const std::filesystem::path& folder) {
    const int fd = ops.OpenFolder(NativePath(folder));
    // kNoFolderHandle is negative as well, so this one test covers both a failed open and a system
    // with nothing to sync.
    if (fd < 0)
        return;
    ops.Sync(fd);
    ops.Close(fd);
}

} // namespace lumeria::import
