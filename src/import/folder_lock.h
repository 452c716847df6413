// One import at a time into a books folder, and the mark of an import that
// has not finished.
#pragma once

#include <QString>

#include <filesystem>

namespace lumeria::import {

// The entry ".<name><tail>" beside the folder `target` ("<name>" its name):
// where an import into it keeps its mark and its new and old sets.
std::filesystem::path BesideFolder(const std::filesystem::path& target, const char* tail);

// An exclusive lock on the books folder `target` for as long as the object
// lives, taken on the file ".<name>.import" beside it, so that imports into
// other folders of the same parent go on side by side. The file stays while
// an import runs, and after one that was killed or could not clean up, so
// the folders ".<name>.new" and ".<name>.old" beside the target are known
// for an import's own only while it is there. Where the system has no such
// lock, Held() is true.
class TImportLock {
public:
    explicit TImportLock(const std::filesystem::path& target);
    ~TImportLock();
    TImportLock(const TImportLock&) = delete;
    TImportLock& operator=(const TImportLock&) = delete;

    bool Held() const { return FHeld; }
    // The file was there before this import: one before it did not finish.
    bool Interrupted() const { return FInterrupted; }
    // 0, or the errno value of the failure to create or open the file.
    int Error() const { return FError; }
    // Something that is no regular file (a named pipe, a device, a folder,
    // a link to one or to nothing) stands where the file goes: it is
    // neither opened nor removed, and Error() is EINVAL.
    bool NotAFile() const { return FNotAFile; }
    // The import finished and left nothing beside the target: the file goes.
    void Release();

    // The file's path for `target`.
    static std::filesystem::path MarkPath(const std::filesystem::path& target);

private:
    std::filesystem::path FPath;
    int FFd = -1;
    bool FHeld = false;
    bool FInterrupted = false;
    bool FNotAFile = false;
    int FError = 0;
};

// Throws EImportError unless `lock` is held: what stands in place of its
// file, or why the file could not be made, or that another import into
// `folder` (as the message names it) holds it.
void RequireHeld(const TImportLock& lock, const std::filesystem::path& target, const QString& folder);

} // namespace lumeria::import
