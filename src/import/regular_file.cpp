/*
 * Wraps a descriptor from the core opener in a QFile, turning failures into errno values.
 */
#include "import/regular_file.h"

#include "core/regular_file.h"

#include <cerrno>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace lumeria::import {

int OpenRegularFile(QFile& file) {
    const int fd = lumeria::OpenRegularFile(QFile::encodeName(file.fileName()).toStdString());
    if (fd < 0)
        return errno != 0 ? errno : EIO;
    // With AutoCloseHandle the QFile closes fd; if open fails, fd is still to be closed here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
#ifdef _WIN32
        ::_close(fd);
#else
        ::close(fd);
#endif
        return EIO;
    }
    return 0;
}

} // namespace lumeria::import
