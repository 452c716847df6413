#include "import/file_ops.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef RENAME_EXCHANGE
#define RENAME_EXCHANGE (1 << 1)
#endif

namespace lumeria::import {

namespace {

int Result(int rc) {
    return rc == 0 ? 0 : (errno != 0 ? errno : EIO);
}

} // namespace

TFileOps::~TFileOps() = default;

int TFileOps::Create(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    return fd >= 0 ? fd : -(errno != 0 ? errno : EIO);
}

long TFileOps::Write(int fd, const char* data, std::size_t size) {
    for (;;) {
        const ssize_t n = ::write(fd, data, size);
        if (n >= 0)
            return static_cast<long>(n);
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

int TFileOps::Link(const std::string& from, const std::string& to) {
    return Result(::link(from.c_str(), to.c_str()));
}

int TFileOps::Symlink(const std::string& target, const std::string& path) {
    return Result(::symlink(target.c_str(), path.c_str()));
}

int TFileOps::Remove(const std::string& path) {
    return Result(::remove(path.c_str()));
}

TFileOps& SystemFileOps() {
    static TFileOps ops;
    return ops;
}

bool ExchangeUnsupported(int error) {
    return error == ENOSYS || error == EINVAL || error == ENOTSUP || error == EOPNOTSUPP;
}

std::string ErrorText(int error) {
    if (error == ENOSPC || error == EDQUOT)
        return "the disk is full (" + std::string(std::strerror(error)) + ")";
    if (error == 0)
        return "the system gave no reason";
    return std::strerror(error);
}

} // namespace lumeria::import
