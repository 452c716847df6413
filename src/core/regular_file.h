// Opening a file that must be a regular one: a book file, a text's manifest,
// a bookmark file. A named pipe in its place would hold the program until
// someone wrote to it, a device could be read without end, and a folder is
// no file; each is refused at once.
#pragma once

#include <string>

namespace lumeria {

// Opens `path` (UTF-8) for reading when it is a regular file (or a link to
// one), without waiting on whatever else is there: the descriptor, not
// inherited by programs started later, or -1 with errno set (EINVAL when the
// path is there but no regular file). On Windows, a descriptor of _wopen.
int OpenRegularFile(const std::string& path);

} // namespace lumeria
