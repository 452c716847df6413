// The bytes of one book file, as the reader loads it.
#pragma once

#include "import/imported.h"

#include <string>
#include <string_view>
#include <vector>

namespace lumeria::import {

// The book file of one book: its catalogue name, then each chapter opened by
// an empty line with one verse a line, then the name again as the closing
// line; CR LF line ends.
std::string BookFileBytes(const TImportedBook& book);

// The verses of each chapter of a book file's bytes (as BookFileBytes
// writes them).
std::vector<std::vector<std::string>> BookFileChapters(std::string_view bytes);

// Turns the offsets of `layer`, bytes of the Windows-1251 verses of
// `chapters`, into those of the same verses in UTF-8.
void TurnLayerToUtf8(TBookLayer& layer, const std::vector<std::vector<std::string>>& chapters);

} // namespace lumeria::import
