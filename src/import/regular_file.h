// The files of the library read through Qt (a text's manifest, the name line
// of its book files) and the files of an input folder, opened as the book
// files are: only a regular file is opened, and a named pipe or a device in
// its place is refused at once (core/regular_file.h).
#pragma once

#include <QFile>

namespace lumeria::import {

// Opens `file`, named and not open, for reading when its name is a regular
// file (or a link to one): 0, or else the errno value of the failure, EINVAL
// when something is there but no regular file; the file is left closed.
int OpenRegularFile(QFile& file);

} // namespace lumeria::import
