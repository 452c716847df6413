/*
 * Converts between Windows-1251 and Unicode, one character at a time. ASCII and the main Cyrillic
 * block are computed by offset, and the bytes between them go through one table that serves both
 * directions, so decoding and encoding cannot drift apart. The string functions are loops over
 * these two conversions; only encoding can fail.
 */
#include "core/cp1251.h"

#include "core/utf8.h"

#include <array>
#include <stdexcept>

namespace lumeria {

namespace {

// Code points of the bytes 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F.
constexpr std::array<char16_t, 64> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8
};

} // namespace

char32_t Cp1251ToUnicode(unsigned char byte) {
    if (byte < 0x80)
        return byte;
    // The Cyrillic block is contiguous: 0xC0 gives U+0410 and 0xFF gives U+044F.
    if (byte >= 0xC0)
        return 0x0410 + (byte - 0xC0);
    return kHigh[byte - 0x80];
}

int UnicodeToCp1251(char32_t code) {
    if (code < 0x80)
        return static_cast<int>(code);
    if (code >= 0x0410 && code <= 0x044F)
        return static_cast<int>(0xC0 + (code - 0x0410));
    // Searches the table backwards from value to position: U+2116 is found at index 57, so its
    // byte is 0x80 + 57 = 0xB9.
    for (std::size_t i = 0; i < kHigh.size(); ++i) {
        if (kHigh[i] == code)
            return static_cast<int>(0x80 + i);
    }
    return -1;
}

std::string Cp1251ToUtf8(std::string_view text) {
    std::string out;
    // Two bytes hold a Cyrillic letter; signs such as U+20AC need three, and then the string may
    // grow past this reserve.
    out.reserve(text.size() * 2);
    for (char ch : text)
        AppendUtf8(out, Cp1251ToUnicode(static_cast<unsigned char>(ch)));
    return out;
}

std::u16string Cp1251ToUtf16(std::string_view text) {
    std::u16string out(text.size(), u'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        out[i] = static_cast<char16_t>(Cp1251ToUnicode(static_cast<unsigned char>(text[i])));
    return out;
}

bool Utf8ToCp1251(std::string_view text, std::string& out, std::size_t* badOffset) {
    out.clear();
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t code = 0;
        const std::size_t len = DecodeUtf8(text, i, code);
        // A length of 0 means nothing was decoded; it is treated like a character without a byte,
        // so the loop never stalls on it.
        const int byte = len ? UnicodeToCp1251(code) : -1;
        if (byte < 0) {
            if (badOffset)
                *badOffset = i;
            return false;
        }
        out += static_cast<char>(byte);
        i += len;
    }
    return true;
}

std::string Cp1251(std::string_view utf8) {
    std::string out;
    if (!Utf8ToCp1251(utf8, out))
        throw std::invalid_argument("text not representable in Windows-1251");
    return out;
}

} // namespace lumeria
