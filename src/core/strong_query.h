// Strong's numbers in a search query.
//
// A query token is a Strong's number when it is a Latin G or H (either
// case) followed by digits and nothing else: "G26", "h7225", "H0430" (the
// leading zeros do not count: H430). It may be written "strong:G26". Two
// numbers of one letter joined by a hyphen or a dash ("G25-G27", "G25-27",
// "G25 – G27") are the numbers between them. Tokens are separated by
// blanks, "," and ";"; a token inside quotation marks is a word of a
// phrase, never a number. Every other token is left to the word search as
// it is, so no word, phrase or reference that reads otherwise changes: a
// word that is a Latin letter and digits alone is no word of any text's
// language.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumeria {

// A Strong's number as the index keys it: the number, with kStrongHebrew
// set for a Hebrew one (H), so the Greek ones sort first.
constexpr std::uint32_t kStrongHebrew = std::uint32_t{1} << 31;
// The largest number taken: the lexicons' numbers stay far below it, and a
// longer run of digits is no Strong's number.
constexpr std::uint32_t kMaxStrongNumber = 99999;

// "G26", "h7225", "H0430" (whole, nothing around it) as a key; false when
// it is no Strong's number.
bool ParseStrongNumber(std::string_view text, std::uint32_t& key);
// The key written as the lexicons write it: "G26", "H430".
std::string StrongName(std::uint32_t key);

// Numbers `first` to `last` (keys of one letter, first <= last).
struct TStrongRange {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    bool operator==(const TStrongRange& o) const { return first == o.first && last == o.last; }
};

// "G26", or "G25–G27" for a range.
std::string StrongRangeName(const TStrongRange& range);

struct TStrongQuery {
    // The numbers the query names, in its order.
    std::vector<TStrongRange> ranges;
    // The query (UTF-8) with those tokens blanked out: its words, for the
    // word search.
    std::string words;
};

TStrongQuery SplitStrongQuery(std::string_view utf8);

} // namespace lumeria
