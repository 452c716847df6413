// Windows-1251 (Cyrillic) code page: the encoding of the book files and of
// every text the program holds. Conversion happens only at the edges: when a
// text is shown or placed on the system clipboard, and when the import tool
// writes book files.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lumeria {

// The Unicode code point of one Windows-1251 byte. Every byte maps to a code
// point; the one unassigned byte, 0x98, maps to U+0098 so that decoding and
// encoding round-trip.
char32_t Cp1251ToUnicode(unsigned char byte);

// The Windows-1251 byte of a code point, or -1 when the code page lacks it.
int UnicodeToCp1251(char32_t code);

// Decodes Windows-1251 bytes to UTF-8.
std::string Cp1251ToUtf8(std::string_view text);

// Decodes Windows-1251 bytes to UTF-16 code units (each byte is one unit).
std::u16string Cp1251ToUtf16(std::string_view text);

// Encodes UTF-8 to Windows-1251. Stops at the first character that is not
// valid UTF-8 or has no Windows-1251 byte: returns false, leaves what was
// converted so far in `out` and, when `badOffset` is given, stores the byte
// offset of that character in `text`.
bool Utf8ToCp1251(std::string_view text, std::string& out, std::size_t* badOffset = nullptr);

// Encodes a UTF-8 literal that is known to be representable; throws
// std::invalid_argument otherwise. For the program's own texts.
std::string Cp1251(std::string_view utf8);

} // namespace lumeria
