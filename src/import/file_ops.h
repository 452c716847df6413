// The file system calls the import makes to put book files in place, each a
// virtual function, so that a test can make any one of them fail. The
// system's own calls are in SystemFileOps(). Paths are native (UTF-8).
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace lumeria::import {

class TFileOps {
public:
    virtual ~TFileOps();

    // A new file opened for writing; it must not exist. The descriptor, or
    // minus an errno value.
    virtual int Create(const std::string& path);
    // Writes up to `size` bytes: the number written, which may be fewer
    // than asked, or minus an errno value.
    virtual long Write(int fd, const char* data, std::size_t size);
    // Forces what was written to the disk. 0, or an errno value; so for the
    // calls below.
    virtual int Sync(int fd);
    virtual int Close(int fd);
    // A folder opened to sync its entries: the descriptor, or minus an errno
    // value, or kNoFolderHandle where the system keeps folders on the disk
    // by itself (Windows).
    virtual int OpenFolder(const std::string& path);
    static constexpr int kNoFolderHandle = -0x7fff;
    virtual int MakeFolder(const std::string& path);
    virtual int Rename(const std::string& from, const std::string& to);
    // Swaps two existing paths in one step. ENOSYS, EINVAL or ENOTSUP where
    // the system or the file system cannot.
    virtual int Exchange(const std::string& a, const std::string& b);
    // A second name for an existing file.
    virtual int Link(const std::string& from, const std::string& to);
    virtual int Symlink(const std::string& target, const std::string& path);
    // Removes a file, a link or an empty folder.
    virtual int Remove(const std::string& path);
};

// The calls of the system the program runs on.
TFileOps& SystemFileOps();

// Whether an Exchange() error means only that the system has no such call.
bool ExchangeUnsupported(int error);

// `path` in the native form the calls above take.
std::string NativePath(const std::filesystem::path& path);

// Removes `path` and all it holds through `ops`; throws EImportError naming
// the first entry that cannot be removed.
void RemoveTree(TFileOps& ops, const std::filesystem::path& path);

// Saves the entries of `folder` to the disk where the system lets it; a
// failure is let pass: the change stands, only its trip to the disk waits.
void SyncFolderIfPossible(TFileOps& ops, const std::filesystem::path& folder);

// The text of an errno value for a message: a full disk is called so, and
// no value gives "Unknown error".
std::string ErrorText(int error);

} // namespace lumeria::import
