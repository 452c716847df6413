// Book text and the program's own Windows-1251 texts, turned into Qt's
// strings where they are shown: the one place the front end decodes them.
#pragma once

#include "core/text_encoding.h"

#include <QString>

#include <string_view>

namespace lumeria::app {

// Decodes Windows-1251 bytes for display; each byte is one character.
QString FromCp1251(std::string_view text);

// Decodes the text of a book (a verse, a book's name) by its text's encoding.
QString FromBookText(std::string_view text, ETextEncoding encoding);

} // namespace lumeria::app
