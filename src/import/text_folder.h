// A folder of per-book UTF-8 text files (*.txt, e.g. "01-Gen.txt"), one
// verse a line: "Abbr C:V text". A book's lines follow each other, chapters
// and verses in increasing order; a book may go on in the next file.
#pragma once

#include "import/imported.h"

#include <QString>

namespace lumeria::import {

TImportedBible ReadTextFolder(const QString& folder, const TImportLog& log = {});

} // namespace lumeria::import
