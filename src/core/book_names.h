// The names and abbreviations of the books, English and Russian: one table
// shared by the reference parser and the import of outside texts.
#pragma once

#include <string>
#include <string_view>

namespace lumeria {

// The catalogue number of the book with number `western` (1..66) in the
// Western order: the general letters (59..65) come before Paul's (45..58) in
// the catalogue. 0 outside 1..66.
int BookFromWesternNumber(int western);

// A spelling of a book name reduced for matching (UTF-8): blanks, dots,
// hyphens and underscores dropped, Latin and Cyrillic letters in lower case.
std::string NormalizedBookSpelling(std::string_view utf8);

// The catalogue number of a book from one of its usual names or
// abbreviations (UTF-8), English or Russian ("Gen", "Genesis", "Быт",
// "Бытие", "1 Kings", "1 Цар", "От Иоанна", "Ин"), or from its number in the
// Western order ("45" is Romans); letter case, blanks, dots, hyphens and
// underscores do not matter. 0 for anything else.
int BookFromSpelling(std::string_view utf8);

// The standard English abbreviation of catalogue book n ("Gen", "Jas",
// "Rom"); empty outside 1..66.
std::string_view StandardBookAbbreviation(int n);

} // namespace lumeria
