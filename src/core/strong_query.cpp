/*
 * Separates the Strong's numbers named in a query from the words beside them. The query is cut
 * into tokens outside quotation marks, each token is tried as a range and then as a single number,
 * and what matches is blanked out of the copy of the text that becomes the words. A number travels
 * as one integer key: its digits, with the kStrongHebrew bit added for H, so keys of one letter
 * compare by number. The parsers write their output only on success, and the naming functions turn
 * keys back into text.
 */
#include "core/strong_query.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace lumeria {

namespace {

// The number of digits `text` is made of (leading zeros left out) as a
// value, or false.
bool ParseDigits(std::string_view text, std::uint32_t& value) {
    if (text.empty())
        return false;
    std::uint32_t v = 0;
    std::size_t significant = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        // Zeros count only once a nonzero digit has come: "00026" has two significant digits and
        // gives 26.
        if (v != 0 || c != '0')
            ++significant;
        // Checked before the multiplication, so v stays at five digits at most and cannot overflow
        // however long the text is.
        if (significant > 5)
            return false;
        v = v * 10 + static_cast<std::uint32_t>(c - '0');
    }
    // Zero is no number, so "G0" and "G000" are refused too.
    if (v == 0 || v > kMaxStrongNumber)
        return false;
    value = v;
    return true;
}

bool LetterIsHebrew(char c, bool& hebrew) {
    if (c == 'G' || c == 'g')
        hebrew = false;
    else if (c == 'H' || c == 'h')
        hebrew = true;
    else
        return false;
    return true;
}

// The dashes a range may be written with: '-', '–' and '—'.
std::size_t DashAt(std::string_view text, std::size_t i) {
    if (text[i] == '-')
        return 1;
    // The dash is three bytes long in UTF-8. Near the end of the text compare sees fewer bytes and
    // simply finds no match, but i itself must lie inside the text.
    if (text.compare(i, 3, "\xE2\x80\x93") == 0 || text.compare(i, 3, "\xE2\x80\x94") == 0)
        return 3;
    return 0;
}

// The whole token must be one dash; "--" is none.
bool IsDash(std::string_view token) {
    return !token.empty() && DashAt(token, 0) == token.size();
}

// "G25-G27", "G25-27" as a range of one letter.
bool ParseRangeToken(std::string_view token, TStrongRange& range) {
    // Starts at 1 because a number must stand before the dash. The first dash found decides: in
    // "G25-G27-G30" the rest, "G27-G30", is no number and the token is refused.
    for (std::size_t i = 1; i < token.size(); ++i) {
        const std::size_t dash = DashAt(token, i);
        if (dash == 0)
            continue;
        std::uint32_t first = 0, last = 0;
        if (!ParseStrongNumber(token.substr(0, i), first))
            return false;
        const std::string_view second = token.substr(i + dash);
        if (!ParseStrongNumber(second, last)) {
            if (!ParseDigits(second, last))
                return false;
            // A bare second number takes the letter of the first: "H25-27" ends at H27.
            last |= first & kStrongHebrew;
        }
        // "G25-H27" is refused, since a range between letters would span unrelated keys.
        if ((first & kStrongHebrew) != (last & kStrongHebrew))
            return false;
        // Kept in ascending order, so "G27-G25" gives G25 to G27.
        range = first <= last ? TStrongRange{first, last} : TStrongRange{last, first};
        return true;
    }
    return false;
}

// Byte offsets into the query, with end just past the token.
struct TToken {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// The tokens of a query that stand outside quotation marks.
std::vector<TToken> TokensOutsideQuotes(std::string_view text) {
    std::vector<TToken> tokens;
    bool inPhrase = false;
    std::size_t start = 0;
    bool inToken = false;
    // Ends the token being read, if there is one, and keeps it only when no phrase is open.
    const auto close = [&](std::size_t at) {
        if (inToken && !inPhrase)
            tokens.push_back({start, at});
        inToken = false;
    };
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        std::size_t length = 1;
        bool separator = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',' || c == ';';
        // The straight quote sets neither opening nor closing, so it can do both, depending on
        // whether a phrase is open.
        bool opening = false, closing = false, quote = c == '"';
        if (text.compare(i, 2, "\xC2\xA0") == 0) {
            separator = true;
            length = 2;
        } else if (text.compare(i, 2, "\xC2\xAB") == 0 || text.compare(i, 2, "\xC2\xBB") == 0) {
            quote = true;
            opening = text[i + 1] == '\xAB';
            closing = !opening;
            length = 2;
        } else if (text.compare(i, 3, "\xE2\x80\x9C") == 0 || text.compare(i, 3, "\xE2\x80\x9D") == 0 ||
                   text.compare(i, 3, "\xE2\x80\x9E") == 0) {
            quote = true;
            opening = text[i + 2] != '\x9D';
            closing = !opening;
            length = 3;
        }
        if (separator || quote) {
            // Must run before inPhrase changes: in G26"love" the token G26 is still outside the
            // phrase and is kept.
            close(i);
            // As the word search reads them: a mark that cannot open a
            // phrase closes the one open, and one that cannot close it
            // opens one.
            if (quote) {
                if (inPhrase && !opening)
                    inPhrase = false;
                else if (!inPhrase && !closing)
                    inPhrase = true;
            }
        } else if (!inToken) {
            inToken = true;
            start = i;
        }
        i += length;
    }
    // The last token has no separator after it. After a quote left open it is dropped like the
    // rest of that phrase.
    close(text.size());
    return tokens;
}

// Only ASCII capitals are lowered, which is enough to match "Strong:" and "STRONG:".
bool StartsWithPrefix(std::string_view token) {
    constexpr std::string_view kPrefix = "strong:";
    if (token.size() < kPrefix.size())
        return false;
    for (std::size_t i = 0; i < kPrefix.size(); ++i) {
        char c = token[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != kPrefix[i])
            return false;
    }
    return true;
}

} // namespace

// Reads a letter and its digits with nothing after them: "h07225" gives the key of H7225.
bool ParseStrongNumber(std::string_view text, std::uint32_t& key) {
    bool hebrew = false;
    std::uint32_t number = 0;
    if (text.size() < 2 || !LetterIsHebrew(text[0], hebrew) || !ParseDigits(text.substr(1), number))
        return false;
    key = number | (hebrew ? kStrongHebrew : 0);
    return true;
}

// Leading zeros are not kept in a key, so a number typed as "G0026" is named "G26".
std::string StrongName(std::uint32_t key) {
    return ((key & kStrongHebrew) != 0 ? "H" : "G") + std::to_string(key & ~kStrongHebrew);
}

std::string StrongRangeName(const TStrongRange& range) {
    if (range.first == range.last)
        return StrongName(range.first);
    return StrongName(range.first) + "\xE2\x80\x93" + StrongName(range.last);
}

TStrongQuery SplitStrongQuery(std::string_view utf8) {
    TStrongQuery query;
    // The words start as a full copy and keep its length, so token offsets into the query also
    // hold in them.
    query.words.assign(utf8.data(), utf8.size());
    // Every Strong's number holds a digit: a query of words alone, as
    // nearly every query is, names none and is not split into tokens.
    if (std::none_of(utf8.begin(), utf8.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return query;
    const std::vector<TToken> tokens = TokensOutsideQuotes(utf8);
    const auto text = [&](std::size_t k) {
        return utf8.substr(tokens[k].begin, tokens[k].end - tokens[k].begin);
    };
    // Overwrites with spaces instead of erasing: later offsets stay valid and the words on either
    // side do not run together.
    const auto blank = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = tokens[from].begin; i < tokens[to].end; ++i)
            query.words[i] = ' ';
    };
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        std::string_view token = text(k);
        // Remembers where the prefix stood, so that "strong:" is blanked together with a number
        // from the next token.
        std::size_t first = k;
        if (StartsWithPrefix(token)) {
            // 7 is the length of "strong:" and must change with kPrefix.
            token.remove_prefix(7);
            // "strong: G26": the number in the next token.
            if (token.empty() && k + 1 < tokens.size()) {
                ++k;
                token = text(k);
            }
        }
        TStrongRange range;
        std::uint32_t key = 0;
        if (ParseRangeToken(token, range)) {
            query.ranges.push_back(range);
            blank(first, k);
        } else if (ParseStrongNumber(token, key)) {
            range = {key, key};
            // "G25 - G27": a range over three tokens.
            std::uint32_t last = 0;
            // Here the last number needs its own letter. In "G25 - H27" the letters differ, so G25
            // is taken alone and H27 is read on a later turn.
            if (k + 2 < tokens.size() && IsDash(text(k + 1)) && ParseStrongNumber(text(k + 2), last) &&
                (last & kStrongHebrew) == (key & kStrongHebrew)) {
                range = key <= last ? TStrongRange{key, last} : TStrongRange{last, key};
                // Steps over the dash and the last number, so that blank covers all three tokens
                // and the loop does not read G27 again.
                k += 2;
            }
            query.ranges.push_back(range);
            blank(first, k);
        } else {
            // Going back also lets the token after a lone "strong:" be tried again by itself.
            k = first; // not a number: the prefix's own token is a word
        }
    }
    return query;
}

} // namespace lumeria
