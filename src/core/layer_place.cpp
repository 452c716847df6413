#include "core/layer_place.h"

#include "core/book_names.h"

#include <algorithm>
#include <charconv>

namespace lumeria {

namespace {

// A number from 1 that fills `text`.
bool PositiveNumber(std::string_view text, int& out) {
    if (text.empty() || text.size() > 4)
        return false;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1)
        return false;
    out = value;
    return true;
}

struct TOsisPoint {
    int book = 0;
    int chapter = 0;
    int verse = 0; // 0: no verse given
};

// "Book.C" or "Book.C.V", a work before a colon and a part after "!" left out.
bool ParsePoint(std::string_view text, TOsisPoint& out) {
    if (const auto colon = text.find(':'); colon != std::string_view::npos)
        text.remove_prefix(colon + 1);
    if (const auto bang = text.find('!'); bang != std::string_view::npos)
        text = text.substr(0, bang);
    const auto dot = text.find('.');
    if (dot == std::string_view::npos || dot == 0)
        return false;
    const std::string_view name = text.substr(0, dot);
    // A book named by its number alone ("45.3.1") is no OSIS name.
    if (name.find_first_not_of("0123456789") == std::string_view::npos)
        return false;
    out.book = BookFromSpelling(name);
    if (out.book == 0)
        return false;
    std::string_view rest = text.substr(dot + 1);
    const auto second = rest.find('.');
    if (!PositiveNumber(rest.substr(0, second), out.chapter))
        return false;
    out.verse = 0;
    return second == std::string_view::npos || PositiveNumber(rest.substr(second + 1), out.verse);
}

} // namespace

bool ParseLinkPlace(std::string_view osis, TLinkPlace& out) {
    while (!osis.empty() && (osis.front() == ' ' || osis.front() == '\t'))
        osis.remove_prefix(1);
    while (!osis.empty() && (osis.back() == ' ' || osis.back() == '\t'))
        osis.remove_suffix(1);
    const auto dash = osis.find('-');
    TOsisPoint first;
    if (!ParsePoint(osis.substr(0, dash), first))
        return false;
    TLinkPlace place{first.book, first.chapter, first.verse, first.verse};
    if (dash != std::string_view::npos && first.verse > 0) {
        TOsisPoint last;
        std::string_view end = osis.substr(dash + 1);
        // "Ps.23.1-6": the end a verse of the same chapter.
        int verse = 0;
        if (PositiveNumber(end, verse))
            last = {first.book, first.chapter, verse};
        else if (!ParsePoint(end, last))
            return false;
        if (last.book != first.book || last.chapter != first.chapter)
            place.lastVerse = 0;
        else if (last.verse >= first.verse)
            place.lastVerse = last.verse;
    }
    out = place;
    return true;
}

std::uint32_t DecodedOffset(std::string_view line, ETextEncoding encoding, std::uint32_t bytes) {
    const std::size_t end = std::min<std::size_t>(bytes, line.size());
    if (encoding != ETextEncoding::Utf8)
        return static_cast<std::uint32_t>(end); // one unit a byte
    std::uint32_t units = 0;
    for (std::size_t i = 0; i < end; ++i) {
        const auto b = static_cast<unsigned char>(line[i]);
        if ((b & 0xC0) == 0x80)
            continue;
        // A four-byte sequence is a character outside the BMP: two units.
        units += b >= 0xF0 ? 2 : 1;
    }
    return units;
}

} // namespace lumeria
