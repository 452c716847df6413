// How the verses and book names of a text are stored: Windows-1251 (the
// Books folder's text, and any text whose letters all have a byte there), or
// UTF-8. Book text stays in its encoding in the core; it is decoded once,
// where it leaves the core to be shown, copied or compared with typed text.
#pragma once

#include "core/cp1251.h"

#include <string>
#include <string_view>

namespace lumeria {

enum class ETextEncoding { Cp1251, Utf8 };

// `text` of a text in `encoding`, as UTF-8.
inline std::string TextToUtf8(std::string_view text, ETextEncoding encoding) {
    return encoding == ETextEncoding::Utf8 ? std::string(text) : Cp1251ToUtf8(text);
}

} // namespace lumeria
