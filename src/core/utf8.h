// UTF-8, read and written: the one codec of the program's core. The texts
// the user types and the names the program shows are UTF-8; the book text
// itself is Windows-1251 (core/cp1251.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lumeria {

// Appends code point `code` (at most U+10FFFF) to `out`.
void AppendUtf8(std::string& out, char32_t code);

// Reads the sequence that starts at text[i] into `code`: its length in
// bytes, or 0 when it is not well formed (a stray continuation byte, a
// sequence cut short, an overlong form, a surrogate, beyond U+10FFFF).
std::size_t DecodeUtf8(std::string_view text, std::size_t i, char32_t& code);

// The code point at text[i], moving `i` past it; a byte that starts no
// well-formed sequence is taken alone, as the code point of its value.
char32_t NextCodePoint(std::string_view text, std::size_t& i);

} // namespace lumeria
