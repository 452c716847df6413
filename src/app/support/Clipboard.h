// The system clipboard.
#pragma once

#include <string_view>

namespace lumeria::app {

// Replaces the clipboard's whole content with `text` (UTF-8), placed as
// Unicode text. An empty text leaves the clipboard holding an empty text.
void PlaceTextOnClipboard(std::string_view text);

} // namespace lumeria::app
