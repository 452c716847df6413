// The bytes of one book file, as the reader loads it.
#pragma once

#include "import/imported.h"

#include <string>

namespace lumeria::import {

// The book file of one book: its catalogue name, then each chapter opened by
// an empty line with one verse a line, then the name again as the closing
// line; CR LF line ends.
std::string BookFileBytes(const TImportedBook& book);

} // namespace lumeria::import
