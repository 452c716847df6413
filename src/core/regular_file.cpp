#include "core/regular_file.h"

#include <cerrno>

#ifdef _WIN32
#include <fcntl.h>
#include <filesystem>
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace lumeria {

int OpenRegularFile(const std::string& path) {
#ifdef _WIN32
    // Windows has no named pipes in the file system's folders; a device name
    // ("CON") is no regular file.
    const std::filesystem::path p = std::filesystem::u8path(path);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(p, ec)) {
        errno = ec ? ENOENT : EINVAL;
        return -1;
    }
    return ::_wopen(p.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
#else
    // Looked at before it is opened: opening a device may do something of
    // its own (rewind a tape, take a terminal).
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return -1;
    if (!S_ISREG(st.st_mode)) {
        errno = EINVAL;
        return -1;
    }
    // Without blocking: opening a named pipe put in its place meanwhile would
    // otherwise wait for a writer. The check is made again on what was
    // opened, so nothing put in the file's place in between is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return -1;
    const bool known = ::fstat(fd, &st) == 0;
    if (!known || !S_ISREG(st.st_mode)) {
        const int error = known ? EINVAL : errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    // Reads of a regular file never wait; the flag is cleared all the same,
    // for whoever reads it next.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
#endif
}

} // namespace lumeria
