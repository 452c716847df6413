// Windows-1251 text, as the program holds it, turned into Qt's strings where
// it is shown: the one place the front end decodes it.
#pragma once

#include <QString>

#include <string_view>

namespace lumeria::app {

// Decodes Windows-1251 bytes for display; each byte is one character.
QString FromCp1251(std::string_view text);

} // namespace lumeria::app
